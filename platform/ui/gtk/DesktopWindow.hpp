#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/GObjectPtr.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkFileChooserNative GtkFileChooserNative;

namespace ui {

class Application;
class WebView;

// The application's windows shown in a GTK window on the desktop, the device's screen size in
// points (GTK scales it on a high-density display, two pixels a point). Everything is drawn by the
// renderer into one drawing area, web views from their pages' latest pictures, so what a screen
// draws over a page (floating buttons, sheets, toasts) is seen over it. Input goes to the view
// that is topmost where it lands: a mouse press, drag and release become one finger's touch
// through the same path as EventInjector, or, where a page is topmost, the page's own pointer
// events (the press decides for the drag and release that follow it); the wheel scrolls the page
// or the scroll view under the pointer; keys go to the page clicked last, or else to the first
// responder. Input runs as tasks of the main run loop; after a turn of the loop that ran tasks,
// the window redraws if a view said that what it draws changed (View::setNeedsDisplay: a page's
// new picture among them), and on every frame of the display while an animation runs or a view
// on screen asks for frames (a sequence of pictures, a spinner); never on a timer of its own.
// Closing the window exits the application with status 0.
class DesktopWindow {
public:
    // Whether a display can be opened. Main thread.
    static bool available();
    // Shows the application's windows, with the desktop's services installed, until the
    // application exits, and returns its exit status (Application::run()). Call it after
    // launching, once the key window exists; false from available() means there is nothing to
    // show them on.
    static int run(Application& application);

    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Shows the GTK window and draws the application's windows in it.
    void present();

    // Gives application the desktop's own services while this window lives: web addresses open
    // in the desktop's default handler (GIO), the pasteboard is the desktop's clipboard, and the
    // album is GTK's file chooser for pictures over this window. The destructor takes them back.
    void installDesktopServices(Application& application);
    // The file chooser the album shows now, if any (tests answer it).
    static GtkFileChooserNative* fileChooserForTesting();

    // What the GTK window's events become, in screen points; each runs as a task of the main
    // run loop.
    void pointerPressed(Point location);
    void pointerMoved(Point location);
    void pointerReleased(Point location);
    // A key by GDK key value: text goes to the first responder, Return is "\n", BackSpace "\b".
    void keyPressed(unsigned keyval);
    // Scrolls the scroll view under location by delta points.
    void wheel(Point location, Point delta);

    // Queues a redraw if a view of a window on screen was marked for display since the windows
    // were drawn (Window::screenNeedsDisplay), and takes the display's frames while an animation
    // runs or a view on screen asks for them. The run loop calls it after each turn that ran
    // tasks.
    void viewTreeMayHaveChanged();

    // The mouse's events the window has handled so far, by kind: what a device that makes them
    // (PointerDevice) waits on, since the window system delivers them in its own time.
    struct PointerCounts {
        int presses = 0;
        int motions = 0;
        int releases = 0;
    };
    const PointerCounts& pointerEventsHandled() const { return pointerCounts_; }

    // The name the file chooser gives its filter of pictures, asked each time it opens, so that
    // it follows the language of whoever installed the services; none unless given.
    void setPictureFilterName(std::function<std::string()> name);

    // Drawn so far, and whether a redraw is queued.
    int drawCount() const { return drawCount_; }
    bool redrawQueued() const { return redrawQueued_; }
    GtkWidget* window() const { return window_.get(); }
    GtkWidget* drawingArea() const { return drawing_; }

private:
    struct Signals;
    friend struct Signals;
    // Runs input on the injector as a task of the main loop, unless the window is gone by then.
    void inject(std::function<void(EventInjector&)> input);
    // Runs the pointer's event at location: on the page the press went to (or, for a hover, the
    // page under it) as pageEvent, else as touch.
    void inject(std::function<void(EventInjector&)> touch, Point location,
                WebKitEngine::PointerEvent pageEvent, bool hover);
    void queueRedraw();
    // Whether the display's frames are wanted: an animation runs, or a view on screen asks.
    static bool wantsFrames();
    // One frame of the display: the views that ask for frames are told, and the windows are
    // drawn again if one of them moved on or an animation runs. Whether frames are still wanted.
    bool displayFrame();
    static std::vector<std::weak_ptr<WebView>> shownPages();
    bool isShown(const WebView& web) const;
    // Notes the pages on screen, and tells those new to it.
    void notePages();
    void draw(void* cr);

    GObjectPtr<GtkWidget> window_;
    GtkWidget* drawing_ = nullptr;  // where the screens are drawn
    EventInjector injector_;
    bool pressed_ = false;
    int drawCount_ = 0;
    bool redrawQueued_ = false;
    unsigned tick_ = 0;  // the frame clock's callback while frames are wanted
    std::vector<std::weak_ptr<WebView>> shown_;  // pages on screen as of the last change
    // The press in progress went to a page (the one held, unless it is gone since).
    bool pagePressed_ = false;
    std::weak_ptr<WebView> pressedPage_;
    std::weak_ptr<WebView> keyPage_;   // the page clicked last, which takes the keys
    Application* services_ = nullptr;  // the application given installDesktopServices
    PointerCounts pointerCounts_;
    std::shared_ptr<std::function<std::string()>> pictureFilterName_ =
        std::make_shared<std::function<std::string()>>();
    // The last member, so the first to go: input still queued finds the window gone before any
    // of its parts is.
    core::WeakAnchor<DesktopWindow> anchor_{this};
};

}  // namespace ui
