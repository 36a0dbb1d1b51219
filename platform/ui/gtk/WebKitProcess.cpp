#include "platform/ui/gtk/WebKitProcess.hpp"

#include <cairo.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ProcessState.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/gtk/TcpReceiveMeter.hpp"

namespace ui::webkit {

namespace {

// What one of WebKit's processes may use before it is ended: a page can make its web process grow
// without bound (an endless frame, a script that keeps allocating), and its network process with
// it. WebKit eases off as a process nears the bound and ends it once past it; the pages it served
// fail their loads. Polled each second, since a page can grow by hundreds of megabytes in that
// time.
constexpr std::size_t kMemoryLimitMB = 1024;

// What a page's loads may receive, frames and pictures included, before it is stopped and fails
// (WebError::kTooLarge). An article with its pictures is a few megabytes; a page that goes on
// loading (an endless frame) would otherwise grow its web process to WebKit's own bound, a
// document costing the web process some twenty times its bytes once laid out. What arrives
// compressed is counted as the network process decodes it (see networkReceived), and the web
// process's growth while the page loads is bounded too: a few megabytes of a document are
// hundreds once laid out.
constexpr std::uint64_t kPageDataLimit = std::uint64_t{24} << 20;
constexpr std::uint64_t kPageGrowthLimit = std::uint64_t{256} << 20;

// A web process flooded by a stream hears a stop, or the end of a page, only once the stream
// ends, which an endless one never does. So once a page is stopped or left with loads open, what
// arrives is watched each second for a while: more than kRunawayBytes in a second, or the web
// process's growth by more than kRunawayGrowth, while no other page has loads open, ends the web
// process (its pages fail and load again when shown).
constexpr core::Duration kRunawayLook = std::chrono::seconds(1);
constexpr int kRunawayLooks = 10;
constexpr std::uint64_t kRunawayBytes = std::uint64_t{1} << 20;
constexpr std::uint64_t kRunawayGrowth = std::uint64_t{8} << 20;

// What our web processes may hold in all before they are ended, and how often it is looked at.
// Pages share one web process, which holds some 160 MB with articles shown; a page whose script
// allocates without end grows it by hundreds of megabytes a second, and WebKit's own bound (see
// kMemoryLimitMB) ends it only at a gigabyte, after WebKit has eased off and the whole machine has
// felt it. Its pages fail as a page past WebKit's bound does, and load again when shown. Once a
// page goes, a web process left holding more than two thirds of the limit is ended too: what a
// page's script took stays with the process after the page goes.
constexpr std::uint64_t kWebProcessLimit = std::uint64_t{384} << 20;
constexpr guint kMemoryLookMs = 500;

// How long a load that lost its connection waits for the network process to be seen gone.
constexpr int kNetworkEndWaitMs = 250;

// The blank pages kept and being made, at most: two, so that a page closed just as the next one
// opens is taken by the page after it.
constexpr std::size_t kKeptPages = 2;
// How long a page may take to become blank before it is destroyed instead, in seconds.
constexpr guint kRecyclingLimit = 5;
// How long after a page's load ends, or a page goes, a spare is made while nothing loads.
constexpr core::Duration kSpareDelay = std::chrono::milliseconds(250);

WebKitMemoryPressureSettings* pressureSettings(std::size_t memoryLimitMB) {
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(settings, static_cast<guint>(memoryLimitMB));
    // Each threshold must stay above the one below it as it is set: the highest first.
    webkit_memory_pressure_settings_set_kill_threshold(settings, 1.0);
    webkit_memory_pressure_settings_set_strict_threshold(settings, 0.75);
    webkit_memory_pressure_settings_set_conservative_threshold(settings, 0.5);
    webkit_memory_pressure_settings_set_poll_interval(settings, 1.0);
    return settings;
}

}  // namespace

Page& Page::operator=(Page&& other) noexcept {
    std::swap(view, other.view);
    std::swap(content, other.content);
    std::swap(offscreen, other.offscreen);
    std::swap(size, other.size);
    return *this;
}

Page::~Page() {
    if (view) gtk_widget_destroy(GTK_WIDGET(view.get()));
    if (offscreen) gtk_widget_destroy(offscreen.get());
}

// A page whose engine went, being made blank for the next engine. WebKit never gives back all that
// a view takes of our process (some 20 KB of heap stay behind when a view is destroyed), so a
// reader's session would grow by that for every article it opened if each had a view of its
// own. Instead the page of an engine that goes gets about:blank as its document and is kept as a
// spare if nothing of its page can reach the next one: no history but the blank page itself (a
// page shown from an HTML string leaves none, one loaded from an address does), and no session
// storage kept by any page, which WebKit keeps per view. Otherwise, or if it is not blank within
// a few seconds, it is destroyed.
struct WebKitProcess::Recycling {
    std::uint64_t id = 0;
    Page page;
    // The page shows the sample of the pages to come; it is made blank once that is pictured.
    bool showingSample = false;
    GObjectPtr<GCancellable> cancellable = adoptGObject(g_cancellable_new());
    guint timeout = 0;

