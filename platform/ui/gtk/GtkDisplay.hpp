#pragma once

namespace ui {

// GTK for the whole process: opened once, on the main thread, when a part that needs it (the web
// engine, the desktop window) first asks; from then on the main run loop sleeps in GLib's main
// context, which GTK's and WebKit's events arrive through.
class GtkDisplay {
public:
    GtkDisplay() = delete;
    // Whether a display could be opened; false without one (no DISPLAY, or it refuses us).
    static bool open();
};

}  // namespace ui
