#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/GObjectPtr.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"

typedef struct _GdkFrameClock GdkFrameClock;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkFileChooserNative GtkFileChooserNative;
typedef struct _GtkIMContext GtkIMContext;

namespace ui {

class Application;
class View;
class WebView;

// The application's windows shown in a GTK window on the desktop, the device's screen size in
// points (GTK scales it on a high-density display, two pixels a point). Everything is drawn by the
// renderer into one drawing area, web views from their pages' latest pictures, so what a screen
// draws over a page (floating buttons, sheets, toasts) is seen over it.
//
// Input goes to the view that is topmost where it lands. A mouse press, drag and release become
// one finger's touch through the window's EventInjector. Where a page is topmost, the press
// waits undecided until it shows what it is, as a finger's on a phone does: let go where it was
// pressed, or held still a moment, it is the page's own (its pointer events, from the press on); a
// drag mostly to the right becomes the finger's touch, so that the navigation's swipe back takes
// it over a page as anywhere else; any other drag scrolls the page under it, as a finger does. The
// wheel scrolls the page or the scroll view under the pointer. Keys go to the page clicked last,
// or else to the first responder. While a text input is the first responder, keys go through
// GTK's input method first (the desktop's own, or GTK's simple one with its dead keys and code
// entry), told what the input is for (KeyInput::textInputTraits): what it commits is typed at the
// caret, what it is composing shows there, and its candidate window is placed at the caret; a
// secure input's keys go through GTK's simple one alone, which converts nothing and shows nothing
// outside the window, and the desktop's is not told of it. What was being composed when the keys
// leave an input (Tab, a click) is dropped, never typed into another. The keys it leaves edit
// (the arrows, Delete, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V with the desktop's clipboard) or move
// between the fields (Tab); Escape and Alt+Left ask the application (KeyCommands), BackSpace
// where it deletes nothing does nothing, and the keys that scroll scroll what lies under the
// pointer. Input runs as tasks of the main run loop; after a turn of the loop that ran tasks, the
// window redraws if a view said that what it draws changed (View::setNeedsDisplay: a page's new
// picture among them), and on every frame of the display while an animation runs or a view on
// screen asks for frames (a sequence of pictures, a spinner); never on a timer of its own.
// Closing the window, or its being destroyed from outside, exits the application with status 0.
class DesktopWindow {
public:
    // Whether a display can be opened. Main thread.
    static bool available();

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
    // A key by GDK key value, with GDK's modifier mask: text goes to the first responder, Return
    // is "\n", BackSpace "\b"; see the class comment for the keys that do more.
    void keyPressed(unsigned keyval, unsigned modifiers = 0);
    // What the input method that has the keys commits and composes, in the order typed with the
    // keys, for the text input it has them for.
    void textCommitted(std::string text);
    void preeditChanged(std::string text, std::size_t cursor);

    // The desktop's input method, focused while a text input that is not secure is the first
    // responder; made on first use.
    GtkIMContext* inputMethod();
    bool inputMethodFocused() const { return keysInput_ && keysInput_ == inputMethod_.get(); }
    // The input method that the keys go through now: the desktop's, the one for secure inputs,
    // or none while no text input has the keys.
    GtkIMContext* keysInputMethod() const { return keysInput_; }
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
        int wheels = 0;  // notches
    };
    const PointerCounts& pointerEventsHandled() const { return pointerCounts_; }

    // The keys the window handled so far, as pointerEventsHandled() counts the mouse's.
    int keysHandled() const { return keysHandled_; }

    // What the keys ask of the application beyond typing and scrolling. Each answers whether it
    // did anything; one that did not leaves the key to whatever would take it otherwise.
    struct KeyCommands {
        // Escape: closes what is topmost over the screens (a sheet, a menu, an alert, a viewer).
        std::function<bool()> close;
        // Alt+Left: back, as the top page's back button goes.
        std::function<bool()> back;
    };
    void setKeyCommands(KeyCommands commands) { keyCommands_ = std::move(commands); }