    Recycling() = default;
    Recycling(const Recycling&) = delete;
    Recycling& operator=(const Recycling&) = delete;
    ~Recycling() {
        g_cancellable_cancel(cancellable.get());
        if (timeout) g_source_remove(timeout);
        if (page.view) g_signal_handlers_disconnect_by_data(page.view.get(), this);
    }
};

WebKitProcess::State::State()
    : memoryLimitMB(kMemoryLimitMB),
      pageDataLimit(kPageDataLimit),
      pageGrowthLimit(kPageGrowthLimit),
      webProcessLimit(kWebProcessLimit) {}

WebKitProcess::WebKitProcess() {
    // What the pages share besides WebKit's context goes back to its start between tests; the
    // context and its kept page stay for the process's life, as a new context would start
    // processes of its own.
    core::ProcessState::registerReset("ui::WebKitEngine", [this] { state_ = State(); });
    // The application's singletons, made before the first page, are destroyed after this runs:
    // the engines they hold go once the run is over, and must start nothing on the way.
    std::atexit(+[] { shared().endOfRun(); });
}

void WebKitProcess::endOfRun() {
    exiting_ = true;
    state_.runawayCheck.stop();
    stopWatchingMemory();
}

void WebKitProcess::stopWatchingMemory() {
    if (memoryWatch_) g_source_remove(memoryWatch_);
    memoryWatch_ = 0;
}

void WebKitProcess::add(PageOwner& owner) {
    owners_.insert(&owner);
    if (exiting_ || memoryWatch_) return;
    // On GLib's clock: the memory grows in real time, and a task repeating on the loop for as
    // long as a page lives would keep a loop that runs until it has nothing left to do going.
    memoryWatch_ = g_timeout_add(
        kMemoryLookMs,
        [](gpointer data) -> gboolean {
            static_cast<WebKitProcess*>(data)->lookAtMemory();
            return G_SOURCE_CONTINUE;
        },
        this);
}

void WebKitProcess::remove(PageOwner& owner) {
    owners_.erase(&owner);
    if (exiting_) return;
    if (owners_.empty()) stopWatchingMemory();
    // Looked at once the engine has gone, and its page with it.
    core::RunLoop::main().post([this] {
        const bool othersLoad = std::any_of(owners_.begin(), owners_.end(), [](PageOwner* other) {
            return other->receivingLoads();
        });
        if (!exiting_ && !othersLoad && webProcessMemory() > settledMemory()) {
            endWebProcess();
        }
    });
}

std::uint64_t WebKitProcess::settledMemory() const {
    return state_.webProcessLimit / 3 * 2;
}

void WebKitProcess::endWebProcess(WebKitWebView* view) {
    setAsideWebProcesses();
    webkit_web_view_terminate_web_process(view ? view : keeper());
}

void WebKitProcess::lookAtMemory() {
    if (webProcessMemory() > state_.webProcessLimit) {
        endWebProcess();
    }
}

WebKitProcess& WebKitProcess::shared() {
    // Never destroyed: engines held by the application's own singletons go after the statics.
    static auto* process = new WebKitProcess;
    return *process;
}

// One context for every page: ephemeral, so nothing of a page's cookies or cache reaches the
// disk, sandboxed, and with its processes' memory bounded.
WebKitWebContext* WebKitProcess::context() {
    static WebKitWebContext* context = [this] {
        WebKitMemoryPressureSettings* settings = pressureSettings(state_.memoryLimitMB);
        // The network process takes its bound from the data manager's class, before one is made.
        webkit_website_data_manager_set_memory_pressure_settings(settings);
        auto data = adoptGObject(webkit_website_data_manager_new_ephemeral());
        auto* made = WEBKIT_WEB_CONTEXT(
            g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                         "memory-pressure-settings", settings, nullptr));
        webkit_memory_pressure_settings_free(settings);
        webkit_web_context_set_sandbox_enabled(made, TRUE);
        webkit_web_context_set_cache_model(made, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        return made;
    }();
    return context;
}

// The settings of every page and of the process keeper, one object given to each as it is made.
// A page that joins the keeper's web process must come with the keeper's way of drawing: one
// switched to drawing without compositing only once made never showed WebKit's paints after its
// load (a page that changed itself, or scrolled, stayed as it was) nor took the wheel.
WebKitSettings* WebKitProcess::pageSettings() {
    static WebKitSettings* settings = [] {
        WebKitSettings* made = webkit_settings_new();
        webkit_settings_set_enable_developer_extras(made, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(made, FALSE);
        // Our pages are documents drawn into our own views from their widgets. Composited mode
        // buys them nothing and costs a GL surface a page, which without a GPU is drawn in
        // software and is most of a page's load time.
        webkit_settings_set_hardware_acceleration_policy(made,
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        // A wheel's turn scrolls at once, so the snapshot taken after it shows where it went.
        webkit_settings_set_enable_smooth_scrolling(made, FALSE);
        return made;
    }();
    return settings;
}

// A page kept for the process's life, so that every page made after it shares its web process
// instead of starting one of its own; made, and then started (which starts the web process).
WebKitWebView* WebKitProcess::keeperView() {
    static WebKitWebView* keeper = [this] {
        auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context(),
                                                  "settings", pageSettings(), nullptr));
        g_object_ref_sink(view);
        return view;
    }();
    return keeper;
}

WebKitWebView* WebKitProcess::keeper() {
    [[maybe_unused]] static const bool started = [this] {
        webkit_web_view_load_uri(keeperView(), "about:blank");
        return true;
    }();
    return keeperView();
}

Page WebKitProcess::makePage(Size size, double scale) {
    Page page;
    page.size = size;
    page.content = adoptGObject(webkit_user_content_manager_new());
    page.view = sinkGObject(WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", keeper(), "settings", pageSettings(),
                     "user-content-manager", page.content.get(), nullptr)));
    ++viewsMade_;
    webkit_web_view_set_zoom_level(page.view.get(), scale);
    page.offscreen = sinkGObject(gtk_offscreen_window_new());
    gtk_container_add(GTK_CONTAINER(page.offscreen.get()), GTK_WIDGET(page.view.get()));
    const int width = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    gtk_widget_set_size_request(GTK_WIDGET(page.view.get()), width, height);
    gtk_window_resize(GTK_WINDOW(page.offscreen.get()), width, height);
    gtk_widget_show_all(page.offscreen.get());
    return page;
}

