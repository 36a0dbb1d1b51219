/*
 * Hosts an article page in the classic web view. sendRequest fetches the article's HTML through
 * ServerRequest and loads it as a string. When each load finishes, touch callouts and text
 * selection are switched off and WebKit's cache preferences are turned off. The page's script
 * reaches this controller through the JS bridge set as the view's delegate, and pageSaid turns its
 * "play" and "playTV" words into audio and video actions.
 */
#include "reading/WebViewController.hpp"

#include "frame/FixedAddresses.hpp"
#include "frame/ScreenMakers.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/ResponseCache.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/WebView.hpp"

std::shared_ptr<WebViewController> WebViewController::initWithNews(std::shared_ptr<NewsModel> news,
                                                                   std::string name) {
    auto page = ui::create<WebViewController>();
    page->setNews(std::move(news));
    page->setName(std::move(name));
    return page;
}

WebViewController::~WebViewController() {
    // Cancels any page request still running, so its answer never reaches a destroyed page.
    if (pageRequest_) pageRequest_->cancel();
}

void WebViewController::createWebView(ui::Rect frame) {
    makeSpinner();
    webView_ = ui::create<ui::WebView>(frame);
    webView_->setDelegate(jsBridge());
    webView_->setBackgroundColor(ui::Color::whiteColor());
    // The HTML is scaled to the view's width.
    webView_->setScalesPageToFit(true);
    webView_->setOpaque(false);
    webView_->addSubview(spinner());
    view()->addSubview(webView_);
}

void WebViewController::sendRequest() {
    startSpinner();
    // Only one page request runs at a time; pressing again drops the earlier one before asking
    // anew.
    if (pageRequest_) pageRequest_->cancel();
    ServerRequest request(pageAddress(true));
    // The response cache is used only when the user's content download is automatic.
    if (Util::contentDownloadAutomatic()) request.cached();
    // Without an answer or a stored copy to fall back on, the reader is told rather than left
    // with a spinner over an empty page.
    pageRequest_ =
        request.kind(net::BodyKind::Page)
            .onFailure(core::bindWeak(this, &WebViewController::showLoadFailure))
            .send(this, [](WebViewController& self, const net::HttpResponse& response) {
                // The article pages' base address lets relative links and resources in the fetched
                // HTML resolve against it.
                self.webView_->loadHTMLString(response.body, FixedAddresses::articlePageBase());
                self.addFloatingViews();
            });
}

void WebViewController::webViewDidFinishLoad(ui::WebView& webView) {
    ArticlePage::webViewDidFinishLoad(webView);
    // Runs after every finished load, because each new document brings back the default callout
    // and selection styles.
    webView.stringByEvaluatingJavaScript(
        "document.documentElement.style.webkitTouchCallout='none';");
    webView.stringByEvaluatingJavaScript("document.documentElement.style.webkitUserSelect='none';");
    auto& settings = core::Settings::standard();
    // These WebKit cache preferences are written to the standard settings again after every load.
    settings.set("WebKitCacheModelPreferenceKey", core::Value(std::int64_t{0}));
    settings.set("WebKitDiskImageCacheEnabled", core::Value(false));
    settings.set("WebKitOfflineWebApplicationCacheEnabled", core::Value(false));
}

void WebViewController::actionForAbout(ui::Button&) {
    auto navigation = navigationController();
    auto about = ScreenMakers::make(ScreenMakers::Screen::About);
    // The about page is pushed only when this page sits in a navigation stack and the screen maker
    // returned a page.
    if (navigation && about) navigation->pushViewController(about, true);
}

void WebViewController::evaluate(const std::string& script) {
    if (webView_) webView_->stringByEvaluatingJavaScript(script);
}

void WebViewController::pageSaid(const std::string& message) {
    // "play" only silences the app's audio, while "playTV" also schedules video playback after
    // that.
    if (message == "play") {
        stopApplicationAudio();
    } else if (message == "playTV") {
        stopApplicationAudio();
        playVideoLater();
    }
}
