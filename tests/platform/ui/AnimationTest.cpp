/*
 * Tests ui::Animation on a run loop whose clock the test moves by hand. An animate block changes a
 * view's model values at once, while the presentation values move from the old value to the new
 * one over the duration, shaped by a curve. A completion reports true when its block's animations
 * run to their end, and false when any of them is interrupted. Completions run as run-loop tasks,
 * not inside the call that ends them. The fixture holds one 100x100 view at the origin and a
 * helper that turns a completion into an optional flag.
 */
#include "platform/ui/Animation.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace animation_test {

using ui::Animation;
using ui::AnimationCurve;
using ui::Rect;
using ui::View;

class AnimationTest : public ::testing::Test {
protected:
    void advance(double s) { loop_->advance(core::seconds(s)); }
    // A completion that records its flag.
    Animation::Completion record(std::optional<bool>& into) {
        // into is captured by reference, so the optional must outlive the animation. Each test
        // declares it before animating.
        return [&into](bool finished) { into = finished; };
    }

    testsupport::TestEnvironment env;
    core::RunLoop* loop_ = &env.loop();
    std::shared_ptr<View> view_ = ui::create<View>(Rect(0, 0, 100, 100));
};

// A linear 1-second move of x from 0 to 100 shows x=25 at 0.25 s. At 0.75 s x is 75, so the
// presented centre is 75+50=125. The completion reports true exactly at 1 s, and the view is then
// no longer animating.
TEST_F(AnimationTest, ModelChangesAtOnceAndPresentationFollowsTheClock) {
    std::optional<bool> finished;
    Animation::animate(1.0, [&] { view_->setFrame(Rect(100, 0, 100, 100)); }, record(finished), 0,
                       {AnimationCurve::Linear});
    EXPECT_EQ(view_->frame(), Rect(100, 0, 100, 100));
    EXPECT_EQ(view_->presentationFrame(), Rect(0, 0, 100, 100));
    EXPECT_TRUE(Animation::isAnimating(*view_));

    advance(0.25);
    EXPECT_DOUBLE_EQ(view_->presentationFrame().x(), 25);
    advance(0.5);
    EXPECT_DOUBLE_EQ(view_->presentationCenter().x, 125);
    EXPECT_FALSE(finished.has_value());

    advance(0.25);
    EXPECT_EQ(finished, true);
    EXPECT_EQ(view_->presentationFrame(), Rect(100, 0, 100, 100));
    EXPECT_FALSE(Animation::isAnimating(*view_));
}

// Checks each curve at 0.25 and 0.5, and that every curve starts at 0 and ends at 1. EaseOut
// mirrors EaseIn: EaseOut(0.5) = 1 - EaseIn(0.5) = 0.6846. An animate call with no curve behaves
// as EaseInOut, so a fade from 1 to 0 shows 1 - 0.1291 at 0.25 s.
TEST_F(AnimationTest, CurvesEaseWithThePlatformsControlPoints) {
    struct Case {
        AnimationCurve curve;
        double at25, at50;
    };
    // Values of the cubic Béziers (0.42,0,0.58,1), (0.42,0,1,1) and (0,0,0.58,1).
    const Case cases[] = {
        {AnimationCurve::Linear, 0.25, 0.5},
        {AnimationCurve::EaseInOut, 0.1291, 0.5},
        {AnimationCurve::EaseIn, 0.0934, 0.3154},
        {AnimationCurve::EaseOut, 0.3781, 0.6846},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Animation::ease(c.curve, 0.25), c.at25, 1e-3);
        EXPECT_NEAR(Animation::ease(c.curve, 0.5), c.at50, 1e-3);
        EXPECT_DOUBLE_EQ(Animation::ease(c.curve, 0), 0);
        EXPECT_NEAR(Animation::ease(c.curve, 1), 1, 1e-9);
    }
    // The default curve shapes the presentation.
    Animation::animate(1.0, [&] { view_->setAlpha(0); });
    advance(0.25);
    EXPECT_NEAR(view_->presentationAlpha(), 1 - 0.1291, 1e-3);
}

