#include "platform/ui/gtk/WebKitEngine.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GObjectPtr.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/gtk/GtkDisplay.hpp"
#include "platform/ui/gtk/WebKitEngineImpl.hpp"
#include "platform/ui/gtk/WebKitProcess.hpp"

namespace ui {

namespace {

using webkit::Page;
using webkit::WebKitProcess;

WebKitProcess& process() {
    return WebKitProcess::shared();
}

WebNavigationType navigationTypeOf(WebKitNavigationType type) {
    switch (type) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            return WebNavigationType::LinkClicked;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
            return WebNavigationType::FormSubmitted;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
            return WebNavigationType::BackForward;
        case WEBKIT_NAVIGATION_TYPE_RELOAD:
            return WebNavigationType::Reload;
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
            return WebNavigationType::FormResubmitted;
        case WEBKIT_NAVIGATION_TYPE_OTHER:
            break;
    }
    return WebNavigationType::Other;
}

// How WebKit fails a load whose network process went: a transport error, or, where the web
// process gave the load up itself once its connection was gone (seen on a busy machine), the
// internal error of its own error domain.
bool lostConnection(const GError* error) {
    constexpr int kInternalError = 300;
    return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT) ||
           (error->domain == g_quark_try_string("WebKitErrorDomain") &&
            error->code == kInternalError);
}

}  // namespace

WebKitEngine::Impl::Impl(Client& c) : client(c) {
    process().add(*this);
}

void WebKitEngine::Impl::start() {
    std::optional<Page> spare = process().takeSpare();
    // A spare keeps the size of the page it was made after until ours is set: the next page
    // is most likely as large, and laying it out at one point first would be work thrown away.
    if (spare) {
        size = spare->size;
        page = std::move(*spare);
    } else {
        page = process().makePage(size, scale);
    }
    view = page.view.get();
    content = page.content.get();
    offscreen = page.offscreen.get();
    g_signal_connect(view, "decide-policy", G_CALLBACK(&Impl::onDecidePolicy), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(&Impl::onLoadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(&Impl::onLoadFailed), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&Impl::onProcessEnded), this);
    g_signal_connect(view, "resource-load-started", G_CALLBACK(&Impl::onResourceStarted), this);
    g_signal_connect(view, "create", G_CALLBACK(&Impl::onCreate), this);
    g_signal_connect(offscreen, "damage-event", G_CALLBACK(&Impl::onDamage), this);
    applySize();
}

WebKitEngine::Impl::~Impl() {
    process().remove(*this);
    g_cancellable_cancel(cancellable.get());
    g_signal_handlers_disconnect_by_data(view, this);
    g_signal_handlers_disconnect_by_data(offscreen, this);
    for (Handler& h : handlers) {
        g_signal_handlers_disconnect_by_data(content, &h);
        webkit_user_content_manager_unregister_script_message_handler(content, h.name.c_str());
    }
    if (bound.receiving() && !loopAlive.expired()) process().watchForRunawayLoads(*loop);
    bound.forgetResources();
    webkit_web_view_stop_loading(view);
    // A page may serve the next engine unless something of it is still under way in WebKit:
    // a navigation waiting for our answer, a button held down, a process that ended, a load
    // cut off by the end of the network process or stopped for its size.
    if (!cut.any() && decisionsAwaited == 0 && !input.buttonDown() && !loopAlive.expired()) {
        process().recycle(std::move(page));
    } else {
        page = Page();
    }
    if (loadHeld) {
        ++held;
        process().loadEnded();
    }
    if (!loopAlive.expired()) {
        for (; held > 0; --held) loop->endExternalWork();
    }
    scheduleSpare();
}

void WebKitEngine::Impl::hold() {
    ++held;
    if (!loopAlive.expired()) loop->beginExternalWork();
}

void WebKitEngine::Impl::release() {
    if (held == 0) return;
    --held;
    if (!loopAlive.expired()) loop->endExternalWork();
}

void WebKitEngine::Impl::holdLoad() {
    if (loadHeld) return;
    loadHeld = true;
    process().loadStarted();
    if (!loopAlive.expired()) loop->beginExternalWork();
}