std::optional<Page> WebKitProcess::takeSpare() {
    if (state_.spares.empty()) return std::nullopt;
    std::optional<Page> taken(std::move(state_.spares.front()));
    state_.spares.pop_front();
    return taken;
}

// Whether a spare is there or on its way.
bool WebKitProcess::spareComing() const {
    return !state_.spares.empty() || !state_.recycling.empty();
}

void WebKitProcess::dropSpares() {
    state_.spares.clear();
    state_.recycling.clear();
}

void WebKitProcess::makeSpareWhenQuiet(core::RunLoop& loop, Size size, double scale) {
    state_.spareSize = size;
    state_.spareScale = scale;
    if (exiting_ || spareComing() || !state_.spareDueOn.expired()) return;
    state_.spareDueOn = loop.lifetime();
    loop.postDelayed(kSpareDelay, [this] {
        state_.spareDueOn.reset();
        // A page loading now would share the web process with the spare's set-up; the end of
        // its load brings the spare's turn again.
        if (spareComing() || state_.loadsInFlight > 0) return;
        state_.spares.push_back(makePage(state_.spareSize, state_.spareScale));
    });
}

double WebKitProcess::pageScale() {
    return std::max(1.0, std::round(Device::current().scale));
}

void WebKitProcess::awaitDocument(WebKitWebView* view, GCancellable* cancellable,
                                  GAsyncReadyCallback done, gpointer data) {
    static constexpr const char* kDocumentRead =
        "if (document.readyState !== 'loading') return true;"
        "return new Promise(done => document.addEventListener("
        "'DOMContentLoaded', () => done(true), {once: true}));";
    webkit_web_view_call_async_javascript_function(view, kDocumentRead, -1, nullptr, "varok",
                                                   nullptr, cancellable, done, data);
}

