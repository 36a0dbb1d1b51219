#pragma once

#include <functional>

#include "platform/ui/View.hpp"

namespace ui {

// Timing curves of view animations, with the platform's control points.
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
};

// View animations in block style. Inside `changes`, every animatable setter of a view (center,
// bounds and frame, alpha, transform, background colour) changes the model value at once and
// records a running animation from the value on screen to the new one; the view's presentation
// getters interpolate it on the main run loop's clock, so a test on the virtual clock can look at
// any moment of it.
//
// The completion runs as a run-loop task: with finished = true once delay + duration have passed
// (also when `changes` changed nothing), or with finished = false as soon as every animation of
// the block was interrupted. An animation is interrupted when its property is set again outside
// an animation block, when a later block animates the same property of the same view (that one
// starts from the value on screen), or by removeAll(). Blocks may nest; each keeps its own
// duration, delay, curve and completion.
class Animation {
public:
    using Completion = std::function<void(bool finished)>;

    // Durations and delays in seconds.
    static void animate(double duration, const std::function<void()>& changes,
                        Completion completion = {}, double delay = 0,
                        AnimationOptions options = {});

    // Stops every running animation of the view; the view shows its model values.
    static void removeAll(View& view);
    static bool isAnimating(const View& view) { return !view.runningAnimations().empty(); }
    // Whether any view's animation is still under way: what it shows moves with the clock, so a
    // display draws every frame until then.
    static bool isAnyRunning();
    // Whether setters called now are animated.
    static bool isInsideAnimationBlock();

    // The eased progress (0 to 1) of a curve at linear progress t.
    static double ease(AnimationCurve curve, double t);
};

}  // namespace ui