void WebKitEngine::Impl::releaseLoad() {
    if (!loadHeld) return;
    loadHeld = false;
    process().loadEnded();
    if (!loopAlive.expired()) loop->endExternalWork();
    scheduleSpare();
}

void WebKitEngine::Impl::scheduleSpare() {
    if (loopAlive.expired()) return;
    process().makeSpareWhenQuiet(*loop, size, scale);
}

void WebKitEngine::Impl::enter(LoadState next) {
    webkit::checkLoadMove(state, next);
    state = next;
}

void WebKitEngine::Impl::loadAsked() {
    ++navigation;
    ++ownDecisionsDue;
    enter(LoadState::Asked);
    holdLoad();
}

bool WebKitEngine::Impl::loadStarted() {
    const bool ours = state == LoadState::Asked;
    if (ours && ownDecisionsDue > 0) {
        // The load asked last has not had its decision, which comes before its start: the load
        // that started is one of ours it replaced, told late. Its events carry an old navigation.
        loadNavigation = navigation - 1;
        return true;
    }
    ownDecisionsDue = 0;
    damagedBeforeCommit = false;
    // The widget still shows the page before (or a blank) until the new page's first frame. A
    // size it was given since it last drew is laid out first, as GTK would before drawing it.
    gtk_container_check_resize(GTK_CONTAINER(offscreen));
    cairo_surface_t* shown = drawWidget();
    widgetPictures.loadStarted(shown);
    cairo_surface_destroy(shown);
    enter(LoadState::Started);
    if (!ours) ++navigation;
    loadNavigation = navigation;
    return ours;
}

void WebKitEngine::Impl::loadCommitted() {
    if (loadNavigation != navigation) return;
    enter(state == LoadState::Failed ? LoadState::FailedAfterCommit : LoadState::Committed);
    commit = Commit{commit.number + 1};
    widgetPictures.committed();
    awaitDocument();
    if (damagedBeforeCommit) {
        damagedBeforeCommit = false;
        queuePicture();
    }
}

bool WebKitEngine::Impl::loadFinished() {
    if (failed()) return false;
    if (state == LoadState::Committed) enter(LoadState::Finished);
    return true;
}

void WebKitEngine::Impl::loadFailed(bool cancelled) {
    if (state == LoadState::Asked) {
        if (cancelled) return;
        loadNavigation = navigation;
    }
    enter(committed() ? LoadState::FailedAfterCommit : LoadState::Failed);
}

std::uint64_t WebKitEngine::Impl::loadStopped() {
    if (!committed()) enter(LoadState::Idle);
    return ++navigation;
}

std::uint64_t WebKitEngine::Impl::lifeCut() {
    ownDecisionsDue = 0;
    return loadStopped();
}

void WebKitEngine::Impl::load(const std::string& url, const std::string* html) {
    lastURL = url;
    if (html) {
        lastHTML = *html;
    } else {
        lastHTML.reset();
    }
    loadAsked();
    if (html) {
        webkit_web_view_load_html(view, html->c_str(), url.c_str());
    } else {
        webkit_web_view_load_uri(view, url.c_str());
    }
}

void WebKitEngine::Impl::applySize() {
    webkit_web_view_set_zoom_level(view, scale);
    gtk_widget_set_size_request(GTK_WIDGET(view), pixelWidth(), pixelHeight());
    gtk_window_resize(GTK_WINDOW(offscreen), pixelWidth(), pixelHeight());
}

void WebKitEngine::Impl::onResourceStarted(WebKitWebView*, WebKitWebResource* resource,
                                           WebKitURIRequest*, gpointer data) {
    // A page whose document is in already can start WebKit's network process only now, for a
    // picture or a frame, with no event of its load after.
    process().watchNetworkProcess();
    static_cast<Impl*>(data)->bound.resourceStarted(resource);
}

void WebKitEngine::Impl::tooLarge() {
    bound.reset();
    cut.stoppedForSize = true;
    const std::uint64_t stopped = lifeCut();
    webkit_web_view_stop_loading(view);
    process().watchForRunawayLoads(*loop);
    post([stopped](Impl& self) {
        if (stopped != self.navigation) return;
        self.releaseLoad();
        self.client.engineDidFailLoad(
            WebError{WebError::kTooLarge, "the page received more than a page may"});
    });
}

