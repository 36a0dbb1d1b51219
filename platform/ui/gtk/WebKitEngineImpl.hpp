#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/GObjectPtr.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/gtk/LoadState.hpp"
#include "platform/ui/gtk/PageByteBound.hpp"
#include "platform/ui/gtk/PageInput.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"
#include "platform/ui/gtk/WebKitProcess.hpp"
#include "platform/ui/gtk/WidgetPictureGate.hpp"

namespace ui {

// One page of the web engine: its load's life (WebKitEngine.cpp), its scripts
// (WebKitEngineScripts.cpp) and the pictures it shows (WebKitEnginePictures.cpp), beside what it
// receives (PageByteBound) and the input handed to it (PageInput). For the engine's own files
// alone.
struct WebKitEngine::Impl final : std::enable_shared_from_this<WebKitEngine::Impl>,
                                  webkit::PageOwner,
                                  webkit::PageByteBound::Owner {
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
    using LoadState = webkit::LoadState;

    // What a page may have waiting on the loop for us: its script messages and the navigations it
    // starts (the bridge's signals among them). A page can post far faster than the loop hears it;
    // what it posts beyond these is dropped, with one line in the log for each burst.
    static constexpr std::size_t kMostMessagesWaiting = 256;
    static constexpr std::size_t kMostNavigationsWaiting = 256;

    Client& client;
    core::RunLoop* loop = &core::RunLoop::main();
    std::weak_ptr<const void> loopAlive = loop->lifetime();
    // The page's objects; the pointers below are borrowed from it.
    webkit::Page page;
    GtkWidget* offscreen = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    GObjectPtr<GCancellable> cancellable = adoptGObject(g_cancellable_new());
    std::list<Handler> handlers;

    Size size{1, 1};
    // Pixels a point: the page is drawn zoomed by it into a widget that much larger, so that it
    // lays out at the view's width in points and its snapshots are as sharp as the screen.
    double scale = webkit::WebKitProcess::pageScale();
    // The engine is gone; a task already running finishes without calling the client.
    bool detached = false;
    Point scroll;
    ImagePtr latest;
    // Bumped by every navigation: events of one replaced or stopped since are dropped.
    std::uint64_t navigation = 0;
    // The navigation of the main-frame load WebKit runs now: its events are dropped once a
    // newer navigation replaced or stopped it.
    std::uint64_t loadNavigation = 0;

    // Moved only by the transitions LoadState.hpp draws.
    LoadState state = LoadState::Idle;
    // The decisions WebKit owes on the navigations of the loads we asked for, each agreed to
    // when it comes: the view is never asked about its own load. WebKit asks them in the order
    // the loads were asked, a replaced load's too, and each before its load starts. Settled by
    // the decisions, by the start of the load asked last or by the end of the page's life; a stop
    // or a refusal leaves them, for WebKit may still ask after them.
    int ownDecisionsDue = 0;
    // The widget drew after the load started and before we heard it was committed. WebKit can
    // hand the new page's first paint over before the commit itself, and a page that then waits
    // on its pictures paints nothing more: the commit takes the picture that paint was due.
    bool damagedBeforeCommit = false;

    // The page the latest commit put in the widget, and how far it shows.
    struct Commit {
        // Counts the commits, so that what was asked of one page is told from what was asked of
        // the next.
        std::uint64_t number = 0;
        // A picture of the page with something on it has been shown: a blank one is what a page
        // shows before any of it is drawn, and the reader still waits.
        bool painted = false;
        // The page's document has arrived and been read to its end.
        bool documentLoaded = false;
    };
    Commit commit;
    // Which of the widget's pictures show the committed page: it has drawn something of it.
    // Until then WebKit may hold the page's paints back (it waits for enough text, or for its
    // pictures, to count the page as worth showing), and the widget shows a blank or the page
    // before.
    webkit::WidgetPictureGate widgetPictures;

    // What cut the page's life short. Such a page is never handed to the next engine: something
    // of it may still be under way in WebKit.
    struct LifeCut {
        // The web process ended; the page is reloaded when it is shown again.
        bool processEnded = false;
        // The page passed the bound and was stopped; the end of its process is no loss to report.
        bool stoppedForSize = false;
        // A load of the page was in flight when the network process ended.
        bool networkLost = false;
        // The page's load was given up unbegun and its web process ended for it: the view said
        // the load failed already.
        bool abandoned = false;
        bool any() const { return processEnded || stoppedForSize || networkLost || abandoned; }
    };
    LifeCut cut;
    // A load finished here, and the page's process has not ended since: there is a page to
    // picture even while no commit is the widget's.
    bool hasPage = false;

    webkit::PageInput input;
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
    // What the page's loads receive, against the bound; a page past it is stopped.
    webkit::PageByteBound bound{*this, *loop};
    // The page's messages and navigations posted to the loop and not yet heard there.
    std::size_t messagesWaiting = 0;
    std::size_t navigationsWaiting = 0;
    bool droppingPosts = false;  // said so in the log already
    // The page's navigations whose decisions wait for the view's answer.
    int decisionsAwaited = 0;

    explicit Impl(Client& c);
    ~Impl();
    void start();

    // --- The load's life (WebKitEngine.cpp)

    void hold();
    void release();
    void holdLoad();
    void releaseLoad();

    // Runs what WebKit reported as a task of the loop, while the engine is still there.
    template <typename F>
    void post(F&& f) {
        if (loopAlive.expired()) return;
        std::weak_ptr<Impl> weak = weak_from_this();
        loop->post([weak, f = std::forward<F>(f)]() mutable {
            if (auto impl = weak.lock(); impl && !impl->detached) f(*impl);
        });
    }

    // Once this page's load is over or the page is gone, the next page's view is made ahead.
    void scheduleSpare();

    // The load's only way from one state to the next; the transitions below choose the state.
    void enter(LoadState next);
    // The widget draws the page being loaded, or the last one loaded: not the page before.
    bool committed() const {
        return state == LoadState::Committed || state == LoadState::Finished ||
               state == LoadState::FailedAfterCommit;
    }
    bool failed() const {
        return state == LoadState::Failed || state == LoadState::FailedAfterCommit;
    }
    // We asked WebKit for a load: the next load to start is ours, not the page's.
    void loadAsked();
    // WEBKIT_LOAD_STARTED: whether the load that started is the one we asked for. Either way it
    // is the load WebKit runs now; a navigation the page started itself is a navigation of its own.
    bool loadStarted();
    // WEBKIT_LOAD_COMMITTED, once delivered: the page being loaded replaced the one before in the
    // widget.
    void loadCommitted();
    // WEBKIT_LOAD_FINISHED: whether to tell of it. A load that failed was told as failed.
    bool loadFinished();
    // load-failed. WebKit refuses some loads before they start (a port no browser may use): the
    // failure is then our own load's, which never started, and the load WebKit runs. While ours
    // has not started, a load cancelled is the one ours replaced.
    void loadFailed(bool cancelled);
    // stopLoading: what WebKit says of the load from now on is dropped, and a load that has not
    // reached the widget is no more. Returns the navigation that stands now.
    std::uint64_t loadStopped();
    // The page's life was cut short under the load (its web process ended, it received more than
    // a page may, or the network process ended): no decision WebKit still owes is ours any more.
    std::uint64_t lifeCut();

    // Loads url, or html at the base address url when there is html.
    void load(const std::string& url, const std::string* html);
    void applySize();

    // The page received more than a page may: it stops at once and fails, loading or shown.
    void tooLarge() override;
    bool stoppedForSize() const override { return cut.stoppedForSize; }
    bool engineGone() const override { return detached; }

    // The network process ended under a load in flight: the load fails, as one whose web process
    // ended, and what WebKit still says of it is dropped.
    void networkProcessEnded() override { networkEnded(); }
    // Resources of its own are open, or its load is under way: WebKit tells of a load's resources
    // through the web process, which a busy machine makes late, while their bytes already arrive.
    bool receivingLoads() const override {
        if (detached || cut.stoppedForSize) return false;
        return bound.receiving() || state == LoadState::Asked || state == LoadState::Started ||
               state == LoadState::Committed;
    }
    void networkEnded();
    // A page whose process ended is loaded again, as it was last asked for.
    void reloadIfEnded();

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data);
    // A script opens a window (WebKit lets it only from a person's click): as with a link to a
    // new window, this view shows what it would open, if the view agrees, and no window is made.
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                 gpointer data);
    // Every page shares the one web process: when it ends, each of them is gone, whatever it
    // was doing. A load in flight fails, a page shown is reported lost, and the page is loaded
    // again when it is next shown; the spare is made again.
    static void onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer data);
    static void onResourceStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                  gpointer data);

    // --- The page's scripts (WebKitEngineScripts.cpp)

    void evaluate(const std::string& script, ScriptCompletion completion);
    static void onScriptDone(GObject* source, GAsyncResult* result, gpointer data);
    // Whether one more of the page's posts may wait on the loop, counted in waiting if so.
    bool mayWait(std::size_t& waiting, std::size_t most);
    void heard(std::size_t& waiting);
    static void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data);

    // --- The pictures the page shows (WebKitEnginePictures.cpp)

    int pixelWidth() const;
    int pixelHeight() const;
    // The widget drew into its offscreen window: the page shows what it has so far (its text
    // before its pictures), on the loop's next turn, however often it draws meanwhile.
    static gboolean onDamage(GtkWidget*, GdkEvent*, gpointer data);
    void queuePicture();
    // What the widget shows now, at the page's size in pixels; the caller owns it.
    cairo_surface_t* drawWidget();
    // What the widget shows now, drawn by GTK from WebKit's backing store: no trip to the web
    // process, so it follows every paint. Before the page being loaded is committed, the widget
    // still holds the page before, which the latest snapshot already shows.
    void takeWidgetPicture();
    // A picture of the page taken under commit: the latest, and the first of the committed page
    // with something on it tells the client the page shows.
    void show(ImagePtr picture, bool blank, std::uint64_t takenUnder);
    // Once the committed page's document has arrived and been read, WebKit pictures it: a page
    // whose pictures are slow may not count as worth painting before they come, and its text
    // shows all the same. Asked in a world of our own, which the page's scripts cannot reach.
    void awaitDocument();
    static void onDocumentRead(GObject* source, GAsyncResult* result, gpointer data);
    void requestSnapshot();
    static void onScrollRead(GObject* source, GAsyncResult* result, gpointer data);
    static void onSnapshot(GObject* source, GAsyncResult* result, gpointer data);
};

}  // namespace ui
