#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/WebEngine.hpp"

namespace ui {

class WebView;

// Why a navigation starts.
enum class WebNavigationType {
    LinkClicked,
    FormSubmitted,
    BackForward,
    Reload,
    FormResubmitted,
    Other
};

struct WebError {
    // A load replaced by another before it finished.
    static constexpr int kCancelled = -999;
    // The page's address, or one it was sent on to, is of a scheme no page may reach.
    static constexpr int kRefused = -1000;
    // The process that ran the page ended (it crashed, or passed its memory bound).
    static constexpr int kProcessEnded = -1001;
    // The page's loads received more than a page may; it was stopped.
    static constexpr int kTooLarge = -1002;
    // The engine did not begin the load in all the time it was given (WebView::abandonLoad).
    static constexpr int kNeverBegun = -1003;
    int code = 0;
    std::string description;
};

// What a web view asks and tells about its loads. Every method has a default.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every load, the app's own and the page's; false refuses it and nothing else
    // happens.
    virtual bool webViewShouldStartLoad(WebView& webView, const std::string& url,
                                        WebNavigationType type) {
        (void)webView;
        (void)url;
        (void)type;
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    // The page being loaded shows for the first time: its text is there, though its pictures may
    // still come. Once a load: before webViewDidFinishLoad where it showed while loading (always,
    // without an engine), else once the engine's picture of the finished page is there.
    virtual void webViewDidPaintPage(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFailLoad(WebView& webView, const WebError& error) {
        (void)webView;
        (void)error;
    }
};

// A browser view. Its page comes from a web engine (WebEngine) when it has one, and otherwise from
// a stand-in that renders nothing and runs no script: it keeps what it was asked to load, goes
// through the delegate's load sequence on the main run loop, and hands every script to a page
// model that the test or the embedding code installs, which answers it. With either, the page
// side's own navigations (a link, or a script setting the location) go through the delegate;
// the stand-in's page starts them with navigateFromPage.
//
// Only http, https, about:blank and the article pages' bridge scheme "jsbridge" may be reached
// from a page; a page's navigation to anything else (file:, data:, javascript:) is refused
// before the delegate is asked. With an engine, a script evaluated synchronously runs in the
// page in its turn after the scripts before it and answers "" at once: the engine runs scripts
// asynchronously, and the screens rely only on their order.
class WebView : public View, protected WebEngine::Client {
public:
    // Answers a script as the page would: the result as text ("" for none).
    using ScriptEvaluator = std::function<std::string(WebView& webView, const std::string& script)>;
    // Decides how a load of url ends: nullopt loads it, an error fails it. Without a loader every
    // load succeeds.
    using PageLoader =
        std::function<std::optional<WebError>(WebView& webView, const std::string& url)>;

    explicit WebView(Rect frame = {});
    ~WebView() override;
    void init() override;

    // The engine that web views made from now on get; none (the stand-in) unless set, and again
    // after the process state is reset.
    static void setEngineFactory(WebEngineFactory factory);
    // Gives this view its own engine from factory (nullptr: back to the stand-in), before it
    // loads anything.
    void useEngine(const WebEngineFactory& factory);
    WebEngine* engine() const { return engine_.get(); }

    // Whether a page may navigate to url at all (see above).
    static bool pageMayNavigateTo(const std::string& url);

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Starts loading url, after the delegate agreed. A load still running is cancelled (the
    // delegate hears of its failure). The load ends on the main run loop.
    void loadRequest(const std::string& url);
    // Shows html as the page at baseURL (the address relative links resolve against).
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // A navigation the page starts itself; goes through the delegate like any other.
    void navigateFromPage(const std::string& url,
                          WebNavigationType type = WebNavigationType::LinkClicked);
    void stopLoading();
    // Gives up the load in progress, which the engine has not begun (documentAskedAt() is nullopt)
    // in all the time the caller allows: the engine is taken to hang and starts afresh for the
    // next load (WebEngine::abandonLoad). The delegate hears that the load failed
    // (WebError::kNeverBegun). Does nothing once the load has begun or ended.
    void abandonLoad();
    bool isLoading() const { return loading_; }
    // Whether the page shown or being loaded has its whole document: a load still running is
    // waiting only for its pictures, frames and the like.
    bool documentLoaded() const { return documentLoaded_; }
    // When the load in progress began to ask for its document, on the main loop's clock: at once
    // for the stand-in page, once WebKit has begun it for an engine; nullopt before.
    std::optional<core::TimePoint> documentAskedAt() const { return documentAskedAt_; }

    // The address of the page shown or being loaded ("" before the first load); for an HTML
    // string, its base address.
    const std::string& url() const { return url_; }
    // The HTML given to loadHTMLString for the page shown, if it came that way.
    const std::optional<std::string>& html() const { return html_; }

    // Runs script in the page, synchronously, and returns its result as text.
    std::string stringByEvaluatingJavaScript(const std::string& script);
    // The scripts evaluated so far, in order: the latest kScriptsKept or more (a page's bridge
    // may have the view run scripts for as long as it lives).
    static constexpr std::size_t kScriptsKept = 512;
    const std::vector<std::string>& evaluatedScripts() const { return evaluatedScripts_; }
    void setScriptEvaluator(ScriptEvaluator evaluator) { scriptEvaluator_ = std::move(evaluator); }
    void setPageLoader(PageLoader loader) { pageLoader_ = std::move(loader); }

    // With an engine, setting its content offset scrolls the page there.
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool on) { opaque_ = on; }

    void dumpAttributes(std::vector<std::string>& out) const override;
    void layoutSubviews() override;
    // The engine's latest snapshot of the page, fitted to the bounds.
    void draw(GraphicsContext& context, Rect rect) override;

protected:
    bool engineShouldStartPageNavigation(const std::string& url, WebNavigationType type) override;
    void engineDidStartPageLoad(const std::string& url) override;
    void engineDidPaintPage() override;
    void engineDidLoadDocument() override;
    void engineDidStartLoad() override;
    void engineDidFinishLoad() override;
    void engineDidFailLoad(const WebError& error) override;
    void engineDidReceiveScriptMessage(const std::string& name, const core::Value& body) override;
    void engineSnapshotChanged() override;

    // The answer to a script, for subclasses that evaluate in their own way.
    std::string answerScript(const std::string& script);
    // Keeps script among those evaluated, for subclasses that hand it to the engine themselves.
    void noteScript(const std::string& script);

private:
    // False when the delegate refused it. A page's own navigation under an engine is already on
    // its way in the engine.
    bool startLoad(const std::string& url, std::optional<std::string> html, WebNavigationType type,
                   bool fromPage);
    // Whether the delegate lets the page go to url; the bridge's addresses only signal to it.
    bool delegateAllowsPageNavigation(const std::string& url, WebNavigationType type);
    // The load of url begins, replacing any still running.
    void beginLoad(const std::string& url, std::optional<std::string> html, bool fromPage);
    void finishLoad();
    void endLoad(const std::optional<WebError>& error);
    // Tells the delegate the load's page shows, once a load.
    void pagePainted();
    void cancelRunningLoad();

    std::weak_ptr<WebViewDelegate> delegate_;
    std::unique_ptr<WebEngine> engine_;
    std::shared_ptr<ScrollView> scrollView_;
    core::Subscription scrollObservation_;  // the scroll view's offset moves the engine's page
    ScriptEvaluator scriptEvaluator_;
    PageLoader pageLoader_;
    std::vector<std::string> evaluatedScripts_;
    std::string url_;
    std::optional<std::string> html_;
    std::optional<std::string> pendingHtml_;
    bool loading_ = false;
    bool painted_ = false;  // the load running now has shown its page
    bool documentLoaded_ = false;
    std::optional<core::TimePoint> documentAskedAt_;
    // The load finished before the engine pictured its page: it shows with the next picture.
    bool paintAwaited_ = false;
    core::Timer loadTimer_;
    std::uint64_t loadGeneration_ = 0;  // tells a finished load from one that replaced it
    bool scalesPageToFit_ = false;
    bool opaque_ = true;
};

}  // namespace ui
