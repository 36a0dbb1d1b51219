#include "platform/ui/gtk/GtkDisplay.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <mutex>

#include "platform/core/RunLoop.hpp"

// Xlib's hook on the errors it reads; its header defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace ui {

namespace {

// A window can be destroyed from outside (another client, the window manager) at any moment, and
// what GTK was asking of it by then (a cursor, a paint, a property) fails with an X error that no
// trap around one call could expect. Such an error says only that the window has gone, which its
// DestroyNotify says too: it is no reason to end. It is dropped as Xlib reads it, before any error
// handler sees it: GDK puts its own handler in place whenever one of its traps is open (it opens
// them around many of its own calls), and that handler ends the process on an error of a request
// made outside the trap. Every other error goes on to GDK's handler as before.
Bool dropGoneWindowError(Display*, XErrorEvent*, xError*) {
    return False;
}

}  // namespace

bool GtkDisplay::open() {
    static std::once_flag once;
    static bool opened = false;
    std::call_once(once, [] {
        opened = gtk_init_check(nullptr, nullptr);
        if (opened && GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
            Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
            XESetWireToError(x, BadWindow, &dropGoneWindowError);
            XESetWireToError(x, BadDrawable, &dropGoneWindowError);
        }
    });
    // Every loop that runs GTK's parts sleeps where their events arrive; loops replaced by tests
    // ask again through here.
    if (opened) core::RunLoop::main().waitInGlibContext();
    return opened;
}

bool GtkDisplay::handleEventsUntil(const std::function<bool()>& done, unsigned limitMs) {
    if (done()) return true;
    bool late = false;
    const guint guard = g_timeout_add(
        limitMs,
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &late);
    while (!done() && !late) g_main_context_iteration(nullptr, TRUE);
    if (!late) g_source_remove(guard);
    return done();
}

}  // namespace ui
