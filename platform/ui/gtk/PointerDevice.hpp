#pragma once

#include <functional>

#include "platform/ui/Geometry.hpp"

namespace ui {

class DesktopWindow;

// The X server's pointer, moved and clicked through its XTest extension, so that what it does
// takes the path a mouse's does: the server finds the window under the pointer, GTK delivers the
// event to the widget there. Points are the desktop window's screen points. The server sends the
// events on its own time: each call returns once the desktop window has handled what it caused
// (what the window hands on to the screens is then a task waiting on the main run loop), or
// false when that did not arrive within a generous limit, because something else lies over the
// point or the point is off the X screen.
class PointerDevice {
public:
    // Whether the display is an X server that takes XTest's events. Main thread.
    static bool available();

    // The window must outlive the device.
    explicit PointerDevice(DesktopWindow& window);
    ~PointerDevice();
    PointerDevice(const PointerDevice&) = delete;
    PointerDevice& operator=(const PointerDevice&) = delete;

    // Puts the pointer on location and presses button 1 there.
    bool press(Point location);
    // Moves the pointer to location; with the button down the move is a drag, and it returns once
    // the window has handled it. With the button up the screens ignore it, so nothing is waited.
    bool moveTo(Point location);
    // Moves to location and lets the button go.
    bool release(Point location);
    // Presses at from, moves there to to in steps equal steps, releasing at to; betweenSteps
    // (when given) runs before each move, to let the time a hand takes pass.
    bool drag(Point from, Point to, int steps, const std::function<void()>& betweenSteps = {});

    // Turns the wheel over location by notches, away from the person (the content scrolls down)
    // when positive, as the X server's buttons 5 and 4 turn it.
    bool wheel(Point location, int notches);

    bool isPressed() const { return pressed_; }

private:
    // Moves the X pointer; false when location is off the X screen.
    bool warp(Point location, bool& moved);

    DesktopWindow& window_;
    bool pressed_ = false;
};

}  // namespace ui
