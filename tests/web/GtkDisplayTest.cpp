#include "platform/ui/gtk/GtkDisplay.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// What a request can fail with when its window was destroyed from outside meanwhile, or when it
// is simply wrong.
enum class Failure { GoneWindow, GoneDrawable, UnknownAtom };

struct ErrorCase {
    const char* name;
    Failure failure;
    // Whether one of GDK's error traps is open when the error arrives: GDK then has its own
    // handler in place, which ends the process on an error of a request made outside the trap.
    bool trapOpenOnArrival;
    // The process's status: 0 when it went on.
    int status;
};

// Runs in a process of its own: makes the failing request outside any trap, reads its error back
// with or without a trap open, and ends with 0 if the process is still there.
[[noreturn]] void failOutsideATrap(const ErrorCase& c) {
    if (!ui::GtkDisplay::open()) _exit(3);
    GdkDisplay* gdk = gdk_display_get_default();
    Display* x = GDK_DISPLAY_XDISPLAY(gdk);
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, window);
    XSync(x, False);
    switch (c.failure) {
        case Failure::GoneWindow:
            XMapWindow(x, window);
            break;
        case Failure::GoneDrawable:
            XClearArea(x, window, 0, 0, 1, 1, False);
            XFillRectangle(x, window, DefaultGC(x, DefaultScreen(x)), 0, 0, 1, 1);
            break;
        case Failure::UnknownAtom:
            XDeleteProperty(x, DefaultRootWindow(x), static_cast<Atom>(0x1fffffff));
            break;
    }
    if (c.trapOpenOnArrival) gdk_x11_display_error_trap_push(gdk);
    XSync(x, False);
    if (c.trapOpenOnArrival) gdk_x11_display_error_trap_pop_ignored(gdk);
    XSync(x, False);
    _exit(0);
}

TEST(GtkDisplayTest, AnErrorSayingOnlyThatAWindowHasGoneEndsNothingWhateverTrapIsOpen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ErrorCase cases[] = {
        {"gone window, no trap open", Failure::GoneWindow, false, 0},
        {"gone window, arriving under a trap of GDK's", Failure::GoneWindow, true, 0},
        {"gone drawable, arriving under a trap of GDK's", Failure::GoneDrawable, true, 0},
        // Any other error still ends the process, as GDK ends it.
        {"unknown atom", Failure::UnknownAtom, false, 1},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(failOutsideATrap(c), ::testing::ExitedWithCode(c.status), "");
    }
}

}  // namespace
