#include "platform/ui/WebView.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

#include "platform/core/ProcessState.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

namespace {

std::mutex factoryMutex;
WebEngineFactory defaultFactory;

WebEngineFactory& factorySlot() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ui::WebView::engineFactory", [] {
            std::lock_guard lock(factoryMutex);
            defaultFactory = nullptr;
        });
    return defaultFactory;
}

}  // namespace

WebView::WebView(Rect frame) : View(frame) {}

WebView::~WebView() = default;

void WebView::init() {
    View::init();
    scrollView_ = create<ScrollView>(bounds());
    scrollView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(scrollView_);
    WebEngineFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = factorySlot();
    }
    if (factory) useEngine(factory);
}

void WebView::setEngineFactory(WebEngineFactory factory) {
    std::lock_guard lock(factoryMutex);
    factorySlot() = std::move(factory);
}

void WebView::useEngine(const WebEngineFactory& factory) {
    engine_ = factory ? factory(*this) : nullptr;
    scrollObservation_ = {};
    if (!engine_) return;
    engine_->setSize(bounds().size);
    scrollObservation_ = scrollView_->addObserver(
        ScrollProperty::ContentOffset, [this](ScrollView& scrollView, ScrollProperty, bool prior) {
            if (!prior && engine_) engine_->scrollTo(scrollView.contentOffset());
        });
}

bool WebView::pageMayNavigateTo(const std::string& url) {
    if (url == "about:blank") return true;
    std::size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "http" || scheme == "https" || scheme == "jsbridge";
}

void WebView::loadRequest(const std::string& url) {
    startLoad(url, std::nullopt, WebNavigationType::Other, false);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    startLoad(baseURL.empty() ? "about:blank" : baseURL, html, WebNavigationType::Other, false);
}

void WebView::navigateFromPage(const std::string& url, WebNavigationType type) {
    if (!pageMayNavigateTo(url)) return;
    if (!startLoad(url, std::nullopt, type, true)) return;
    // What the page asked for, the engine loads like any other address.
    if (engine_) engine_->loadURL(url);
}

bool WebView::delegateAllowsPageNavigation(const std::string& url, WebNavigationType type) {
    if (auto d = delegate()) {
        if (!d->webViewShouldStartLoad(*this, url, type)) return false;
    }
    // The bridge scheme only signals to the delegate: there is nothing to load, and the page
    // shown stays, whatever the delegate answered.
    return !(url.size() > 9 && url[8] == ':' &&
             std::equal(url.begin(), url.begin() + 8, "jsbridge", [](char a, char b) {
                 return std::tolower(static_cast<unsigned char>(a)) == b;
             }));
}

bool WebView::startLoad(const std::string& url, std::optional<std::string> html,
                        WebNavigationType type, bool fromPage) {
    auto self = core::sharedFrom(this);
    if (fromPage) {
        if (!delegateAllowsPageNavigation(url, type)) return false;
    } else if (auto d = delegate()) {
        if (!d->webViewShouldStartLoad(*this, url, type)) return false;
    }
    beginLoad(url, std::move(html), fromPage);
    return true;
}

void WebView::beginLoad(const std::string& url, std::optional<std::string> html, bool fromPage) {
    auto self = core::sharedFrom(this);
    cancelRunningLoad();
    ++loadGeneration_;
    url_ = url;
    pendingHtml_ = std::move(html);
    loading_ = true;
    painted_ = false;
    paintAwaited_ = false;
    documentLoaded_ = false;
    documentAskedAt_.reset();
    // A page's own navigation has begun in the engine already; a load of ours begins there when
    // the engine says so.
    if (!engine_ || fromPage) documentAskedAt_ = core::RunLoop::main().now();
    if (engine_) {
        if (!fromPage) {
            if (pendingHtml_) {
                engine_->loadHTML(*pendingHtml_, url);
            } else {
                engine_->loadURL(url);
            }
        }
    } else {
        // Loads end on a later turn of the run loop, as a real page's would.
        loadTimer_.startOnce(core::Duration::zero(), core::bindWeak(this, &WebView::finishLoad));
    }
    if (auto d = delegate()) d->webViewDidStartLoad(*this);
}

void WebView::finishLoad() {
    auto self = core::sharedFrom(this);
    if (!loading_) return;
    std::uint64_t generation = loadGeneration_;
    std::optional<WebError> error;
    // An HTML string is already here; only addresses go to the loader.
    if (!pendingHtml_ && pageLoader_) error = pageLoader_(*this, url_);
    if (!loading_ || generation != loadGeneration_) return;  // the loader replaced or stopped it
    endLoad(error);
}

