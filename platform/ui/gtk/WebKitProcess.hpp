#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/GObjectPtr.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/gtk/TcpReceiveMeter.hpp"

// What the pages of the web engine share, for WebKitEngine alone: nothing outside ui/gtk uses it.
namespace ui::webkit {

// A page's WebKit objects: the view, its script messages and the offscreen window it lays out in
// while no desktop window shows it. Destroying the page destroys its widgets and drops its
// references.
struct Page {
    GObjectPtr<WebKitWebView> view;
    GObjectPtr<WebKitUserContentManager> content;
    GObjectPtr<GtkWidget> offscreen;
    Size size;  // in points, laid out at the engine's scale

    Page() = default;
    Page(Page&&) = default;
    // What this page held goes with other.
    Page& operator=(Page&& other) noexcept;
    ~Page();
};

// A page's engine as what all pages share sees it: told when the network process ends under it,
// and asked whether it has loads open that could be receiving.
class PageOwner {
public:
    virtual void networkProcessEnded() = 0;
    virtual bool receivingLoads() const = 0;

protected:
    ~PageOwner() = default;
};

// Everything the pages of the process share, in one object: WebKit's context (ephemeral,
// sandboxed, its processes' memory bounded) and the page kept for the process's life, whose web
// process every page joins; the blank pages kept ahead for the next engines; the bounds on what a
// page may receive; the watch on WebKit's network process, whose end fails the loads in flight;
// and the look for loads that go on once no page wants them. Main thread only.
class WebKitProcess {
public:
    static WebKitProcess& shared();

    WebKitWebContext* context();
    // The page kept for the process's life, started (which starts the web process).
    WebKitWebView* keeper();

    // A blank page ready for an engine, if one is.
    std::optional<Page> takeSpare();
    // A new page of size points, laid out at scale pixels a point.
    Page makePage(Size size, double scale);
    // Makes the page of an engine that went blank for a next engine, or destroys it when enough
    // pages are kept already.
    void recycle(Page&& page);
    // The spares' web process ended: they are made again once things are quiet.
    void dropSpares();
    // A spare of size and scale is made a moment from now on loop, unless one is there, on its
    // way, or a page loads by then.
    void makeSpareWhenQuiet(core::RunLoop& loop, Size size, double scale);
    // Makes the context, the kept page and a spare step by step while GLib's loop is idle: the
    // spare of size points at the pages' scale, shown sampleDocument first unless it is empty.
    void prepareWhenIdle(Size size, std::string sampleDocument);
    // Pixels a point of every page on this device.
    static double pageScale();
    // Asks view, in a world of our own that the page's scripts cannot reach, for the moment its
    // document has been read (true), and calls done with data then, as
    // webkit_web_view_call_async_javascript_function does.
    static void awaitDocument(WebKitWebView* view, GCancellable* cancellable,
                              GAsyncReadyCallback done, gpointer data);

    // A page's load started or ended: no spare is made while pages load.
    void loadStarted() { ++state_.loadsInFlight; }
    void loadEnded() { --state_.loadsInFlight; }

    // Read once, when the first page makes WebKit's context.
    void setMemoryLimit(std::size_t megabytes) { state_.memoryLimitMB = megabytes; }
    std::uint64_t pageDataLimit() const { return state_.pageDataLimit; }
    std::uint64_t pageGrowthLimit() const { return state_.pageGrowthLimit; }
    void setPageLimits(std::uint64_t received, std::uint64_t growth);

    // The engines alive, which the network process's end and the look for runaway loads reach.
    // While any is, the web process's memory is watched; as one goes, a web process that holds
    // far more than pages take is ended.
    void add(PageOwner& owner);
    void remove(PageOwner& owner);
    // What our web processes may hold in all, in bytes, before they are ended.
    void setWebProcessLimit(std::uint64_t bytes) { state_.webProcessLimit = bytes; }

