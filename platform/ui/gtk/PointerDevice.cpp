#include "platform/ui/gtk/PointerDevice.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/gtk/DesktopWindow.hpp"
#include "platform/ui/gtk/GtkDisplay.hpp"

// Last: Xlib defines macros (None, Status) that the view layer's own names would collide with.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace ui {

namespace {

// How long an event may take from the X server to the window's handler. A local server delivers
// in milliseconds, a drag's motion on the next frame; running out means it went elsewhere.
constexpr guint kDeliveryLimitMs = 2000;

constexpr unsigned kButton = 1;

Display* xDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return GDK_DISPLAY_XDISPLAY(display);
}

}  // namespace

bool PointerDevice::available() {
    if (!GtkDisplay::open()) return false;
    Display* display = xDisplay();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return display && XTestQueryExtension(display, &event, &error, &major, &minor);
}

PointerDevice::PointerDevice(DesktopWindow& window) : window_(window) {}

PointerDevice::~PointerDevice() {
    // A button left down would hold the server's pointer grabbed for whatever comes next.
    if (!pressed_) return;
    if (Display* display = xDisplay()) {
        XTestFakeButtonEvent(display, kButton, False, CurrentTime);
        XSync(display, False);
    }
}

bool PointerDevice::warp(Point location, bool& moved) {
    moved = false;
    Display* display = xDisplay();
    GtkWidget* area = window_.drawingArea();
    GtkWidget* top = gtk_widget_get_toplevel(area);
    GdkWindow* topWindow = gtk_widget_get_window(top);
    if (!display || !topWindow) return false;
    // The server counts in pixels from its root window's corner; GTK counts in its own units, a
    // scale factor's worth of pixels each.
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(topWindow, &originX, &originY);
    int inTopX = 0;
    int inTopY = 0;
    gtk_widget_translate_coordinates(area, top, 0, 0, &inTopX, &inTopY);
    const int scale = gtk_widget_get_scale_factor(area);
    const long x = std::lround((originX + inTopX + location.x) * scale);
    const long y = std::lround((originY + inTopY + location.y) * scale);
    const int screen = DefaultScreen(display);
    if (x < 0 || y < 0 || x >= DisplayWidth(display, screen) || y >= DisplayHeight(display, screen))
        return false;

    ::Window root = 0;
    ::Window child = 0;
    int rootX = -1;
    int rootY = -1;
    int winX = 0;
    int winY = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY,
                  &mask);
    // The server sends no motion for a move that stays on the same pixel.
    if (rootX == x && rootY == y) return true;
    XTestFakeMotionEvent(display, screen, static_cast<int>(x), static_cast<int>(y), CurrentTime);
    XSync(display, False);
    moved = true;
    return true;
}

bool PointerDevice::press(Point location) {
    bool moved = false;
    if (pressed_ || !warp(location, moved)) return false;
    const int before = window_.pointerEventsHandled().presses;
    XTestFakeButtonEvent(xDisplay(), kButton, True, CurrentTime);
    XSync(xDisplay(), False);
    pressed_ = true;
    // Events come in the order the server sent them: once the press is handled, the move before it
    // has been too.
    return GtkDisplay::handleEventsUntil(
        [&] { return window_.pointerEventsHandled().presses > before; }, kDeliveryLimitMs);
}

bool PointerDevice::moveTo(Point location) {
    const int before = window_.pointerEventsHandled().motions;
    bool moved = false;
    if (!warp(location, moved)) return false;
    if (!pressed_ || !moved) return true;
    return GtkDisplay::handleEventsUntil(
        [&] { return window_.pointerEventsHandled().motions > before; }, kDeliveryLimitMs);
}

bool PointerDevice::release(Point location) {
    if (!pressed_) return false;
    const bool movedThere = moveTo(location);
    const int before = window_.pointerEventsHandled().releases;
    XTestFakeButtonEvent(xDisplay(), kButton, False, CurrentTime);
    XSync(xDisplay(), False);
    pressed_ = false;
    const bool released = GtkDisplay::handleEventsUntil(
        [&] { return window_.pointerEventsHandled().releases > before; }, kDeliveryLimitMs);
    return movedThere && released;
}

bool PointerDevice::wheel(Point location, int notches) {
    bool moved = false;
    if (!warp(location, moved)) return false;
    const unsigned button = notches > 0 ? 5 : 4;
    const int before = window_.pointerEventsHandled().wheels;
    const int count = std::abs(notches);
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(xDisplay(), button, True, CurrentTime);
        XTestFakeButtonEvent(xDisplay(), button, False, CurrentTime);
    }
    XSync(xDisplay(), False);
    return GtkDisplay::handleEventsUntil(
        [&] { return window_.pointerEventsHandled().wheels >= before + count; }, kDeliveryLimitMs);
}

bool PointerDevice::drag(Point from, Point to, int steps,
                         const std::function<void()>& betweenSteps) {
    if (!press(from)) {
        if (pressed_) release(from);
        return false;
    }
    bool delivered = true;
    steps = std::max(1, steps);
    for (int i = 1; i < steps; ++i) {
        if (betweenSteps) betweenSteps();
        const double t = static_cast<double>(i) / steps;
        delivered =
            moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}) && delivered;
    }
    if (betweenSteps) betweenSteps();
    return release(to) && delivered;
}

}  // namespace ui
