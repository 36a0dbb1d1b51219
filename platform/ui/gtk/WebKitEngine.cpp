#include "platform/ui/gtk/WebKitEngine.hpp"

#include <cairo.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GObjectPtr.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/gtk/GtkDisplay.hpp"
#include "platform/ui/gtk/WebKitProcess.hpp"

namespace ui {

namespace {

using webkit::Page;
using webkit::WebKitProcess;

// What a page may have waiting on the loop for us: its script messages and the navigations it
// starts (the bridge's signals among them). A page can post far faster than the loop hears it;
// what it posts beyond these is dropped, with one line in the log for each burst.
constexpr std::size_t kMostMessagesWaiting = 256;
constexpr std::size_t kMostNavigationsWaiting = 256;

// How often a page with loads open looks at what arrived.
constexpr core::Duration kReceiveLook = std::chrono::milliseconds(250);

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

// A string as it is, nothing as "", anything else as JSON.
std::string textOf(JSCValue* value) {
    if (jsc_value_is_undefined(value) || jsc_value_is_null(value)) return {};
    gchar* text =
        jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

core::Value valueOf(JSCValue* value) {
    if (jsc_value_is_string(value)) return core::Value(textOf(value));
    if (jsc_value_is_undefined(value) || jsc_value_is_null(value)) return core::Value();
    return core::Json::parse(textOf(value)).value_or(core::Value());
}

// Whether a picture is one colour throughout: what a page shows before anything of it is drawn
// (WebKit's background, or the widget's while WebKit holds its first paint back).
bool isBlank(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || width <= 0 || height <= 0) return true;
    const auto* first = reinterpret_cast<const std::uint32_t*>(data);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            if (row[x] != *first) return false;
        }
    }
    return true;
}

// An image surface we own, whatever kind WebKit handed over; blank tells whether it is one colour.
ImagePtr imageOf(cairo_surface_t* surface, Size size, double scale, bool& blank) {
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        int width = std::max(1, static_cast<int>(std::lround(size.width * scale)));
        int height = std::max(1, static_cast<int>(std::lround(size.height * scale)));
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        surface = copy;
    }
    blank = isBlank(surface);
    return Image::fromSurface(surface, scale);
}

// The time stamp of input handed to a page, in milliseconds as the window system's: WebKit
// counts double clicks by it.
guint32 eventTime() {
    return static_cast<guint32>(g_get_monotonic_time() / 1000);
}

}  // namespace