    // How long a press over a page may stay still, in seconds, before it is the page's own.
    static constexpr double kPageHoldSeconds = 0.5;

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
    // Where the press in progress goes.
    enum class PressGoesTo { Screens, Page, Undecided, PageScroll };
    // Decides an undecided press: for the page (as a mouse's, from the press on), for the screens
    // (as one finger's touch) or to scroll the page; what the pointer did meanwhile follows it.
    void decidePress(PressGoesTo to);
    // The drag from..to over the page pressed scrolls it, as a finger drags a page.
    void scrollPressedPage(Point from, Point to);
    // The input methods' focus follows the first responder: in while a text input has it and no
    // page has the keys, the desktop's for most, the literal one for a secure input.
    void syncInputMethod();
    // GTK's simple input method, for secure inputs; made on first use.
    GtkIMContext* literalInputMethod();
    void connectInputMethod(GtkIMContext* context);
    // Focuses the input methods out and parts them from the window.
    void releaseInputMethods();
    // Tells the input method where the caret is, for its candidate window.
    void placeInputMethod();
    // Handles the keys waiting, in order, until one must wait for a page's answer.
    void handleKeys();
    // Handles one key; false when it waits for the page's answer, which handles it later.
    bool handleKey(unsigned keyval, unsigned modifiers, Point pointer);
    // BackSpace over a page that has the keys: deletes in the page's field, else nothing.
    void backSpaceInPage(const std::shared_ptr<WebView>& page);
    // Scrolls the page or the scroll view under location for a key that scrolls; false when the
    // key is none of those or nothing there scrolls.
    bool scrollForKey(unsigned keyval, unsigned modifiers, Point location);
    // Where the pointer is over the drawing, in screen points; the middle of the screen when it is
    // elsewhere.
    Point pointerLocation() const;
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
    GObjectPtr<GtkWidget> heldDrawing_;
    GObjectPtr<GdkFrameClock> paintClock_;  // the window's, whose paints trap X errors
    bool paintTrapped_ = false;             // a paint's trap is up
    EventInjector injector_;
    bool pressed_ = false;
    int drawCount_ = 0;
    bool redrawQueued_ = false;
    unsigned tick_ = 0;  // the frame clock's callback while frames are wanted
    std::vector<std::weak_ptr<WebView>> shown_;  // pages on screen as of the last change
    // The press in progress: where it goes, the page under it, where it began and, while it is
    // undecided, where the pointer went since.
    struct Press {
        PressGoesTo to = PressGoesTo::Screens;
        std::weak_ptr<WebView> page;
        Point start;
        Point last;
        std::vector<Point> moves;
    };
    Press press_;
    core::Timer pressHold_;           // decides a press over a page held still
    std::weak_ptr<WebView> keyPage_;  // the page clicked last, which takes the keys
    // Keys not handled yet, with where the pointer was; the first may wait for its page's answer.
    struct PendingKey {
        unsigned keyval = 0;
        unsigned modifiers = 0;
        Point pointer;
        // Not a key but the input method's: committed text, or (composing) its pre-edit text.
        enum class Kind { Key, Commit, Preedit } kind = Kind::Key;
        std::string text;
        std::size_t cursor = 0;
        std::weak_ptr<View> target;  // the input the input method had the keys for
    };
    std::deque<PendingKey> pendingKeys_;
    bool awaitingPage_ = false;
    int awaitingClipboard_ = 0;  // pastes asked of the clipboard and not answered yet
    GObjectPtr<GtkIMContext> inputMethod_;   // the desktop's
    GObjectPtr<GtkIMContext> literalInput_;  // for secure inputs
    GtkIMContext* keysInput_ = nullptr;      // one of the two, focused, or none
    bool destroyed_ = false;  // the GTK window was destroyed from outside
    std::weak_ptr<View> inputMethodFor_;
    TextInputTraits inputTraits_;  // what keysInput_ was told
    unsigned pageQuestion_ = 0;  // tells the answer awaited from a late one
    core::Timer pageAnswerLimit_;
    KeyCommands keyCommands_;
    int keysHandled_ = 0;
    Application* services_ = nullptr;  // the application given installDesktopServices
    PointerCounts pointerCounts_;
    std::shared_ptr<std::function<std::string()>> pictureFilterName_ =
        std::make_shared<std::function<std::string()>>();
    // The last member, so the first to go: input still queued finds the window gone before any
    // of its parts is.
    core::WeakAnchor<DesktopWindow> anchor_{this};
};

}  // namespace ui
