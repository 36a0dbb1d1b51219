#include "platform/ui/WebView.hpp"

#include <utility>

#include "platform/ui/ViewDump.hpp"

namespace ui {

WebView::WebView(Rect frame) : View(frame) {}

WebView::~WebView() = default;

void WebView::init() {
    View::init();
    scrollView_ = create<ScrollView>(bounds());
    scrollView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(scrollView_);
}

void WebView::loadRequest(const std::string& url) {
    startLoad(url, std::nullopt, WebNavigationType::Other);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    startLoad(baseURL.empty() ? "about:blank" : baseURL, html, WebNavigationType::Other);
}

void WebView::navigateFromPage(const std::string& url, WebNavigationType type) {
    startLoad(url, std::nullopt, type);
}

void WebView::startLoad(const std::string& url, std::optional<std::string> html,
                        WebNavigationType type) {
    auto self = core::sharedFrom(this);
    if (auto d = delegate()) {
        if (!d->webViewShouldStartLoad(*this, url, type)) return;
    }
    cancelRunningLoad();
    ++loadGeneration_;
    url_ = url;
    pendingHtml_ = std::move(html);
    loading_ = true;
    std::weak_ptr<WebView> weak = self;
    // Loads end on a later turn of the run loop, as a real page's would.
    loadTimer_.startOnce(core::Duration::zero(), [weak] {
        if (auto view = weak.lock()) view->finishLoad();
    });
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
    loading_ = false;
    if (error) {
        pendingHtml_.reset();
        if (auto d = delegate()) d->webViewDidFailLoad(*this, *error);
        return;
    }
    html_ = std::move(pendingHtml_);
    pendingHtml_.reset();
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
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
    cancelRunningLoad();
}

std::string WebView::answerScript(const std::string& script) {
    evaluatedScripts_.push_back(script);
    return scriptEvaluator_ ? scriptEvaluator_(*this, script) : std::string();
}

std::string WebView::stringByEvaluatingJavaScript(const std::string& script) {
    auto self = core::sharedFrom(this);
    return answerScript(script);
}

void WebView::dumpAttributes(std::vector<std::string>& out) const {
    View::dumpAttributes(out);
    out.push_back("url=" + ViewDump::quoted(url_));
    if (loading_) out.push_back("loading");
}

}  // namespace ui
