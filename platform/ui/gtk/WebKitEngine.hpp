#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/WebEngine.hpp"

typedef struct _GtkWidget GtkWidget;

namespace ui {

// The web engine on WebKitGTK. All pages of the process share one ephemeral web context, with
// WebKit's sandbox on, and one web process. A page is laid out in an offscreen GTK window of the
// view's size, where it stays: the view draws its latest picture, which follows every paint of the
// widget (a page's text shows as soon as it is laid out, before its pictures arrive), the page's
// document once it is read, and every load, script and scroll, and input reaches the page only
// through the view that shows it. WebKit's events reach the view as tasks of the main run loop, which counts a load, a script or a snapshot
// in flight as pending work, so runUntilIdle() waits for them. The next page's view is ready
// ahead, so that a tap does not wait for a new view's set-up: the view of a page that went, made
// blank (WebKit keeps part of every view it makes for good, so views are used again rather than
// made for every page), or else one made a quarter of a second after a page's load ends or a
// page goes, while nothing loads (a delayed task of the main loop).
//
// The page's answers: the main document's HTTP status of 400 or more fails the load with that
// status as the code; WebKit's network errors keep WebKit's codes; a load replaced by another is
// cancelled (WebError::kCancelled); a redirect to an address no page may reach fails the load
// (WebError::kRefused); the end of the web process fails every page it served
// (WebError::kProcessEnded), and a page that comes on screen again loads again; the end of the
// network process (which WebKit does not report) fails every load in flight the same way; a load
// the view gives up unbegun (abandonLoad) ends the web process, failing every other page it
// served, and the next load starts a new one. A frame
// inside the page navigates as its page lets it (the view's delegate is asked) but is never the
// view's load. A page whose loads, frames included, receive more than a page may is stopped at
// once and fails (WebError::kTooLarge), loading or shown.
class WebKitEngine final : public WebEngine {
public:
    // Whether the engine can run here: GTK opens a display. Main thread.
    static bool available();
    // Engines for WebView::setEngineFactory or useEngine.
    static WebEngineFactory factory();

    explicit WebKitEngine(Client& client);
    ~WebKitEngine() override;
    WebKitEngine(const WebKitEngine&) = delete;
    WebKitEngine& operator=(const WebKitEngine&) = delete;

    void loadURL(const std::string& url) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void stopLoading() override;
    void abandonLoad() override;
    void evaluate(const std::string& script, ScriptCompletion completion) override;
    void addScriptMessageHandler(const std::string& name) override;
    void removeScriptMessageHandler(const std::string& name) override;
    void setSize(Size size) override;
    Point scrollPosition() const override;
    void scrollTo(Point position) override;
    ImagePtr snapshot() const override;

    // What the application's pages will most likely be, for the engine to make ready ahead.
    struct LikelyPages {
        // The size of their views, in points: the first page's view is made that large, at the
        // device's scale. Empty: the device's screen.
        Size size;
        // A small document like theirs (their fonts, both directions of text, a picture, a
        // script), which the first page's view shows once before it is made blank, so that the
        // first page a reader opens finds done what WebKit does only once in a run: fonts matched
        // and loaded, text shaped, a picture decoded, a script run, a document read and pictured.
        // It should load nothing from the network. Empty: the view goes straight to blank.
        std::string sampleDocument;
    };
    // Makes WebKit's context, its processes and the first page's view ahead, a step at a time
    // whenever the main loop and the window are idle, so that the first page a reader opens does
    // not wait for them. Main thread; does nothing while it is under way, or without a display.
    static void prepareWhenIdle(LikelyPages likely = {});

    // What each of WebKit's processes (the pages' and the network's) may use, in megabytes,
    // before it is ended; set before the first page is made. 1024 unless set.
    static void setMemoryLimit(std::size_t megabytes);
    // What a page's loads may receive, and how much the web process may grow while they load,
    // in bytes, before the page is stopped and fails with WebError::kTooLarge. 24 MiB and
    // 256 MiB unless set.
    static void setPageLimits(std::uint64_t received, std::uint64_t growth);
    // What the web process every page shares may hold, in bytes, before it is ended (its pages
    // fail with WebError::kProcessEnded); once a page goes, it is ended past two thirds of this.
    // 384 MiB unless set.
    static void setWebProcessLimit(std::uint64_t bytes);
    // What the web process every page shares holds now, in bytes, with what the ones ended and
    // not gone yet still hold.
    static std::uint64_t webProcessMemoryForTesting();
    // Ends the web process every page shares, as a crash would.
    void endProcessForTesting();
    // The network process every page shares, once one runs (0 before).
    static int networkProcessForTesting();
    // The same, found without starting to watch it: a test of the watch sees it as it is.
    static int runningNetworkProcessForTesting();
    // While held, WebKit's word that the page being loaded was committed waits here, and the
    // page's paints meanwhile come before it, as they may on a loaded machine; letting go
    // delivers a commit that waits.
    void holdCommitForTesting(bool hold);
    // A commit waits to be delivered.
    bool commitHeldForTesting() const;
    // The views made for pages so far in this process (a page that serves another engine after
    // its own went is not made again).
    static int viewsMadeForTesting();
    // The blank pages ready for the next engines, and the pages of engines that went which are
    // being made blank.
    static std::size_t sparePagesForTesting();
    static std::size_t pagesBeingMadeBlankForTesting();

    // What a person does over the page, at a point of the view in points: the page gets it as
    // its widget would from the window system (a desktop window hands it what lands where the
    // page is the topmost view).
    enum class PointerEvent { Move, Press, Release };
    void sendPointer(PointerEvent kind, Point location);
    // A wheel turned by notches (one a click; positive down and right) over location.
    void sendWheel(Point location, Point notches);
    // A key by GDK key value, pressed or released, with GDK's modifier mask.
    void sendKey(unsigned keyval, bool pressed, unsigned modifiers = 0);
    // The page came on screen: one whose web process ended meanwhile loads again.
    void pageShown();
    // The page's widget, laid out in its offscreen window.
    GtkWidget* widget() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace ui