void WebKitProcess::prepareWhenIdle(Size size, std::string sampleDocument) {
    if (state_.preparing) return;
    state_.preparing = true;
    state_.spareSize = size;
    state_.spareScale = pageScale();
    state_.sampleDocument = std::move(sampleDocument);
    // One step a turn of GLib's loop at low priority, which comes only when the window has no
    // events or drawing to do and our loop no task due: a step holds the thread for a few hundred
    // milliseconds (the first up to a second and a half on a busy machine), and a tap meanwhile
    // waits for one step at most.
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer data) -> gboolean {
            auto& self = *static_cast<WebKitProcess*>(data);
            switch (self.state_.preparedSteps++) {
                case 0:
                    // The longest step: WebKit looks at what the display offers for drawing.
                    self.context();
                    return G_SOURCE_CONTINUE;
                case 1:
                    self.keeperView();
                    return G_SOURCE_CONTINUE;
                case 2:
                    // Starts the web process, which goes on setting up on its own for a while
                    // (seconds on a busy machine).
                    self.keeper();
                    return G_SOURCE_CONTINUE;
                default:
                    if (!self.spareComing() && self.state_.loadsInFlight == 0) {
                        self.makeFirstSpare();
                    }
                    return G_SOURCE_REMOVE;
            }
        },
        this, nullptr);
}

void WebKitProcess::setPageLimits(std::uint64_t received, std::uint64_t growth) {
    state_.pageDataLimit = received;
    state_.pageGrowthLimit = growth;
}

// Ends the recycling of id: its page becomes a spare when kept is true, else it is destroyed.
// Never called inside one of the page's own signals, as destroying the view there would pull it
// from under WebKit.
void WebKitProcess::endRecycling(std::uint64_t id, bool kept) {
    auto it = std::find_if(state_.recycling.begin(), state_.recycling.end(),
                           [id](const std::unique_ptr<Recycling>& r) { return r->id == id; });
    if (it == state_.recycling.end()) return;
    std::unique_ptr<Recycling> done = std::move(*it);
    state_.recycling.erase(it);
    g_signal_handlers_disconnect_by_data(done->page.view.get(), done.get());
    if (kept) state_.spares.push_back(std::move(done->page));
}

// The same, on GLib's next turn: for WebKit's signals.
void WebKitProcess::endRecyclingSoon(std::uint64_t id) {
    g_idle_add(
        [](gpointer data) -> gboolean {
            shared().endRecycling(GPOINTER_TO_SIZE(data), false);
            return G_SOURCE_REMOVE;
        },
        GSIZE_TO_POINTER(id));
}

// What the session storage of every page holds: the blank page is kept if that is nothing.
void WebKitProcess::onRecyclingStorage(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GList* records = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source),
                                                              result, &error);
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    const bool clean = !error && !records;
    g_clear_error(&error);
    g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
    // A cancelled fetch's recycling is gone already.
    if (!cancelled) shared().endRecycling(static_cast<Recycling*>(data)->id, clean);
}

void WebKitProcess::onRecyclingLoad(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* recycling = static_cast<Recycling*>(data);
    if (recycling->showingSample) {
        if (event != WEBKIT_LOAD_FINISHED || webkit_web_view_is_loading(view)) return;
        // Read and pictured as a reader's page is, before the page is made blank.
        recycling->showingSample = false;
        awaitDocument(view, recycling->cancellable.get(), &onSampleRead, recycling);
        return;
    }
    // What the page before still reports of its own load is not the blank page's end.
    const gchar* uri = webkit_web_view_get_uri(view);
    if (event != WEBKIT_LOAD_FINISHED || webkit_web_view_is_loading(view) || !uri ||
        std::string(uri) != "about:blank") {
        return;
    }
    g_signal_handlers_disconnect_by_data(view, recycling);
    // The blank page's own entry: the next page's load replaces it.
    if (webkit_back_forward_list_get_length(webkit_web_view_get_back_forward_list(view)) > 1) {
        endRecyclingSoon(recycling->id);
        return;
    }
    webkit_website_data_manager_fetch(
        webkit_web_context_get_website_data_manager(shared().context()),
        WEBKIT_WEBSITE_DATA_SESSION_STORAGE, recycling->cancellable.get(), &onRecyclingStorage,
        recycling);
}

