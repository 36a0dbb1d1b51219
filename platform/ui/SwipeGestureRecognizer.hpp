/*
 * Declares a discrete swipe recogniser, configured by a set of allowed directions and a required
 * finger count. The first touch stores the start point and time, and the touch handlers in the
 * source file compare later positions against them.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/GestureRecognizer.hpp"

namespace ui {

// A discrete gesture: a quick stroke of at least kMinimumDistance points in one of the allowed
// directions, finished within kMaximumDuration.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    // The values are single bits, so several directions combine with |, for example Left | Right.
    enum Direction : unsigned { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };

    unsigned direction() const { return direction_; }
    // The value is stored as given. A value with no direction bits makes every stroke past the
    // hysteresis fail.
    void setDirection(unsigned direction) { direction_ = direction; }
    std::size_t numberOfTouchesRequired() const { return touchesRequired_; }
    // Zero is raised to one, so at least one finger is always required.
    void setNumberOfTouchesRequired(std::size_t n) { touchesRequired_ = n < 1 ? 1 : n; }

    static constexpr double kMinimumDistance = 50;
    // A stroke must reach kMinimumDistance and finish within kMaximumDuration of the first touch,
    // or it fails.
    static constexpr core::Duration kMaximumDuration = core::seconds(0.5);

protected:
    void touchesBegan(const std::vector<Touch>& touches, const Event& event) override;
    void touchesMoved(const std::vector<Touch>& touches, const Event& event) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;
    void touchesCancelled(const std::vector<Touch>& touches, const Event& event) override;
    void reset() override;

private:
    unsigned direction_ = Right;
    std::size_t touchesRequired_ = 1;
    // The screen location of the first touch. Every move measures its displacement from this
    // point.
    Point start_;
    // The default value means no start has been recorded yet, and touchesBegan tests for exactly
    // that.
    core::TimePoint startTime_;
};

}  // namespace ui
