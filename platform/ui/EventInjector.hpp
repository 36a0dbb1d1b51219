#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/EventDispatcher.hpp"
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/SwipeGestureRecognizer.hpp"

namespace ui {

class View;

// A finger and a keyboard's typing, handed to the screens through an EventDispatcher as a touch
// screen's input is. It carries the desktop window's real input: DesktopWindow turns its mouse
// presses, drags and releases into touches here, and the text its keys type goes through type()
// (an input method's text and the editing keys go to the text input itself). It also carries the
// runner's `type`, its taps and swipes where they do not go through the X server (headless),
// and the tests' input. Points are screen points.
// Taps and single touches take no time; drag() and swipe() spend their duration between their
// moves, advancing the main run loop's clock when it is virtual (running what falls due
// meanwhile) and running the loop until idle when it is real. Nothing else runs the loop.
class EventInjector {
public:
    EventInjector() = default;

    // Taps the middle of the visible part of view. Returns false, without tapping, when the view
    // is not in a window; otherwise taps and returns whether the touch landed on view or inside
    // it (something in front may take it).
    bool tap(const View& view);
    void tapAt(Point location);

    // One finger, step by step.
    void touchDown(Point location);
    void touchMove(Point location);
    void touchUp();
    void touchCancel();

    // Drags one finger through the points of path, spending duration on the whole path, with
    // stepsPerSegment moves between two points of it.
    void drag(const std::vector<Point>& path, core::Duration duration, int stepsPerSegment = 4);
    // A quick stroke of distance points from start in direction (0.1 seconds).
    void swipe(Point start, SwipeGestureRecognizer::Direction direction, double distance = 120);

    // Types text into the key window's first responder, one character at a time; "\n" is the
    // return key and "\b" deletes backwards. Typing stops when the first responder changes (a
    // return that ends editing). Returns false when nothing takes typed text.
    bool type(const std::string& text);
    // Presses an editing key (an arrow, Delete, Ctrl+A, Ctrl+V, ...) on the key window's first
    // responder, with Shift held when extendSelection. False when nothing takes typed text.
    bool pressEditingKey(EditingKey key, bool extendSelection = false);

    // The middle of view's visible part in screen points, if view is on screen.
    static std::optional<Point> screenLocationOf(const View& view);

    EventDispatcher& dispatcher() { return dispatcher_; }

private:
    void send(TouchPhase phase, Point location);
    void wait(core::Duration duration);

    EventDispatcher dispatcher_;
    std::uint64_t nextTouchId_ = 1;
    std::uint64_t currentTouch_ = 0;  // 0: no finger down
    Point current_;
};

}  // namespace ui