TEST_F(AnimationTest, EmptyBlockStillCompletesAfterItsDurationAndDelay) {
    std::optional<bool> finished;
    Animation::animate(
        0.75, [] {}, record(finished), 0.25);
    advance(0.5);
    loop_->runUntilIdle();
    EXPECT_FALSE(finished.has_value());
    advance(0.5);
    EXPECT_EQ(finished, true);
}

TEST_F(AnimationTest, DelayHoldsTheStartValue) {
    std::optional<bool> finished;
    Animation::animate(1.0, [&] { view_->setAlpha(0); }, record(finished), 0.5,
                       {AnimationCurve::Linear});
    // The model alpha is 0 at once, while the presentation holds 1 through the 0.5 s delay. It is
    // halfway, 0.5, at 1.0 s, and the completion comes at 1.5 s.
    EXPECT_EQ(view_->alpha(), 0);
    advance(0.5);
    EXPECT_DOUBLE_EQ(view_->presentationAlpha(), 1);
    advance(0.5);
    EXPECT_DOUBLE_EQ(view_->presentationAlpha(), 0.5);
    advance(0.5);
    EXPECT_EQ(finished, true);
}

// Each way of interrupting ends the completion early with finished = false.
TEST_F(AnimationTest, InterruptionCompletesWithFinishedFalse) {
    struct Case {
        std::string name;
        std::function<void(View&)> interrupt;
        double presentedAfter;  // presentation alpha right after the interruption
    };
    // Halfway through a linear fade from 1 to 0, the view shows 0.5. Setting the value outside a
    // block jumps straight to the new value. removeAll shows the model value 0. A new animation
    // starts from the presented 0.5. In every case the completion is only queued, and running past
    // the old end time leaves it false.
    const Case cases[] = {
        {"set outside an animation", [](View& v) { v.setAlpha(0.25); }, 0.25},
        {"removed", [](View& v) { Animation::removeAll(v); }, 0},
        // A new animation starts where the old one was on screen (halfway: 0.5).
        {"animated again", [](View& v) { Animation::animate(1.0, [&] { v.setAlpha(1); }); }, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = ui::create<View>(Rect(0, 0, 10, 10));
        std::optional<bool> finished;
        Animation::animate(1.0, [&] { view->setAlpha(0); }, record(finished), 0,
                           {AnimationCurve::Linear});
        advance(0.5);
        c.interrupt(*view);
        EXPECT_DOUBLE_EQ(view->presentationAlpha(), c.presentedAfter);
        EXPECT_FALSE(finished.has_value());  // completions run as tasks
        loop_->runUntilIdle();
        EXPECT_EQ(finished, false);
        advance(2);
        EXPECT_EQ(finished, false);
        EXPECT_FALSE(Animation::isAnimating(*view));
    }
}

// Interrupting only the alpha does not end the block early. Its completion waits for the
// transform, which is still running, and at 1 s reports false because one of the block's
// animations was cut short.
TEST_F(AnimationTest, BlockWithOneInterruptedAnimationEndsOnTimeUnfinished) {
    auto other = ui::create<View>(Rect(0, 0, 10, 10));
    std::optional<bool> finished;
    Animation::animate(
        1.0,
        [&] {
            view_->setAlpha(0);
            other->setTransform(ui::Transform::scale(2, 2));
        },
        record(finished));
    advance(0.5);
    view_->setAlpha(1);
    loop_->runUntilIdle();
    EXPECT_FALSE(finished.has_value());  // the transform still runs
    EXPECT_TRUE(Animation::isAnimating(*other));
    advance(0.5);
    EXPECT_EQ(finished, false);
    EXPECT_EQ(other->presentationTransform(), ui::Transform::scale(2, 2));
}

// Two sets of one property in one block merge into a single animation from the original 1 to the
// last value, 0. At 0.5 s on the linear curve the presented alpha is therefore 0.5, not 0.75.
TEST_F(AnimationTest, SettingTwiceInOneBlockIsOneAnimationToTheLastValue) {
    std::optional<bool> finished;
    Animation::animate(1.0,
                       [&] {
                           view_->setAlpha(0.5);
                           view_->setAlpha(0);
                       },
                       record(finished), 0, {AnimationCurve::Linear});
    EXPECT_EQ(view_->runningAnimations().size(), 1u);
    advance(0.5);
    EXPECT_DOUBLE_EQ(view_->presentationAlpha(), 0.5);
    advance(0.5);
    EXPECT_EQ(finished, true);
}

// The outer 2-second block moves the centre's x from 50 to 150 linearly, while the inner
// 0.5-second fade keeps its own clock. At 0.25 s the alpha is halfway and x is 50+100×0.125. The
// inner block completes at 0.5 s and the outer one at 2 s. isInsideAnimationBlock is true inside
// the block and false once animate returns.
TEST_F(AnimationTest, NestedBlocksKeepTheirOwnTimes) {
    std::optional<bool> outer, inner;
    Animation::animate(2.0,
                       [&] {
                           view_->setCenter({150, 50});
                           Animation::animate(0.5, [&] { view_->setAlpha(0); }, record(inner), 0,
                                              {AnimationCurve::Linear});
                           EXPECT_TRUE(Animation::isInsideAnimationBlock());
                       },
                       record(outer), 0, {AnimationCurve::Linear});
    EXPECT_FALSE(Animation::isInsideAnimationBlock());
    advance(0.25);
    EXPECT_DOUBLE_EQ(view_->presentationAlpha(), 0.5);
    EXPECT_DOUBLE_EQ(view_->presentationCenter().x, 50 + 100 * 0.125);
    advance(0.25);
    EXPECT_EQ(inner, true);
    EXPECT_FALSE(outer.has_value());
    advance(1.5);
    EXPECT_EQ(outer, true);
}

// Halfway through a linear animation, scale goes from 1 to 2 on its way to 3, and black turns to
// half white. The frame is derived from the transform about the centre (50,50). The presented
// frame, 200 wide, starts at -50; the model frame, 300 wide, starts at -100.
TEST_F(AnimationTest, TransformAndBackgroundColourInterpolate) {
    view_->setBackgroundColor(ui::Color::black());
    Animation::animate(1.0,
                       [&] {
                           view_->setTransform(ui::Transform::scale(3, 3));
                           view_->setBackgroundColor(ui::Color::whiteColor());
                       },
                       {}, 0, {AnimationCurve::Linear});
    advance(0.5);
    EXPECT_EQ(view_->presentationTransform(), ui::Transform::scale(2, 2));
    EXPECT_EQ(view_->presentationBackgroundColor(), ui::Color::white(0.5));
    // The frame on screen grows about the center.
    EXPECT_EQ(view_->presentationFrame(), Rect(-50, -50, 200, 200));
    EXPECT_EQ(view_->frame(), Rect(-100, -100, 300, 300));
}

TEST_F(AnimationTest, ZeroDurationChangesAtOnceAndCompletesAsATask) {
    std::optional<bool> finished;
    // A zero duration sets the presentation at once and leaves no running animation, but the
    // completion still waits for the loop to run it.
    Animation::animate(
        0, [&] { view_->setAlpha(0); }, record(finished));
    EXPECT_FALSE(Animation::isAnimating(*view_));
    EXPECT_EQ(view_->presentationAlpha(), 0);
    EXPECT_FALSE(finished.has_value());
    loop_->runUntilIdle();
    EXPECT_EQ(finished, true);
}

TEST_F(AnimationTest, ViewReleasedDuringAnAnimationStillCompletes) {
    std::optional<bool> finished;
    auto doomed = ui::create<View>(Rect(0, 0, 10, 10));
    // The test drops its only pointer to the view mid-animation. The completion still runs at the
    // 1-second mark, reporting true.
    Animation::animate(
        1.0, [&] { doomed->setAlpha(0); }, record(finished));
    doomed.reset();
    advance(1);
    EXPECT_EQ(finished, true);
}

}  // namespace animation_test
