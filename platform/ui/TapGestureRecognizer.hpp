#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/GestureRecognizer.hpp"

namespace ui {

// A discrete gesture: numberOfTapsRequired taps of numberOfTouchesRequired fingers that hardly
// move. Recognised when the last finger of the last tap lifts.
class TapGestureRecognizer : public GestureRecognizer {
public:
    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    // How far a finger may wander and still tap, in points.
    static constexpr double kAllowableMovement = 10;
    // How long to wait for the next tap of a multiple tap.
    static constexpr core::Duration kTapInterval = core::seconds(0.35);

protected:
    void touchesBegan(const std::vector<Touch>& touches, const Event& event) override;
    void touchesMoved(const std::vector<Touch>& touches, const Event& event) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;
    void touchesCancelled(const std::vector<Touch>& touches, const Event& event) override;
    void reset() override;

private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int tapsDone_ = 0;
    std::size_t fingersInTap_ = 0;
    std::vector<std::pair<std::uint64_t, Point>> starts_;  // screen points where fingers landed
    core::Timer nextTapTimer_;
};

}  // namespace ui
