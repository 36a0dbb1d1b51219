/*
 * Follows a drag by keeping the screen point where it started and a short list of timed samples.
 * Movements past kHysteresis take the state from Possible to Began, and later moves report
 * Changed. Translation is measured from the start point, and velocity from the oldest to the
 * newest sample.
 */
#include "platform/ui/PanGestureRecognizer.hpp"

#include <chrono>
#include <cmath>

namespace ui {

namespace {

Point minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
double length(Point v) {
    return std::hypot(v.x, v.y);
}

}  // namespace

void PanGestureRecognizer::addSample(const Event& event) {
    samples_.push_back({event.timestamp, currentScreenLocation()});
    // Velocity looks at the last tenth of a second only.
    const core::Duration window = core::seconds(0.1);
    // At least two samples are kept. The oldest is dropped while the next one already lies a full
    // window before the newest. With samples at 0, 0.05, 0.12 and 0.2 s, only the one at 0 goes,
    // leaving a span of 0.15 s.
    while (samples_.size() > 2 && samples_.back().time - samples_[1].time >= window) {
        samples_.erase(samples_.begin());
    }
}

void PanGestureRecognizer::touchesBegan(const std::vector<Touch>&, const Event& event) {
    // Only the first touch of a gesture fixes the start point; fingers added later do not move it.
    if (state() == State::Possible && samples_.empty()) start_ = currentScreenLocation();
    addSample(event);
}

void PanGestureRecognizer::touchesMoved(const std::vector<Touch>&, const Event& event) {
    addSample(event);
    if (state() == State::Possible) {
        // Begins once enough fingers are down and the current point is at least 10 points from the
        // start.
        if (numberOfTouches() >= minimumTouches_ &&
            length(minus(currentScreenLocation(), start_)) >= kHysteresis) {
            setState(State::Began);
        }
    } else {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    addSample(event);
    // When fewer touches end than numberOfTouches() reports, fingers remain and the state is left
    // as it is.
    bool lastFinger = numberOfTouches() <= touches.size();
    if (!lastFinger) return;
    // A gesture that never passed the hysteresis fails instead of ending.
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

void PanGestureRecognizer::touchesCancelled(const std::vector<Touch>&, const Event&) {
    setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void PanGestureRecognizer::reset() {
    samples_.clear();
    start_ = {};
    GestureRecognizer::reset();
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorFromScreen(minus(currentScreenLocation(), start_), view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // Moves the start point so that translationInView returns translation right now. Passing (0,
    // 0) sets it to the current location.
    start_ = minus(currentScreenLocation(), vectorToScreen(translation, view));
}

// The result is the straight change between the oldest and newest samples divided by their time
// apart. For example, 30 points over 0.15 s gives 200 points per second.
Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (samples_.size() < 2) return {0, 0};
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    double dt = std::chrono::duration<double>(last.time - first.time).count();
    if (dt <= 0) return {0, 0};
    Point delta = minus(last.location, first.location);
    return vectorFromScreen({delta.x / dt, delta.y / dt}, view);
}

}  // namespace ui