gboolean WebKitEngine::Impl::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) {
            return FALSE;
        }
        guint status = webkit_uri_response_get_status_code(
            webkit_response_policy_decision_get_response(response));
        if (status < 400) return FALSE;
        // An error page is a failed load, not a page.
        impl->httpStatus = status;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    auto* navigationDecision = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(navigationDecision);
    std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (!newWindow && webkit_navigation_action_is_redirect(action)) {
        // A server's answer may send a load anywhere; it goes only where a page may go
        // itself. The bridge's scheme carries a page's own messages, never a redirect.
        if (WebView::pageMayNavigateTo(url) && url.rfind("jsbridge:", 0) != 0) {
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
        }
        return TRUE;
    }
    if (!newWindow && impl->ownDecisionsDue > 0) {
        // The load asked last settles those before it, which WebKit may not ask about once
        // stopped or replaced.
        impl->ownDecisionsDue = url == impl->lastURL ? 0 : impl->ownDecisionsDue - 1;
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    WebNavigationType kind = navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
    // The view answers on the loop; WebKit waits for the decision meanwhile. The navigation may
    // be of a frame inside the page: it becomes the view's load only once the page itself
    // starts loading (onLoadChanged).
    if (!impl->mayWait(impl->navigationsWaiting, kMostNavigationsWaiting)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    g_object_ref(decision);
    impl->hold();
    ++impl->decisionsAwaited;
    impl->post([decision, url, kind, newWindow](Impl& self) {
        self.release();
        self.heard(self.navigationsWaiting);
        --self.decisionsAwaited;
        bool go = self.client.engineShouldStartPageNavigation(url, kind);
        if (go && newWindow) {
            // A page opens no windows here: what it would open, this view shows.
            webkit_policy_decision_ignore(decision);
            self.client.engineDidStartPageLoad(url);
            if (!self.detached) self.load(url, nullptr);
        } else if (go) {
            self.acceptedURL = url;
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
        }
        g_object_unref(decision);
    });
    return TRUE;
}

GtkWidget* WebKitEngine::Impl::onCreate(WebKitWebView*, WebKitNavigationAction* action,
                                        gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string url = uri ? uri : "";
    if (url.empty() || !impl->mayWait(impl->navigationsWaiting, kMostNavigationsWaiting)) {
        return nullptr;
    }
    WebNavigationType kind = navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
    impl->hold();
    impl->post([url, kind](Impl& self) {
        self.release();
        self.heard(self.navigationsWaiting);
        if (!self.client.engineShouldStartPageNavigation(url, kind)) return;
        self.client.engineDidStartPageLoad(url);
        if (!self.detached) self.load(url, nullptr);
    });
    return nullptr;
}

void WebKitEngine::Impl::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    // WebKit starts its network process for the first load.
    process().watchNetworkProcess();
    if (event == WEBKIT_LOAD_COMMITTED) {
        if (impl->holdCommits) {
            impl->commitHeld = true;
            return;
        }
        impl->loadCommitted();
        return;
    }
    if (event == WEBKIT_LOAD_STARTED) {
        impl->bound.restart();
        impl->cut.stoppedForSize = false;
        impl->commitHeld = false;
        impl->httpStatus = 0;
        if (impl->loadStarted()) {
            // A load we asked for that another replaced may be told started late: its start
            // carries its own navigation, and is not the current load's.
            const std::uint64_t navigation = impl->loadNavigation;
            impl->post([navigation](Impl& self) {
                if (navigation == self.navigation) self.client.engineDidStartLoad();
            });
            return;
        }
        // The page's own navigation, which the view agreed to, now loads the page itself.
        // WebKit still names the page before; the navigation accepted last is the one.
        const gchar* uri = webkit_web_view_get_uri(impl->view);
        std::string url = !impl->acceptedURL.empty() ? impl->acceptedURL : uri ? uri : "";
        impl->acceptedURL.clear();
        impl->lastURL = url;
        impl->lastHTML.reset();
        const std::uint64_t navigation = impl->navigation;
        impl->holdLoad();
        impl->post([navigation, url](Impl& self) {
            if (navigation == self.navigation) self.client.engineDidStartPageLoad(url);
        });
        return;
    }
    if (event != WEBKIT_LOAD_FINISHED || !impl->loadFinished()) return;
    std::uint64_t navigation = impl->loadNavigation;
    impl->post([navigation](Impl& self) {
        if (navigation != self.navigation) return;
        self.releaseLoad();
        self.hasPage = true;
        self.client.engineDidFinishLoad();
        if (!self.detached) self.requestSnapshot();
    });
}

