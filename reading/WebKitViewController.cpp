/*
 * Hosts an article page in the script-capable web view, whose script talks back through a message
 * handler registered under the name "audio". createWebView builds the view and loadNews fills it.
 * The page's "play" message stops the app's own audio, and through the handler it also schedules
 * video playback.
 */
#include "reading/WebKitViewController.hpp"

#include "platform/net/UrlFormat.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"

void WebKitViewController::createWebView(ui::Rect frame) {
    makeSpinner();
    webView_ = ui::create<ui::ScriptWebView>(frame);
    // Registered with a weak pointer to this controller, so the view does not keep the page alive.
    webView_->addScriptMessageHandler(
        std::weak_ptr<ui::ScriptMessageHandler>(core::sharedFrom(this)), "audio");
    // This page hears its script through the handler; the bridge serves no view here.
    webView_->setDelegate(std::weak_ptr<ui::WebViewDelegate>(
        std::static_pointer_cast<ScriptBridgeDelegate>(core::sharedFrom(this))));
    webView_->setBackgroundColor(ui::Color::whiteColor());
    webView_->setOpaque(false);
    webView_->addSubview(spinner());
    view()->addSubview(webView_);
}

void WebKitViewController::loadNews() {
    // Loaded straight from the server, the page keeps the server's own text size.
    auto address = pageAddress(false);
    // With no page address, nothing loads and the spinner is never started.
    if (!address) return;
    startSpinner();
    webView_->loadRequest(net::UrlFormat::escapeUrl(*address));
    // The load-time limit is set only after the request has been handed to the view.
    limitLoadTime();
    view()->addSubview(webView_);
    webView_->setOpaque(true);
    addFloatingViews();
}

void WebKitViewController::didReceiveScriptMessage(ui::ScriptWebView&,
                                                   const ui::ScriptMessage& message) {
    const std::string* body = message.body.asText();
    // Only a text body reading exactly "play" on the "audio" channel is acted on; every other
    // message is dropped.
    if (message.name != "audio" || !body || *body != "play") return;
    stopApplicationAudio();
    playVideoLater();
}

void WebKitViewController::actionForAbout(ui::Button&) {
    returnToUserCenter();
}

void WebKitViewController::evaluate(const std::string& script) {
    if (webView_) webView_->evaluateJavaScript(script);
}

void WebKitViewController::pageSaid(const std::string& message) {
    // The same word arriving through the shared page path stops the app's audio but schedules no
    // video.
    if (message == "play") stopApplicationAudio();
}
