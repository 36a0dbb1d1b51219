#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/GestureRecognizer.hpp"

namespace ui {

// A continuous gesture: fingers dragged more than kHysteresis points. Began, then Changed on
// every move, then Ended when the last finger lifts.
class PanGestureRecognizer : public GestureRecognizer {
public:
    std::size_t minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(std::size_t n) { minimumTouches_ = n < 1 ? 1 : n; }

    // How far the fingers have moved since the gesture began, in view's coordinates.
    Point translationInView(const View* view) const;
    // Makes the current translation read as translation from now on.
    void setTranslation(Point translation, const View* view);
    // Points per second, in view's coordinates, over the last moments of movement.
    Point velocityInView(const View* view) const;

    static constexpr double kHysteresis = 10;

protected:
    void touchesBegan(const std::vector<Touch>& touches, const Event& event) override;
    void touchesMoved(const std::vector<Touch>& touches, const Event& event) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;
    void touchesCancelled(const std::vector<Touch>& touches, const Event& event) override;
    void reset() override;

private:
    struct Sample {
        core::TimePoint time;
        Point location;  // screen points
    };
    void addSample(const Event& event);

    std::size_t minimumTouches_ = 1;
    Point start_;  // screen points; moves with setTranslation
    std::vector<Sample> samples_;
};

}  // namespace ui
