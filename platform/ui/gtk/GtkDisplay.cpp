#include "platform/ui/gtk/GtkDisplay.hpp"

#include <gtk/gtk.h>

#include <mutex>

#include "platform/core/RunLoop.hpp"

namespace ui {

bool GtkDisplay::open() {
    static std::once_flag once;
    static bool opened = false;
    std::call_once(once, [] { opened = gtk_init_check(nullptr, nullptr); });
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