void WebView::endLoad(const std::optional<WebError>& error) {
    loading_ = false;
    if (error) {
        pendingHtml_.reset();
        if (auto d = delegate()) d->webViewDidFailLoad(*this, *error);
        return;
    }
    html_ = std::move(pendingHtml_);
    pendingHtml_.reset();
    documentLoaded_ = true;
    // A page that drew nothing before its end shows now: the stand-in draws nothing. An engine's
    // picture of the finished page follows its end, and the page shows once it is there, not
    // before: a busy machine can take a while to picture it.
    if (engine_ && !painted_) {
        paintAwaited_ = true;
    } else {
        std::uint64_t generation = loadGeneration_;
        pagePainted();
        if (generation != loadGeneration_) return;  // the delegate went on to another page
    }
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::pagePainted() {
    if (painted_) return;
    painted_ = true;
    if (auto d = delegate()) d->webViewDidPaintPage(*this);
}

void WebView::cancelRunningLoad() {
    if (!loading_) return;
    loadTimer_.stop();
    loading_ = false;
    pendingHtml_.reset();
    if (auto d = delegate()) d->webViewDidFailLoad(*this, {WebError::kCancelled, "cancelled"});
}

void WebView::stopLoading() {
    auto self = core::sharedFrom(this);
    bool wasLoading = loading_;
    cancelRunningLoad();
    if (engine_ && wasLoading) engine_->stopLoading();
}

void WebView::abandonLoad() {
    auto self = core::sharedFrom(this);
    if (!loading_ || documentAskedAt_) return;
    loadTimer_.stop();
    if (engine_) engine_->abandonLoad();
    endLoad(WebError{WebError::kNeverBegun, "the engine did not begin the load"});
}

void WebView::noteScript(const std::string& script) {
    // The older half goes once there are twice as many as are kept.
    if (evaluatedScripts_.size() >= 2 * kScriptsKept) {
        evaluatedScripts_.erase(
            evaluatedScripts_.begin(),
            evaluatedScripts_.end() - static_cast<std::ptrdiff_t>(kScriptsKept));
    }
    evaluatedScripts_.push_back(script);
}

std::string WebView::answerScript(const std::string& script) {
    noteScript(script);
    if (engine_) {
        engine_->evaluate(script, nullptr);
        return {};
    }
    return scriptEvaluator_ ? scriptEvaluator_(*this, script) : std::string();
}

std::string WebView::stringByEvaluatingJavaScript(const std::string& script) {
    auto self = core::sharedFrom(this);
    return answerScript(script);
}

bool WebView::engineShouldStartPageNavigation(const std::string& url, WebNavigationType type) {
    auto self = core::sharedFrom(this);
    if (!pageMayNavigateTo(url)) return false;
    return delegateAllowsPageNavigation(url, type);
}

void WebView::engineDidStartPageLoad(const std::string& url) {
    beginLoad(url, std::nullopt, true);
}

void WebView::engineDidPaintPage() {
    auto self = core::sharedFrom(this);
    if (loading_) pagePainted();
}

void WebView::engineDidStartLoad() {
    if (loading_ && !documentAskedAt_) documentAskedAt_ = core::RunLoop::main().now();
}

void WebView::engineDidLoadDocument() {
    if (loading_) documentLoaded_ = true;
}

void WebView::engineDidFinishLoad() {
    auto self = core::sharedFrom(this);
    if (loading_) endLoad(std::nullopt);
}

void WebView::engineDidFailLoad(const WebError& error) {
    auto self = core::sharedFrom(this);
    // A load that another replaced was reported as cancelled when it was replaced.
    if (loading_ && error.code != WebError::kCancelled) {
        endLoad(error);
    } else if (!loading_ && !url_.empty() &&
               (error.code == WebError::kProcessEnded || error.code == WebError::kTooLarge)) {
        // The page shown is gone with its process, or was stopped for what it kept loading.
        if (auto d = delegate()) d->webViewDidFailLoad(*this, error);
    }
}

void WebView::engineDidReceiveScriptMessage(const std::string& name, const core::Value& body) {
    (void)name;
    (void)body;
}

void WebView::engineSnapshotChanged() {
    setNeedsDisplay();
    if (paintAwaited_ && !loading_) {
        auto self = core::sharedFrom(this);
        paintAwaited_ = false;
        pagePainted();
    }
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    if (engine_) engine_->setSize(bounds().size);
}

void WebView::draw(GraphicsContext& context, Rect rect) {
    View::draw(context, rect);
    if (!engine_) return;
    if (ImagePtr snapshot = engine_->snapshot()) {
        Rect box = bounds();
        context.drawImage(*snapshot,
                          Rect(box.x(), box.y(), snapshot->size().width, snapshot->size().height));
    }
}

void WebView::dumpAttributes(std::vector<std::string>& out) const {
    View::dumpAttributes(out);
    out.push_back("url=" + ViewDump::quoted(url_));
    if (loading_) out.push_back("loading");
}

}  // namespace ui