gboolean WebKitEngine::Impl::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                          gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    impl->loadFailed(g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED));
    if (lostConnection(error) && impl->loadNavigation == impl->navigation &&
        process().networkProcessEndedUnder()) {
        // Said as the end of the network process, by networkEnded().
        return TRUE;
    }
    WebError failure;
    if (impl->httpStatus != 0) {
        failure.code = static_cast<int>(impl->httpStatus);
        failure.description = "HTTP status " + std::to_string(impl->httpStatus);
    } else if (impl->loadNavigation != impl->navigation) {
        // Replaced or stopped: the view said so already.
        return TRUE;
    } else if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
               g_error_matches(error, WEBKIT_POLICY_ERROR,
                               WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
        // Nobody here replaced it: a redirect was refused, or WebKit would not go on.
        failure.code = WebError::kRefused;
        failure.description = error->message;
    } else {
        failure.code = error->code;
        failure.description = error->message;
    }
    std::uint64_t navigation = impl->loadNavigation;
    impl->post([navigation, failure](Impl& self) {
        if (navigation != self.navigation) return;
        self.releaseLoad();
        self.client.engineDidFailLoad(failure);
    });
    // No error page: the view keeps what it showed.
    return TRUE;
}

void WebKitEngine::Impl::onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    impl->hasPage = false;
    impl->bound.forgetResources();
    const std::uint64_t navigation = impl->lifeCut();
    if (impl->cut.stoppedForSize || impl->cut.abandoned) {
        // Ended for this page's own runaway loads, or for its load that never began: it failed
        // already, and is not loaded again.
        impl->post([](Impl& self) {
            process().dropSpares();
            self.releaseLoad();
            self.scheduleSpare();
        });
        return;
    }
    impl->cut.processEnded = true;
    WebError failure{WebError::kProcessEnded, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                                  ? "the page used more memory than it may"
                                                  : "the page's process ended"};
    impl->post([navigation, failure](Impl& self) {
        if (navigation != self.navigation) return;
        process().dropSpares();
        self.releaseLoad();
        self.scheduleSpare();
        self.client.engineDidFailLoad(failure);
    });
}

void WebKitEngine::Impl::networkEnded() {
    if (!loadHeld) return;
    cut.networkLost = true;
    const std::uint64_t lost = lifeCut();
    webkit_web_view_stop_loading(view);
    post([lost](Impl& self) {
        if (lost != self.navigation) return;
        self.releaseLoad();
        self.client.engineDidFailLoad(
            WebError{WebError::kProcessEnded, "the pages' network process ended"});
    });
}

void WebKitEngine::Impl::reloadIfEnded() {
    if (!cut.processEnded || (lastURL.empty() && !lastHTML)) return;
    cut.processEnded = false;
    const std::optional<std::string> html = lastHTML;
    load(lastURL, html ? &*html : nullptr);
}

int WebKitEngine::runningNetworkProcessForTesting() {
    return WebKitProcess::findNetworkProcess();
}

void WebKitEngine::prepareWhenIdle(LikelyPages likely) {
    if (!available()) return;
    const Size size = likely.size.width > 0 && likely.size.height > 0
                          ? likely.size
                          : Device::current().screenSize;
    process().prepareWhenIdle(size, std::move(likely.sampleDocument));
}

int WebKitEngine::viewsMadeForTesting() {
    return process().viewsMadeForTesting();
}

std::size_t WebKitEngine::sparePagesForTesting() {
    return process().sparesForTesting();
}

std::size_t WebKitEngine::pagesBeingMadeBlankForTesting() {
    return process().recyclingForTesting();
}