gboolean WebKitProcess::onRecyclingFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError*,
                                          gpointer data) {
    if (uri && std::string(uri) == "about:blank" && !webkit_web_view_is_loading(view)) {
        endRecyclingSoon(static_cast<Recycling*>(data)->id);
    }
    return TRUE;
}

void WebKitProcess::onRecyclingProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason,
                                            gpointer data) {
    endRecyclingSoon(static_cast<Recycling*>(data)->id);
}

// Whether the recycling a call on its sample was made for is still there when the call ends: a
// cancelled call's is gone already. Frees error.
static bool recyclingOutlived(GError* error) {
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    return !cancelled;
}

void WebKitProcess::onSampleRead(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, &error);
    if (value) g_object_unref(value);
    if (!recyclingOutlived(error)) return;
    auto* recycling = static_cast<Recycling*>(data);
    webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(source), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                 WEBKIT_SNAPSHOT_OPTIONS_NONE, recycling->cancellable.get(),
                                 &onSamplePictured, recycling);
}

void WebKitProcess::onSamplePictured(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    cairo_surface_t* picture =
        webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (picture) cairo_surface_destroy(picture);
    if (!recyclingOutlived(error)) return;
    // WebKit has started its network process by now: it is looked for while the application is
    // idle rather than on the first page's load.
    shared().watchNetworkProcess();
    // The blank page has the whole time of its own.
    auto* recycling = static_cast<Recycling*>(data);
    armRecyclingLimit(*recycling);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(source), "about:blank");
}

// A page not blank within the limit is destroyed.
void WebKitProcess::armRecyclingLimit(Recycling& recycling) {
    if (recycling.timeout) g_source_remove(recycling.timeout);
    recycling.timeout = g_timeout_add_seconds(
        kRecyclingLimit,
        [](gpointer data) -> gboolean {
            auto* late = static_cast<Recycling*>(data);
            late->timeout = 0;
            shared().endRecycling(late->id, false);
            return G_SOURCE_REMOVE;
        },
        &recycling);
}

WebKitProcess::Recycling* WebKitProcess::beginRecycling(Page&& page) {
    if (state_.spares.size() + state_.recycling.size() >= kKeptPages) {
        Page destroyed(std::move(page));
        return nullptr;
    }
    auto recycling = std::make_unique<Recycling>();
    recycling->id = ++state_.lastRecycling;
    recycling->page = std::move(page);
    WebKitWebView* view = recycling->page.view.get();
    g_signal_connect(view, "load-changed", G_CALLBACK(&onRecyclingLoad), recycling.get());
    g_signal_connect(view, "load-failed", G_CALLBACK(&onRecyclingFailed), recycling.get());
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&onRecyclingProcessEnded),
                     recycling.get());
    armRecyclingLimit(*recycling);
    state_.recycling.push_back(std::move(recycling));
    return state_.recycling.back().get();
}

void WebKitProcess::recycle(Page&& page) {
    if (exiting_) {
        Page destroyed(std::move(page));
        return;
    }
    if (Recycling* recycling = beginRecycling(std::move(page))) {
        webkit_web_view_load_uri(recycling->page.view.get(), "about:blank");
    }
}

// The first page a reader opens would otherwise pay for what WebKit does only once in a run, a
// good part of its wait: the page's view is laid out at the size it will have, and the web
// process matches and loads the fonts, shapes the text, decodes a picture, runs a script, and
// has a document read and pictured, all on the sample, before the view is made blank. A sample
// that fails to load leaves no spare: the first page makes its view.
void WebKitProcess::makeFirstSpare() {
    Page page = makePage(state_.spareSize, state_.spareScale);
    if (state_.sampleDocument.empty()) {
        state_.spares.push_back(std::move(page));
        return;
    }
    if (Recycling* recycling = beginRecycling(std::move(page))) {
        recycling->showingSample = true;
        webkit_web_view_load_html(recycling->page.view.get(), state_.sampleDocument.c_str(),
                                  nullptr);
    }
}

