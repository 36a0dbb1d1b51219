/*
 * Drives the dispatcher as one finger and a keyboard would. touchDown, touchMove, touchUp and
 * touchCancel keep a single finger's id in currentTouch_, where 0 means no finger, and remember
 * its last location. send() hands each change to the owned dispatcher as a batch of one report.
 * tap and tapAt press and lift with no time between. drag moves the finger along its path and
 * calls wait() before each move. type and pressEditingKey act only when the key window's first
 * responder is a KeyInput.
 */
#include "platform/ui/EventInjector.hpp"

#include <algorithm>

#include "platform/core/Utf8.hpp"
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

// Clips the view's screen rectangle to its window's screen rectangle. For example, a view spanning
// x −40…60 in a window spanning 0…320 is aimed at x 30, the middle of 0…60.
std::optional<Point> EventInjector::screenLocationOf(const View& view) {
    std::shared_ptr<Window> window = view.window();
    if (!window) return std::nullopt;
    // Aim at the part of the view that the window shows, so that a view half off screen is
    // still tapped where a finger could reach it.
    Rect visible = view.convertRectTo(view.bounds(), nullptr);
    Rect screen = window->convertRectTo(window->bounds(), nullptr);
    double left = std::max(visible.x(), screen.x());
    double right = std::min(visible.maxX(), screen.maxX());
    double top = std::max(visible.y(), screen.y());
    double bottom = std::min(visible.maxY(), screen.maxY());
    if (right > left && bottom > top) return Point{(left + right) / 2, (top + bottom) / 2};
    // The view lies wholly outside its window, or the overlap has no area, so the middle of the
    // whole view is used.
    return visible.center();
}

bool EventInjector::tap(const View& view) {
    std::optional<Point> location = screenLocationOf(view);
    if (!location) return false;
    // Which view the finger lands on, as the dispatcher will find it.
    bool landed = false;
    std::vector<std::shared_ptr<Window>> windows = Window::windows();
    // Windows are searched from the end of the list. The first one whose hit test returns a view
    // decides, and later windows are not asked.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        ViewPtr hit = (*it)->hitTest((*it)->convertPointFrom(*location, nullptr), nullptr);
        if (!hit) continue;
        landed = hit->isDescendantOf(view);
        break;
    }
    // The tap is made even when something else lies in front of the view; only the result reports
    // it.
    tapAt(*location);
    return landed;
}

void EventInjector::tapAt(Point location) {
    touchDown(location);
    touchUp();
}

void EventInjector::touchDown(Point location) {
    // A finger still down is cancelled first, so only one touch exists at a time. Each press takes
    // a fresh id because the dispatcher ignores a Began whose id is already down. Ids start at 1,
    // which keeps 0 free to mean no finger.
    if (currentTouch_ != 0) touchCancel();
    currentTouch_ = nextTouchId_++;
    send(TouchPhase::Began, location);
}

void EventInjector::touchMove(Point location) {
    if (currentTouch_ == 0) return;
    send(TouchPhase::Moved, location);
}

void EventInjector::touchUp() {
    if (currentTouch_ == 0) return;
    // Ends at the last location sent, because lifting reports a position and no new one is given.
    send(TouchPhase::Ended, current_);
    currentTouch_ = 0;
}

void EventInjector::touchCancel() {
    if (currentTouch_ == 0) return;
    send(TouchPhase::Cancelled, current_);
    currentTouch_ = 0;
}

void EventInjector::send(TouchPhase phase, Point location) {
    current_ = location;
    // Every report has a tap count of 1.
    dispatcher_.dispatch({{currentTouch_, phase, location, 1}});
}

void EventInjector::wait(core::Duration duration) {
    core::RunLoop& loop = core::RunLoop::main();
    if (loop.isVirtual()) {
        loop.advance(duration);
    } else {
        // On a real clock the duration is not slept; the loop only runs until it is idle.
        loop.runUntilIdle();
    }
}

void EventInjector::drag(const std::vector<Point>& path, core::Duration duration,
                         int stepsPerSegment) {
    if (path.empty()) return;
    // A count below 1 becomes 1, so each segment makes at least one move.
    stepsPerSegment = std::max(1, stepsPerSegment);
    std::size_t moves = (path.size() - 1) * static_cast<std::size_t>(stepsPerSegment);
    // For example, 3 points with 4 steps each give 8 moves; over 0.8 s that is one move every 0.1
    // s. A one-point path makes no moves, so it becomes a plain press and lift.
    core::Duration step = moves > 0 ? duration / static_cast<long>(moves) : core::Duration{};
    touchDown(path.front());
    for (std::size_t i = 1; i < path.size(); ++i) {
        Point a = path[i - 1];
        Point b = path[i];
        for (int s = 1; s <= stepsPerSegment; ++s) {
            // The first move comes one step after a, and the last lands exactly on b.
            double t = static_cast<double>(s) / stepsPerSegment;
            wait(step);
            touchMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    touchUp();
}

void EventInjector::swipe(Point start, SwipeGestureRecognizer::Direction direction,
                          double distance) {
    Point end = start;
    switch (direction) {
        case SwipeGestureRecognizer::Right:
            end.x += distance;
            break;
        case SwipeGestureRecognizer::Left:
            end.x -= distance;
            break;
        case SwipeGestureRecognizer::Up:
            // y grows downwards, so Up subtracts from it.
            end.y -= distance;
            break;
        case SwipeGestureRecognizer::Down:
            end.y += distance;
            break;
    }
    // One segment of 5 moves over 0.1 s. At the default distance of 120 this means 24 points every
    // 0.02 s.
    drag({start, end}, core::seconds(0.1), 5);
}

bool EventInjector::type(const std::string& text) {
    std::shared_ptr<Window> window = Window::keyWindow();
    if (!window) return false;
    ViewPtr responder = window->firstResponder();
    auto* input = dynamic_cast<KeyInput*>(responder.get());
    if (!input) return false;
    // One character (code point) at a time, as a keyboard sends them.
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t begin = pos;
        // next advances pos past one code point, so piece holds that character's bytes whatever
        // their length.
        core::utf8::next(text, pos);
        std::string_view piece(text.data() + begin, pos - begin);
        if (piece == "\b") {
            input->deleteBackward();
        } else {
            input->insertText(piece);
        }
        // Typing may end editing (the return key): later characters go nowhere.
        if (window->firstResponder() != responder) break;
    }
    return true;
}

bool EventInjector::pressEditingKey(EditingKey key, bool extendSelection) {
    std::shared_ptr<Window> window = Window::keyWindow();
    if (!window) return false;
    ViewPtr responder = window->firstResponder();
    auto* input = dynamic_cast<KeyInput*>(responder.get());
    if (!input) return false;
    input->pressEditingKey(key, extendSelection);
    return true;
}

}  // namespace ui
