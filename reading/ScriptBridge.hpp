#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"
#include "platform/ui/WebView.hpp"

class ScriptBridge;

// Receives what the page posts through the bridge, and every web-view delegate call that the
// bridge passes on.
class ScriptBridgeDelegate : public ui::WebViewDelegate {
public:
    // The page posted a notification; name and userInfo are absent when the page's answer did
    // not carry them.
    virtual void jsBridge(ScriptBridge& bridge, const std::optional<std::string>& name,
                          const std::optional<core::Value>& userInfo, ui::WebView& webView) = 0;
};

// The channel between an article page's script and the application, made of the web view's own
// means. The page signals by starting a load of "jsbridge://<command>", which the bridge refuses:
// "NotificationReady" once its script side is ready, "PostNotificationWithId-<id>" for a
// notification it keeps under id, which the bridge fetches with jsBridge.popNotificationObject.
// The application delivers notifications with jsBridge.trigger, queued per web view until the
// page is ready. The bridge is the web view's delegate and passes every other call on.
//
// Nothing the page sends ends up as script: an id is put into the fetching script only as a
// string literal, whatever it is made of, and so are names. On a view with an engine, scripts
// answer later, so fetches and readiness checks complete on a later turn of the loop. A page can
// post far faster than its fetches answer: at most kMaxFetchesInFlight fetches of one view run at
// once, kMaxFetchesWaiting more wait their turn, and the page's posts beyond those are dropped,
// with one line in the log for each burst. An unknown command is logged once for its kind (its
// leading name, never the page's whole text), and how often each kind came once the bridge goes.
class ScriptBridge : public ui::WebViewDelegate, public core::Object {
public:
    static constexpr std::size_t kMaxFetchesInFlight = 8;
    static constexpr std::size_t kMaxFetchesWaiting = 256;
    // The kinds of unknown command told apart; later ones are counted together.
    static constexpr std::size_t kMaxUnknownKinds = 32;
    // The longest id fetched: the page numbers its notifications.
    static constexpr std::size_t kMaxIdLength = 64;

    ~ScriptBridge() override;

    static std::shared_ptr<ScriptBridge> jsBridgeWithDelegate(
        std::weak_ptr<ScriptBridgeDelegate> delegate);

    std::shared_ptr<ScriptBridgeDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScriptBridgeDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Delivers the notification to the page now when it is ready, else when it says it is.
    void postNotificationName(const std::string& name, const std::optional<core::Value>& userInfo,
                              ui::WebView& webView);
    // The notifications kept for webView, in order; they stay after delivery, so that a page
    // that loads again gets them again.
    const core::ValueArray& notificationQueueForWebView(const ui::WebView& webView);
    void triggerJSEvent(const std::string& name, const std::optional<core::Value>& userInfo,
                        ui::WebView& webView);
    void dispatchNotification(const std::string& host, ui::WebView& webView);

    // The script that fetches the page's notification id: nullopt for an empty id or one longer
    // than kMaxIdLength.
    static std::optional<std::string> fetchScript(const std::string& id);
    // text as a single-quoted script string literal.
    static std::string scriptStringLiteral(const std::string& text);

    bool webViewShouldStartLoad(ui::WebView& webView, const std::string& url,
                                ui::WebNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidPaintPage(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoad(ui::WebView& webView, const ui::WebError& error) override;

private:
    // A view's fetches: those running in its page, and those waiting for their turn.
    struct Fetches {
        std::size_t inFlight = 0;
        std::deque<std::string> waiting;
        bool dropping = false;  // said so in the log already
    };

    void fetchNotificationWithId(const std::string& id, ui::WebView& webView);
    void unknownCommand(const std::string& host);
    void startFetch(const std::string& script, ui::WebView& webView);
    void fetchEnded(const std::string& answer, ui::WebView& webView);
    void deliverFetched(const std::string& answer, ui::WebView& webView);
    // Runs script in webView and hands its answer to then: at once on the stand-in page, on a
    // later turn with an engine; not at all once the bridge or the view is gone.
    void evaluate(ui::WebView& webView, const std::string& script,
                  std::function<void(ScriptBridge&, ui::WebView&, const std::string&)> then);

    // Per view, keyed by the view itself held weakly rather than by its address, which a view
    // made later may be given: a view's entries go with it, and a new view starts with none.
    template <class Entry>
    using PerView = std::map<std::weak_ptr<const ui::WebView>, Entry, std::owner_less<>>;
    // webView's entry in entries, made if need be; drops the entries of views that are gone.
    template <class Entry>
    static Entry& entryFor(PerView<Entry>& entries, const ui::WebView& webView);

    std::weak_ptr<ScriptBridgeDelegate> delegate_;
    // A view's queue lives as long as the view and the bridge.
    PerView<core::ValueArray> infoList_;
    PerView<Fetches> fetches_;
    // How often each kind of unknown command came.
    std::map<std::string, std::size_t> unknown_;
};