struct WebKitEngine::Impl final : std::enable_shared_from_this<WebKitEngine::Impl>,
                                  webkit::PageOwner {
    struct Handler {
        Impl* impl;
        std::string name;
    };
    // What an asynchronous call of WebKit comes back to; it outlives the engine if need be.
    struct Call {
        std::weak_ptr<Impl> impl;
        ScriptCompletion completion;
        // The commit it was asked under: what it reports of a page replaced since is not the
        // page's first paint.
        std::uint64_t commit = 0;
    };

    Client& client;
    core::RunLoop* loop = &core::RunLoop::main();
    std::weak_ptr<const void> loopAlive = loop->lifetime();
    // The page's objects; the pointers below are borrowed from it.
    Page page;
    GtkWidget* offscreen = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    GObjectPtr<GCancellable> cancellable = adoptGObject(g_cancellable_new());
    std::list<Handler> handlers;

    Size size{1, 1};
    // Pixels a point: the page is drawn zoomed by it into a widget that much larger, so that it
    // lays out at the view's width in points and its snapshots are as sharp as the screen.
    double scale = WebKitProcess::pageScale();
    // The engine is gone; a task already running finishes without calling the client.
    bool detached = false;
    Point scroll;
    ImagePtr latest;
    // Bumped by every navigation: events of one replaced or stopped since are dropped.
    std::uint64_t navigation = 0;
    // The navigation of the main-frame load WebKit runs now: its events are dropped once a
    // newer navigation replaced or stopped it.
    std::uint64_t loadNavigation = 0;

    // A page's load, as WebKit tells it:
    //   Idle               nothing loads: none was asked for yet, or it stopped before its commit
    //   Asked              we asked for a load (loadURL, loadHTML, a window the page would open)
    //                      that has not started: the next load to start is ours
    //   Started            a load started; the widget still holds the page before
    //   Committed          the new page replaced the one before in the widget
    //   Finished           its load finished
    //   Failed             the load failed before its commit: the view keeps what it showed
    //   FailedAfterCommit  the load failed after its commit: the page committed stays drawable
    //
    // Only the transitions below move it, each named for the event that moves it:
    //   any ── loadAsked ──> Asked
    //   Asked ── loadStarted ──> Started               WEBKIT_LOAD_STARTED of our load
    //   any ── loadStarted ──> Started                 a navigation the page started itself
    //   Started ── loadCommitted ──> Committed         WEBKIT_LOAD_COMMITTED
    //   Committed ── loadFinished ──> Finished         WEBKIT_LOAD_FINISHED
    //   Asked ── loadFailed ──> Failed                 refused before it started (a port no
    //                                                  browser may use); a cancel there is the
    //                                                  load ours replaced, and changes nothing
    //   Started ── loadFailed ──> Failed               load-failed
    //   Committed, Finished ── loadFailed ──> FailedAfterCommit
    //   not committed ── loadStopped, lifeCut ──> Idle  stopLoading; the web process ended, the
    //                                                  page grew too large, the network went
    // A stop leaves a committed page as it is: the picture is still the page's. What WebKit says
    // later of a load replaced or stopped carries an old navigation and is dropped. A commit held
    // back (holdCommitForTesting) may come after LOAD_FINISHED or load-failed (Failed ──
    // loadCommitted ──> FailedAfterCommit). The document being read is no state of its own, for
    // WebKit may answer after LOAD_FINISHED (Commit::documentLoaded).
    enum class LoadState { Idle, Asked, Started, Committed, Finished, Failed, FailedAfterCommit };
    LoadState state = LoadState::Idle;
    // WebKit owes its decision on the navigation of the load we asked for, which is agreed to
    // when it comes: the view is never asked about its own load. Settled by the decision, by the
    // next load to start or by the end of the page's life; a stop or a refusal leaves it, for
    // WebKit may still ask after them.
    bool ownDecisionDue = false;
    // The widget drew after the load started and before we heard it was committed. WebKit can
    // hand the new page's first paint over before the commit itself, and a page that then waits
    // on its pictures paints nothing more: the commit takes the picture that paint was due.
    bool damagedBeforeCommit = false;

    // The page the latest commit put in the widget, and how far it shows.
    struct Commit {
        // Counts the commits, so that what was asked of one page is told from what was asked of
        // the next.
        std::uint64_t number = 0;
        // The widget's pictures show the page: it has drawn something of it. Until then WebKit
        // may hold the page's paints back (it waits for enough text, or for its pictures, to
        // count the page as worth showing), and the widget shows a blank.
        bool widgetShowsPage = false;
        // A picture of the page with something on it has been shown: a blank one is what a page
        // shows before any of it is drawn, and the reader still waits.
        bool painted = false;
        // The page's document has arrived and been read to its end.
        bool documentLoaded = false;
    };
    Commit commit;

    // What cut the page's life short. Such a page is never handed to the next engine: something
    // of it may still be under way in WebKit.
    struct LifeCut {
        // The web process ended; the page is reloaded when it is shown again.
        bool processEnded = false;
        // The page passed the bound and was stopped; the end of its process is no loss to report.
        bool stoppedForSize = false;
        // A load of the page was in flight when the network process ended.
        bool networkLost = false;
        bool any() const { return processEnded || stoppedForSize || networkLost; }
    };
    LifeCut cut;
    // A load finished here, and the page's process has not ended since: there is a page to
    // picture even while no commit is the widget's.
    bool hasPage = false;

    bool buttonDown = false;  // the pointer's button, as the page was told
    // A picture of the widget is due on the loop's next turn.
    bool drawQueued = false;
    // Tests hold WebKit's word of the commit back, to order the page's first paint before it.
    bool holdCommits = false;
    bool commitHeld = false;
    std::string lastURL;
    std::optional<std::string> lastHTML;
    // The address of the page's navigation the view accepted last, until it starts.
    std::string acceptedURL;
    unsigned httpStatus = 0;
    bool snapshotInFlight = false;
    bool snapshotAgain = false;
    // What the loop counts as pending on our behalf.
    bool loadHeld = false;
    int held = 0;
    // The page's resources that are loading, and what arrived while they did since its load
    // began: the network process is shared, so a page is charged with all it received while the
    // page had loads open (a sound or a film streaming excepted), and stopped past the bound.
    std::set<WebKitWebResource*> openResources;
    std::uint64_t received = 0;
    std::uint64_t networkAtLastLook = 0;
    // How much the web process grew while the page had loads open, the same way.
    std::uint64_t grown = 0;
    std::uint64_t memoryAtLastLook = 0;
    core::Timer receiveWatch;
    // The page's messages and navigations posted to the loop and not yet heard there.
    std::size_t messagesWaiting = 0;
    std::size_t navigationsWaiting = 0;
    bool droppingPosts = false;  // said so in the log already
    // The page's navigations whose decisions wait for the view's answer.
    int decisionsAwaited = 0;

    explicit Impl(Client& c) : client(c) { process().add(*this); }

    void start() {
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

    ~Impl() {
        process().remove(*this);
        g_cancellable_cancel(cancellable.get());
        g_signal_handlers_disconnect_by_data(view, this);
        g_signal_handlers_disconnect_by_data(offscreen, this);
        for (Handler& h : handlers) {
            g_signal_handlers_disconnect_by_data(content, &h);
            webkit_user_content_manager_unregister_script_message_handler(content, h.name.c_str());
        }
        if (receiving() && !loopAlive.expired()) process().watchForRunawayLoads(*loop);
        forgetResources();
        webkit_web_view_stop_loading(view);
        // A page may serve the next engine unless something of it is still under way in WebKit:
        // a navigation waiting for our answer, a button held down, a process that ended, a load
        // cut off by the end of the network process or stopped for its size.
        if (!cut.any() && decisionsAwaited == 0 && !buttonDown && !loopAlive.expired()) {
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

    void hold() {
        ++held;
        if (!loopAlive.expired()) loop->beginExternalWork();
    }
    void release() {
        if (held == 0) return;
        --held;
        if (!loopAlive.expired()) loop->endExternalWork();
    }
    void holdLoad() {
        if (loadHeld) return;
        loadHeld = true;
        process().loadStarted();
        if (!loopAlive.expired()) loop->beginExternalWork();
    }
    void releaseLoad() {
        if (!loadHeld) return;
        loadHeld = false;
        process().loadEnded();
        if (!loopAlive.expired()) loop->endExternalWork();
        scheduleSpare();
    }

    // Runs what WebKit reported as a task of the loop, while the engine is still there.
    template <typename F>
    void post(F&& f) {
        if (loopAlive.expired()) return;
        std::weak_ptr<Impl> weak = weak_from_this();
        loop->post([weak, f = std::forward<F>(f)]() mutable {
            if (auto impl = weak.lock(); impl && !impl->detached) f(*impl);
        });
    }

    // Whether one more of the page's posts may wait on the loop, counted in waiting if so.
    bool mayWait(std::size_t& waiting, std::size_t most) {
        if (waiting < most) {
            ++waiting;
            return true;
        }
        if (!droppingPosts) {
            droppingPosts = true;
            std::clog << "WebKitEngine: WARNING: the page posts faster than it is heard; what it "
                         "posts is dropped until it catches up\n";
        }
        return false;
    }
    void heard(std::size_t& waiting) {
        if (waiting > 0) --waiting;
        if (messagesWaiting == 0 && navigationsWaiting == 0) droppingPosts = false;
    }

    // Once this page's load is over or the page is gone, the next page's view is made ahead.
    void scheduleSpare() {
        if (loopAlive.expired()) return;
        process().makeSpareWhenQuiet(*loop, size, scale);
    }

    // The load's only way from one state to the next; the transitions below choose the state.
    void enter(LoadState next) { state = next; }

    // The widget draws the page being loaded, or the last one loaded: not the page before.
    bool committed() const {
        return state == LoadState::Committed || state == LoadState::Finished ||
               state == LoadState::FailedAfterCommit;
    }
    bool failed() const {
        return state == LoadState::Failed || state == LoadState::FailedAfterCommit;
    }

    // We asked WebKit for a load: the next load to start is ours, not the page's.
    void loadAsked() {
        ++navigation;
        ownDecisionDue = true;
        enter(LoadState::Asked);
        holdLoad();
    }

    // WEBKIT_LOAD_STARTED: whether the load that started is the one we asked for. Either way it
    // is the load WebKit runs now; a navigation the page started itself is a navigation of its own.
    bool loadStarted() {
        const bool ours = state == LoadState::Asked;
        ownDecisionDue = false;
        damagedBeforeCommit = false;
        enter(LoadState::Started);
        if (!ours) ++navigation;
        loadNavigation = navigation;
        return ours;
    }

    // WEBKIT_LOAD_COMMITTED, once delivered: the page being loaded replaced the one before in the
    // widget.
    void loadCommitted() {
        if (loadNavigation != navigation) return;
        enter(state == LoadState::Failed ? LoadState::FailedAfterCommit : LoadState::Committed);
        commit = Commit{commit.number + 1};
        awaitDocument();
        if (damagedBeforeCommit) {
            damagedBeforeCommit = false;
            queuePicture();
        }
    }

    // WEBKIT_LOAD_FINISHED: whether to tell of it. A load that failed was told as failed.
    bool loadFinished() {
        if (failed()) return false;
        if (state == LoadState::Committed) enter(LoadState::Finished);
        return true;
    }

    // load-failed. WebKit refuses some loads before they start (a port no browser may use): the
    // failure is then our own load's, which never started, and the load WebKit runs. While ours
    // has not started, a load cancelled is the one ours replaced.
    void loadFailed(bool cancelled) {
        if (state == LoadState::Asked) {
            if (cancelled) return;
            loadNavigation = navigation;
        }
        enter(committed() ? LoadState::FailedAfterCommit : LoadState::Failed);
    }

    // stopLoading: what WebKit says of the load from now on is dropped, and a load that has not
    // reached the widget is no more. Returns the navigation that stands now.
    std::uint64_t loadStopped() {
        if (!committed()) enter(LoadState::Idle);
        return ++navigation;
    }
    // The page's life was cut short under the load (its web process ended, it received more than
    // a page may, or the network process ended): no decision WebKit still owes is ours any more.
    std::uint64_t lifeCut() {
        ownDecisionDue = false;
        return loadStopped();
    }

    // Loads url, or html at the base address url when there is html.
    void load(const std::string& url, const std::string* html) {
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

    int pixelWidth() const {
        return std::max(1, static_cast<int>(std::lround(size.width * scale)));
    }
    int pixelHeight() const {
        return std::max(1, static_cast<int>(std::lround(size.height * scale)));
    }

    void applySize() {
        webkit_web_view_set_zoom_level(view, scale);
        gtk_widget_set_size_request(GTK_WIDGET(view), pixelWidth(), pixelHeight());
        gtk_window_resize(GTK_WINDOW(offscreen), pixelWidth(), pixelHeight());
    }

    // The widget drew into its offscreen window: the page shows what it has so far (its text
    // before its pictures), on the loop's next turn, however often it draws meanwhile.
    static gboolean onDamage(GtkWidget*, GdkEvent*, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        if (!impl->committed()) impl->damagedBeforeCommit = true;
        impl->queuePicture();
        return FALSE;
    }

    void queuePicture() {
        if (drawQueued) return;
        drawQueued = true;
        post([](Impl& self) {
            self.drawQueued = false;
            self.takeWidgetPicture();
        });
    }

    // What the widget shows now, drawn by GTK from WebKit's backing store: no trip to the web
    // process, so it follows every paint. Before the page being loaded is committed, the widget
    // still holds the page before, which the latest snapshot already shows.
    void takeWidgetPicture() {
        if (!committed()) return;
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight());
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(GTK_WIDGET(view), cr);
        cairo_destroy(cr);
        const bool blank = isBlank(surface);
        if (!commit.widgetShowsPage && blank) {
            // Held back: WebKit's own picture of the document (onDocumentRead) shows it.
            cairo_surface_destroy(surface);
            return;
        }
        commit.widgetShowsPage = true;
        show(Image::fromSurface(surface, scale), blank, commit.number);
    }

    // A picture of the page taken under commit: the latest, and the first of the committed page
    // with something on it tells the client the page shows.
    void show(ImagePtr picture, bool blank, std::uint64_t takenUnder) {
        if (picture) latest = std::move(picture);
        const bool first = !blank && !commit.painted && committed() && takenUnder == commit.number;
        if (first) {
            commit.painted = true;
            client.engineDidPaintPage();
        }
        if (!detached) client.engineSnapshotChanged();
    }

    // Once the committed page's document has arrived and been read, WebKit pictures it: a page
    // whose pictures are slow may not count as worth painting before they come, and its text
    // shows all the same. Asked in a world of our own, which the page's scripts cannot reach.
    void awaitDocument() {
        auto* call = new Call{weak_from_this(), {}, commit.number};
        WebKitProcess::awaitDocument(view, cancellable.get(), &Impl::onDocumentRead, call);
    }

    static void onDocumentRead(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        // A page replaced before its document was read fails the call, or never answers it.
        if (error) g_error_free(error);
        if (!value) return;
        g_object_unref(value);
        auto impl = call->impl.lock();
        if (!impl) return;
        impl->post([askedUnder = call->commit](Impl& self) {
            if (askedUnder != self.commit.number || !self.committed() ||
                self.commit.documentLoaded) {
                return;
            }
            self.commit.documentLoaded = true;
            self.client.engineDidLoadDocument();
            if (!self.detached) self.requestSnapshot();
        });
    }

    // Hands a person's input to the page as GTK would deliver it to a widget on screen.
    void deliver(GdkEvent* event) {
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view))));
        event->any.send_event = TRUE;
        GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(view)));
        gdk_event_set_device(event, event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE
                                        ? gdk_seat_get_keyboard(seat)
                                        : gdk_seat_get_pointer(seat));
        gtk_widget_event(GTK_WIDGET(view), event);
        gdk_event_free(event);
    }

    void evaluate(const std::string& script, ScriptCompletion completion) {
        hold();
        auto* call = new Call{weak_from_this(), std::move(completion)};
        webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr,
                                            cancellable.get(), &Impl::onScriptDone, call);
    }

    void requestSnapshot() {
        if (!hasPage && !committed()) return;
        if (snapshotInFlight) {
            snapshotAgain = true;
            return;
        }
        snapshotInFlight = true;
        snapshotAgain = false;
        hold();
        // Where the page is scrolled to, then what it shows there.
        auto* call = new Call{weak_from_this(), {}, commit.number};
        webkit_web_view_evaluate_javascript(view, "[window.scrollX, window.scrollY]", -1, nullptr,
                                            nullptr, cancellable.get(), &Impl::onScrollRead, call);
    }

    static void onResourceStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                  gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        if (!impl->openResources.insert(resource).second) return;
        // WebKit drops a page's resources without a word when the next load starts.
        g_object_weak_ref(G_OBJECT(resource), &Impl::onResourceGone, impl);
        g_signal_connect(resource, "finished", G_CALLBACK(&Impl::onResourceFinished), impl);
        impl->watchReceiving();
    }
    static void onResourceFinished(WebKitWebResource* resource, gpointer data) {
        static_cast<Impl*>(data)->forgetResource(resource, true);
    }
    static void onResourceGone(gpointer data, GObject* resource) {
        static_cast<Impl*>(data)->forgetResource(reinterpret_cast<WebKitWebResource*>(resource),
                                                 false);
    }
    void forgetResource(WebKitWebResource* resource, bool alive) {
        if (!openResources.erase(resource) || !alive) return;
        g_object_weak_unref(G_OBJECT(resource), &Impl::onResourceGone, this);
        g_signal_handlers_disconnect_by_data(resource, this);
    }
    void forgetResources() {
        while (!openResources.empty()) forgetResource(*openResources.begin(), true);
        receiveWatch.stop();
    }

    // A stream of sound or pictures plays as long as it plays: it is not what a page receives.
    bool receiving() const {
        if (cut.stoppedForSize) return false;
        return std::any_of(openResources.begin(), openResources.end(), [](WebKitWebResource* r) {
            WebKitURIResponse* response = webkit_web_resource_get_response(r);
            const gchar* type = response ? webkit_uri_response_get_mime_type(response) : nullptr;
            const std::string kind = type ? type : "";
            return kind.rfind("audio/", 0) != 0 && kind.rfind("video/", 0) != 0;
        });
    }

    void watchReceiving() {
        if (receiveWatch.isRunning() || loopAlive.expired()) return;
        networkAtLastLook = process().networkReceived();
        memoryAtLastLook = WebKitProcess::webProcessMemory();
        std::weak_ptr<Impl> weak = weak_from_this();
        receiveWatch.startRepeating(
            kReceiveLook,
            [weak] {
                if (auto impl = weak.lock(); impl && !impl->detached) impl->lookAtReceived();
            },
            *loop);
    }

    void lookAtReceived() {
        const std::uint64_t now = process().networkReceived();
        const std::uint64_t memory = WebKitProcess::webProcessMemory();
        if (receiving()) {
            received += now - networkAtLastLook;
            if (memory > memoryAtLastLook) grown += memory - memoryAtLastLook;
        }
        networkAtLastLook = now;
        memoryAtLastLook = memory;
        if (openResources.empty()) receiveWatch.stop();
        if (received > process().pageDataLimit() || grown > process().pageGrowthLimit()) {
            tooLarge();
        }
    }

    // The page received more than a page may: it stops at once and fails, loading or shown.
    void tooLarge() {
        received = 0;
        grown = 0;
        receiveWatch.stop();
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

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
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
        if (!newWindow && impl->ownDecisionDue) {
            impl->ownDecisionDue = false;
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        WebNavigationType kind =
            navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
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

    // A script opens a window (WebKit lets it only from a person's click): as with a link to a
    // new window, this view shows what it would open, if the view agrees, and no window is made.
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string url = uri ? uri : "";
        if (url.empty() || !impl->mayWait(impl->navigationsWaiting, kMostNavigationsWaiting)) {
            return nullptr;
        }
        WebNavigationType kind =
            navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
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

    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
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
            impl->received = 0;
            impl->grown = 0;
            impl->cut.stoppedForSize = false;
            impl->commitHeld = false;
            impl->httpStatus = 0;
            if (impl->loadStarted()) return;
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

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                 gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        impl->loadFailed(
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED));
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT) &&
            impl->loadNavigation == impl->navigation && process().networkProcessEndedUnder()) {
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

    // Every page shares the one web process: when it ends, each of them is gone, whatever it
    // was doing. A load in flight fails, a page shown is reported lost, and the page is loaded
    // again when it is next shown; the spare is made again.
    static void onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        impl->hasPage = false;
        impl->forgetResources();
        const std::uint64_t navigation = impl->lifeCut();
        if (impl->cut.stoppedForSize) {
            // Ended for this page's own runaway loads: it failed already, and is not loaded again.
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

    // The network process ended under a load in flight: the load fails, as one whose web process
    // ended, and what WebKit still says of it is dropped.
    void networkProcessEnded() override { networkEnded(); }
    bool receivingLoads() const override { return !detached && receiving(); }

    void networkEnded() {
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

    // A page whose process ended is loaded again, as it was last asked for.
    void reloadIfEnded() {
        if (!cut.processEnded || (lastURL.empty() && !lastHTML)) return;
        cut.processEnded = false;
        const std::optional<std::string> html = lastHTML;
        load(lastURL, html ? &*html : nullptr);
    }

    static void onScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        std::optional<std::string> text;
        std::optional<WebError> failure;
        if (value) {
            text = textOf(value);
            g_object_unref(value);
        } else {
            failure =
                WebError{error ? error->code : -1, error ? error->message : "the script failed"};
        }
        bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (error) g_error_free(error);
        auto impl = call->impl.lock();
        if (!impl || cancelled) return;
        impl->post([completion = std::move(call->completion), text, failure](Impl& self) {
            self.release();
            if (completion) completion(text, failure);
            if (!self.detached) self.requestSnapshot();
        });
    }

    static void onScrollRead(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        auto impl = call->impl.lock();
        if (impl && value && jsc_value_is_array(value)) {
            JSCValue* x = jsc_value_object_get_property_at_index(value, 0);
            JSCValue* y = jsc_value_object_get_property_at_index(value, 1);
            impl->scroll = {jsc_value_to_double(x), jsc_value_to_double(y)};
            g_object_unref(x);
            g_object_unref(y);
        }
        if (value) g_object_unref(value);
        if (!impl || g_cancellable_is_cancelled(impl->cancellable.get())) return;
        webkit_web_view_get_snapshot(impl->view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                     WEBKIT_SNAPSHOT_OPTIONS_NONE, impl->cancellable.get(),
                                     &Impl::onSnapshot, call.release());
    }

    static void onSnapshot(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        cairo_surface_t* surface =
            webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        auto impl = call->impl.lock();
        if (!impl) {
            if (surface) cairo_surface_destroy(surface);
            return;
        }
        bool blank = true;
        ImagePtr image = surface ? imageOf(surface, impl->size, impl->scale, blank) : nullptr;
        impl->post([image, blank, commit = call->commit](Impl& self) {
            self.release();
            self.snapshotInFlight = false;
            self.show(image, blank, commit);
            if (self.snapshotAgain && !self.detached) self.requestSnapshot();
        });
    }

    static void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                          gpointer data) {
        auto* handler = static_cast<Handler*>(data);
        if (!handler->impl->mayWait(handler->impl->messagesWaiting, kMostMessagesWaiting)) return;
        core::Value body = valueOf(webkit_javascript_result_get_js_value(result));
        handler->impl->post([name = handler->name, body](Impl& self) {
            self.heard(self.messagesWaiting);
            self.client.engineDidReceiveScriptMessage(name, body);
        });
    }
};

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
    impl_->load(url, nullptr);
}