int WebKitEngine::networkProcessForTesting() {
    process().watchNetworkProcess();
    return process().networkProcess();
}

bool WebKitEngine::available() {
    return GtkDisplay::open();
}

WebEngineFactory WebKitEngine::factory() {
    return [](Client& client) -> std::unique_ptr<WebEngine> {
        if (!available()) return nullptr;
        return std::make_unique<WebKitEngine>(client);
    };
}

WebKitEngine::WebKitEngine(Client& client) : impl_(std::make_shared<Impl>(client)) {
    GtkDisplay::open();
    impl_->start();
}

WebKitEngine::~WebKitEngine() {
    impl_->detached = true;
}

void WebKitEngine::loadURL(const std::string& url) {
    impl_->cut.processEnded = false;
    impl_->cut.stoppedForSize = false;
    impl_->cut.abandoned = false;
    impl_->load(url, nullptr);
}

void WebKitEngine::loadHTML(const std::string& html, const std::string& baseURL) {
    impl_->cut.processEnded = false;
    impl_->cut.stoppedForSize = false;
    impl_->cut.abandoned = false;
    impl_->load(baseURL, &html);
}

void WebKitEngine::stopLoading() {
    impl_->loadStopped();
    impl_->releaseLoad();
    webkit_web_view_stop_loading(impl_->view);
}

void WebKitEngine::abandonLoad() {
    // A load WebKit has not begun in all that time is the web process's silence: WebKit's own
    // word (is-web-process-responsive) never comes for it, as WebKit looks for an answer only to
    // input and to loads from its history.
    stopLoading();
    impl_->cut.abandoned = true;
    process().endWebProcess(impl_->view);
}

void WebKitEngine::setMemoryLimit(std::size_t megabytes) {
    process().setMemoryLimit(megabytes);
}

void WebKitEngine::setPageLimits(std::uint64_t received, std::uint64_t growth) {
    process().setPageLimits(received, growth);
}

void WebKitEngine::setWebProcessLimit(std::uint64_t bytes) {
    process().setWebProcessLimit(bytes);
}

std::uint64_t WebKitEngine::webProcessMemoryForTesting() {
    return WebKitProcess::webProcessMemory(WebKitProcess::Counting::All);
}

void WebKitEngine::endProcessForTesting() {
    webkit_web_view_terminate_web_process(impl_->view);
}

void WebKitEngine::holdCommitForTesting(bool hold) {
    impl_->holdCommits = hold;
    if (hold || !impl_->commitHeld) return;
    impl_->commitHeld = false;
    impl_->loadCommitted();
}

bool WebKitEngine::commitHeldForTesting() const {
    return impl_->commitHeld;
}

void WebKitEngine::setSize(Size size) {
    if (size == impl_->size) return;
    impl_->size = size;
    impl_->applySize();
    impl_->requestSnapshot();
}

Point WebKitEngine::scrollPosition() const {
    return impl_->scroll;
}

void WebKitEngine::scrollTo(Point position) {
    impl_->scroll = position;
    impl_->evaluate(
        "window.scrollTo(" + std::to_string(position.x) + ", " + std::to_string(position.y) + ");",
        nullptr);
}

ImagePtr WebKitEngine::snapshot() const {
    return impl_->latest;
}

void WebKitEngine::sendPointer(PointerEvent kind, Point location) {
    impl_->input.pointer(impl_->view, kind, location, impl_->scale);
}

void WebKitEngine::sendWheel(Point location, Point notches) {
    impl_->input.wheel(impl_->view, location, notches, impl_->scale);
    // Where the page went is read with its next snapshot.
    impl_->requestSnapshot();
}

void WebKitEngine::sendKey(unsigned keyval, bool pressed, unsigned modifiers) {
    impl_->input.key(impl_->view, keyval, pressed, modifiers);
    // What the key did (a scroll, the page's own answer to it) is read with the next snapshot:
    // the page does not always paint its widget for it.
    if (pressed) impl_->requestSnapshot();
}

void WebKitEngine::pageShown() {
    impl_->reloadIfEnded();
}

GtkWidget* WebKitEngine::widget() const {
    return GTK_WIDGET(impl_->view);
}

}  // namespace ui