    // Starts watching the network process once it runs; does nothing while one is watched.
    void watchNetworkProcess();
    // The network process watched, 0 while none is.
    int networkProcess() const { return watch_.pid; }
    // Our child named as WebKit names its network process, if one runs and is not ending.
    static int findNetworkProcess();
    // Whether a child of ours named so is ending: exiting, or ended and not yet reaped.
    static bool aNetworkProcessEnding();
    // Our web processes that run now (not ending), by id.
    static std::vector<int> webProcesses();
    // Whether process pid has begun to exit, or has ended (a zombie, or no longer there).
    static bool processEnding(int pid);
    // A load failed for want of its connection: whether the network process has ended or is
    // ending (its sockets close as it exits, before it is gone); when it has, every load in
    // flight fails now, as the watch's end would have it. One that WebKit started after the
    // last look for it, and that ended before any watched it, counts while it is not reaped.
    bool networkProcessEndedUnder();
    // What the network process has received so far, in bytes: what its sockets received, and
    // what it grew by as it decoded what they received.
    std::uint64_t networkReceived();
    // The resident memory of our web processes, in bytes: of those still running, or of all,
    // those we have ended and that are not gone yet too.
    enum class Counting { Running, All };
    static std::uint64_t webProcessMemory(Counting counting = Counting::Running);
    // Our web processes that run now are being ended: what they hold no longer counts as held by
    // a web process of ours. Ended, a process can take seconds to go on a busy machine, while the
    // pages that come next already run in its successor; counted, it would get that one ended
    // too. Each is known by its id and its start, so an id given again later counts again.
    static void setAsideWebProcesses();
    static void setAsideWebProcess(int pid);
    // The resident memory of process pid, in bytes; 0 when it cannot be read.
    static std::uint64_t residentMemory(int pid);
    // Ends the web process of view, by default the one every page shares; its pages fail, and
    // load again when shown.
    void endWebProcess(WebKitWebView* view = nullptr);
    // Looks, a while from now on loop, whether loads go on that no page wants any more; ends the
    // web process if they do while no other page loads.
    void watchForRunawayLoads(core::RunLoop& loop);
    // The process is exiting: what engines do as they go from now on (the application's own
    // singletons destroy theirs after main) neither watches, nor keeps pages, nor makes spares.
    bool exiting() const { return exiting_; }

    int viewsMadeForTesting() const { return viewsMade_; }
    std::size_t sparesForTesting() const { return state_.spares.size(); }
    std::size_t recyclingForTesting() const { return state_.recycling.size(); }

private:
    struct Recycling;
    // Begins making page blank (or showing it a sample first): nullptr, with the page destroyed,
    // when enough pages are kept already.
    Recycling* beginRecycling(Page&& page);
    // The first spare, made while the application is idle.
    void makeFirstSpare();
    static void armRecyclingLimit(Recycling& recycling);
    static void onSampleRead(GObject* source, GAsyncResult* result, gpointer data);
    static void onSamplePictured(GObject* source, GAsyncResult* result, gpointer data);
    // What goes back to its start between tests; WebKit's context, the kept page, the engines
    // and the watch stay for the process's life.
    struct State {
        std::size_t memoryLimitMB;
        std::uint64_t pageDataLimit;
        std::uint64_t pageGrowthLimit;
        // Blank pages, the oldest first, and the pages being made blank.
        std::deque<Page> spares;
        std::list<std::unique_ptr<Recycling>> recycling;
        std::uint64_t lastRecycling = 0;
        Size spareSize{320, 480};
        double spareScale = 1;
        // What the first spare shows before it is made blank; empty for nothing.
        std::string sampleDocument;
        int loadsInFlight = 0;
        // The loop the next spare is due on, while it is due.
        std::weak_ptr<const void> spareDueOn;
        // The look for loads that go on after their page was stopped or left, while one is due.
        core::Timer runawayCheck;
        std::uint64_t runawayBaseline = 0;
        std::uint64_t runawayMemory = 0;
        int runawayLooksLeft = 0;
        std::uint64_t webProcessLimit;
        bool preparing = false;
        int preparedSteps = 0;

        State();
    };
    struct NetworkWatch {
        int pid = 0;
        int fd = -1;
        guint source = 0;
    };

    WebKitProcess();
    WebKitWebView* keeperView();
    WebKitSettings* pageSettings();
    bool spareComing() const;
    void endRecycling(std::uint64_t id, bool kept);
    static void endRecyclingSoon(std::uint64_t id);
    static void onRecyclingStorage(GObject* source, GAsyncResult* result, gpointer data);
    static void onRecyclingLoad(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
    static gboolean onRecyclingFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError*,
                                      gpointer data);
    static void onRecyclingProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason,
                                        gpointer data);
    void networkProcessEnded();
    void endRunawayLoads();
    void lookAtMemory();
    void stopWatchingMemory();
    // What a web process settles back to once pages go, at most.
    std::uint64_t settledMemory() const;
    void endOfRun();

    State state_;
    int viewsMade_ = 0;
    NetworkWatch watch_;
    TcpReceiveMeter received_;
    // The network process's growth so far, summed over its looks.
    struct DecodedGrowth {
        int pid = 0;
        std::uint64_t resident = 0;
        std::uint64_t total = 0;
    };
    DecodedGrowth decoded_;
    std::set<PageOwner*> owners_;
    bool exiting_ = false;
    // The watch on what the web process holds, while engines are alive: a GLib source.
    guint memoryWatch_ = 0;
};

}  // namespace ui::webkit
