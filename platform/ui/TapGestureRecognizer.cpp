/*
 * Recognises a tap by remembering where each finger landed and failing the gesture when any finger
 * strays more than kAllowableMovement from that point, when more fingers touch during one tap than
 * required, or when touches are cancelled. A tap counts once its last finger lifts. After
 * tapsRequired_ taps the state becomes Ended. Otherwise a one-shot timer fails the gesture unless
 * the next tap starts within kTapInterval. reset clears the counters, start points and timer
 * before the base reset.
 */
#include "platform/ui/TapGestureRecognizer.hpp"

#include <algorithm>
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

void TapGestureRecognizer::touchesBegan(const std::vector<Touch>& touches, const Event&) {
    // A new finger landing stops the pending timer, so the timer only fails the gesture when no
    // next tap begins in time.
    nextTapTimer_.stop();
    for (const Touch& touch : touches) starts_.emplace_back(touch.id, screenLocation(touch));
    fingersInTap_ = std::max(fingersInTap_, numberOfTouches());
    if (fingersInTap_ > static_cast<std::size_t>(touchesRequired_)) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const std::vector<Touch>& touches, const Event&) {
    for (const Touch& touch : touches) {
        auto it = std::find_if(starts_.begin(), starts_.end(),
                               [&](const auto& s) { return s.first == touch.id; });
        if (it == starts_.end()) continue;
        if (length(minus(screenLocation(touch), it->second)) > kAllowableMovement) {
            setState(State::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    // Movement carried by the lifting event is checked first, so a finger that slid before lifting
    // fails the tap.
    touchesMoved(touches, event);
    if (state() != State::Possible) return;
    // The tap is complete only when its last finger lifts.
    if (numberOfTouches() > touches.size()) return;
    if (fingersInTap_ != static_cast<std::size_t>(touchesRequired_)) {
        setState(State::Failed);
        return;
    }
    ++tapsDone_;
    fingersInTap_ = 0;
    starts_.clear();
    if (tapsDone_ >= tapsRequired_) {
        setState(State::Ended);
        return;
    }
    nextTapTimer_.startOnce(kTapInterval, [this] { setState(State::Failed); });
}

void TapGestureRecognizer::touchesCancelled(const std::vector<Touch>&, const Event&) {
    setState(State::Failed);
}

void TapGestureRecognizer::reset() {
    tapsDone_ = 0;
    fingersInTap_ = 0;
    starts_.clear();
    nextTapTimer_.stop();
    GestureRecognizer::reset();
}

}  // namespace ui