// WebKit's network process is shared by every page, and WebKit says nothing when it ends (a crash,
// or past its memory bound): the loads it carried simply stop, and a page held open by an endless
// frame would stay loading for ever. So it is watched here, through a process descriptor on
// GLib's main context, and its end fails every load in flight.
void WebKitProcess::watchNetworkProcess() {
    if (watch_.source) return;
    const int pid = findNetworkProcess();
    if (pid == 0) return;
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return;
    watch_.pid = pid;
    watch_.fd = fd;
    watch_.source = g_unix_fd_add(
        fd, G_IO_IN,
        [](gint, GIOCondition, gpointer data) -> gboolean {
            auto& self = *static_cast<WebKitProcess*>(data);
            close(self.watch_.fd);
            self.watch_ = NetworkWatch();
            self.networkProcessEnded();
            return G_SOURCE_REMOVE;
        },
        this);
}

bool WebKitProcess::networkProcessEndedUnder() {
    if (!watch_.source) {
        if (!aNetworkProcessEnding()) return false;
        networkProcessEnded();
        return true;
    }
    pollfd ended{watch_.fd, POLLIN, 0};
    if (!processEnding(watch_.pid) && poll(&ended, 1, kNetworkEndWaitMs) <= 0) return false;
    g_source_remove(watch_.source);
    close(watch_.fd);
    watch_ = NetworkWatch();
    networkProcessEnded();
    return true;
}

void WebKitProcess::networkProcessEnded() {
    // A copy: a failure told to a view may end other engines.
    const std::set<PageOwner*> owners = owners_;
    for (PageOwner* owner : owners) {
        if (owners_.count(owner)) owner->networkProcessEnded();
    }
}

// WebKit reports no resource's data to us any more (its resources say when they start and end),
// so what pages receive is read from the network process's sockets, which every page shares. An
// answer sent compressed is decoded in the network process, and what the web process has not yet
// taken of it waits there: a compressed stream's sockets carry a hundredth of what it decodes to,
// while the network process grows by it. So the network process's growth counts as received too.
std::uint64_t WebKitProcess::networkReceived() {
    const std::uint64_t resident = residentMemory(watch_.pid);
    if (watch_.pid != decoded_.pid) {
        decoded_ = DecodedGrowth{watch_.pid, resident, decoded_.total};
    } else if (resident > decoded_.resident) {
        decoded_.total += resident - decoded_.resident;
    }
    decoded_.resident = resident;
    return received_.look(watch_.pid) + decoded_.total;
}

void WebKitProcess::watchForRunawayLoads(core::RunLoop& loop) {
    if (exiting_) return;
    state_.runawayLooksLeft = kRunawayLooks;
    if (state_.runawayCheck.isRunning()) return;
    state_.runawayBaseline = networkReceived();
    state_.runawayMemory = webProcessMemory();
    state_.runawayCheck.startRepeating(
        kRunawayLook, [this] { endRunawayLoads(); }, loop);
}

// Loads that a page stopped or left no longer wants still arrive, and no page that is not stopped
// has loads open that could be receiving them: only the end of the web process stops them.
void WebKitProcess::endRunawayLoads() {
    const std::uint64_t received = networkReceived();
    const std::uint64_t memory = webProcessMemory();
    const bool running = received - state_.runawayBaseline >= kRunawayBytes ||
                         memory >= state_.runawayMemory + kRunawayGrowth;
    state_.runawayBaseline = received;
    state_.runawayMemory = memory;
    const bool othersLoad = std::any_of(owners_.begin(), owners_.end(),
                                        [](PageOwner* owner) { return owner->receivingLoads(); });
    if (running && !othersLoad) {
        state_.runawayCheck.stop();
        endWebProcess();
    } else if (--state_.runawayLooksLeft <= 0) {
        state_.runawayCheck.stop();
    }
}

}  // namespace ui::webkit