void WebKitEngine::loadHTML(const std::string& html, const std::string& baseURL) {
    impl_->cut.processEnded = false;
    impl_->cut.stoppedForSize = false;
    impl_->load(baseURL, &html);
}

void WebKitEngine::stopLoading() {
    impl_->loadStopped();
    impl_->releaseLoad();
    webkit_web_view_stop_loading(impl_->view);
}

void WebKitEngine::setMemoryLimit(std::size_t megabytes) {
    process().setMemoryLimit(megabytes);
}

void WebKitEngine::setPageLimits(std::uint64_t received, std::uint64_t growth) {
    process().setPageLimits(received, growth);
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

void WebKitEngine::evaluate(const std::string& script, ScriptCompletion completion) {
    impl_->evaluate(script, std::move(completion));
}

void WebKitEngine::addScriptMessageHandler(const std::string& name) {
    Impl::Handler& handler = impl_->handlers.emplace_back(Impl::Handler{impl_.get(), name});
    std::string signal = "script-message-received::" + name;
    g_signal_connect(impl_->content, signal.c_str(), G_CALLBACK(&Impl::onMessage), &handler);
    webkit_user_content_manager_register_script_message_handler(impl_->content, name.c_str());
}

void WebKitEngine::removeScriptMessageHandler(const std::string& name) {
    webkit_user_content_manager_unregister_script_message_handler(impl_->content, name.c_str());
    impl_->handlers.remove_if([&](Impl::Handler& handler) {
        if (handler.name != name) return false;
        g_signal_handlers_disconnect_by_data(impl_->content, &handler);
        return true;
    });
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
    GdkEventType type = kind == PointerEvent::Press     ? GDK_BUTTON_PRESS
                        : kind == PointerEvent::Release ? GDK_BUTTON_RELEASE
                                                        : GDK_MOTION_NOTIFY;
    GdkEvent* event = gdk_event_new(type);
    const double x = location.x * impl_->scale;
    const double y = location.y * impl_->scale;
    const guint32 time = eventTime();
    if (type == GDK_MOTION_NOTIFY) {
        event->motion.x = event->motion.x_root = x;
        event->motion.y = event->motion.y_root = y;
        event->motion.time = time;
        if (impl_->buttonDown) event->motion.state = GDK_BUTTON1_MASK;
    } else {
        event->button.x = event->button.x_root = x;
        event->button.y = event->button.y_root = y;
        event->button.time = time;
        event->button.button = 1;
        if (type == GDK_BUTTON_RELEASE) event->button.state = GDK_BUTTON1_MASK;
        impl_->buttonDown = type == GDK_BUTTON_PRESS;
    }
    impl_->deliver(event);
}

void WebKitEngine::sendWheel(Point location, Point notches) {
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.x = event->scroll.x_root = location.x * impl_->scale;
    event->scroll.y = event->scroll.y_root = location.y * impl_->scale;
    event->scroll.time = eventTime();
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_x = notches.x;
    event->scroll.delta_y = notches.y;
    impl_->deliver(event);
    // Where the page went is read with its next snapshot.
    impl_->requestSnapshot();
}

void WebKitEngine::sendKey(unsigned keyval, bool pressed, unsigned modifiers) {
    GdkEvent* event = gdk_event_new(pressed ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
    event->key.keyval = keyval;
    event->key.state = modifiers;
    event->key.time = eventTime();
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(
            gdk_keymap_get_for_display(gtk_widget_get_display(widget())), keyval, &keys, &count) &&
        count > 0) {
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    gtk_widget_grab_focus(widget());
    impl_->deliver(event);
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
