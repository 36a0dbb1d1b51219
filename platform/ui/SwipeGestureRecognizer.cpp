/*
 * Recognises a single quick stroke. The first touch records the start point and time. Every move
 * checks three things in turn: the elapsed time, the stroke's main direction against the allowed
 * set, and the distance. The gesture fails on the first check that does not pass and ends once the
 * stroke is long enough with the required number of touches down. reset() clears the start so the
 * next gesture records it again.
 */
#include "platform/ui/SwipeGestureRecognizer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/PanGestureRecognizer.hpp"

namespace ui {

namespace {

Point minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

}  // namespace

void SwipeGestureRecognizer::touchesBegan(const std::vector<Touch>&, const Event& event) {
    // The start is taken on the first touch, or on a later touch when none has been recorded yet;
    // further fingers do not move it.
    if (numberOfTouches() == 1 || startTime_ == core::TimePoint{}) {
        start_ = currentScreenLocation();
        startTime_ = event.timestamp;
    }
    if (numberOfTouches() > touchesRequired_) setState(State::Failed);
}

void SwipeGestureRecognizer::touchesMoved(const std::vector<Touch>&, const Event& event) {
    // The time limit counts from the first touch, so a slow stroke fails even before it has a
    // direction.
    if (event.timestamp - startTime_ > kMaximumDuration) {
        setState(State::Failed);
        return;
    }
    Point d = minus(currentScreenLocation(), start_);
    double ax = std::abs(d.x), ay = std::abs(d.y);
    // Below the hysteresis a stroke has no direction yet.
    if (std::max(ax, ay) < PanGestureRecognizer::kHysteresis) return;
    // A tie between the axes goes to the horizontal. For example d = (60, -20) gives Right, while
    // d = (-10, 55) gives Down.
    unsigned stroke = ax >= ay ? (d.x > 0 ? Right : Left) : (d.y > 0 ? Down : Up);
    // direction_ is a bit set, so a stroke fails when its single bit is not among the allowed
    // ones.
    if (!(direction_ & stroke)) {
        setState(State::Failed);
        return;
    }
    // With a 50-point minimum, d = (60, -20) ends the gesture at once, provided exactly
    // touchesRequired_ fingers are down.
    if (std::max(ax, ay) >= kMinimumDistance && numberOfTouches() == touchesRequired_) {
        setState(State::Ended);
    }
}

void SwipeGestureRecognizer::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    // The lift position counts as a last move, so a stroke that reaches the distance only at
    // lift-off still ends the gesture.
    touchesMoved(touches, event);
    // The gesture still fails if it is undecided when the ending touches are at least as many as
    // numberOfTouches().
    if (state() == State::Possible && numberOfTouches() <= touches.size()) {
        setState(State::Failed);
    }
}

void SwipeGestureRecognizer::touchesCancelled(const std::vector<Touch>&, const Event&) {
    setState(State::Failed);
}

void SwipeGestureRecognizer::reset() {
    start_ = {};
    startTime_ = {};
    GestureRecognizer::reset();
}

}  // namespace ui
