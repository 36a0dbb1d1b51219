#pragma once

#include <functional>

namespace ui {

// GTK for the whole process: opened once, on the main thread, when a part that needs it (the web
// engine, the desktop window) first asks; from then on the main run loop sleeps in GLib's main
// context, which GTK's and WebKit's events arrive through.
class GtkDisplay {
public:
    GtkDisplay() = delete;
    // Whether a display could be opened; false without one (no DISPLAY, or it refuses us).
    static bool open();
    // Runs only GLib's sources (GDK's events among them) until done holds or limitMs have passed,
    // and gives done's last answer. What the handlers post to the main run loop waits for its next
    // turn, in order. The X devices wait this way for the window to have handled what they sent.
    static bool handleEventsUntil(const std::function<bool()>& done, unsigned limitMs);
};

}  // namespace ui
