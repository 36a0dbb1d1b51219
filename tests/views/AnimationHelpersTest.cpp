/*
 * Checks the CoreAnimationEffect helpers by applying each one to a single 40 x 60 view and
 * stepping a hand-driven run loop. At chosen moments it compares the view's model values (centre,
 * frame, transform) with its presentation values. The model value jumps to its end at once, while
 * the presentation value carries the motion. So a case reads the start straight after the call,
 * then a moment just before the end and one just after it. Cases in a loop share the fixture's
 * view, so each lets its animation finish before the next one begins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/View.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/CoreAnimationEffect.hpp"

namespace animation_helpers_test {

using ui::Point;
using ui::Rect;

// gtest builds a fresh fixture for every test, so each test starts with a new view and a clock of
// its own.
class AnimationHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The offsets in the cases below come from this frame: width 40, height 60.
        view_ = ui::create<ui::View>(Rect(100, 200, 40, 60));  // centre (120, 230)
    }
    // Animations here move only as far as this clock is moved, so nothing changes between two
    // calls.
    void advance(double seconds) { loop_->advance(core::seconds(seconds)); }

    testsupport::TestEnvironment env;
    // Declared after env, so env is already built when this pointer is taken from it.
    core::RunLoop* loop_ = &env.loop();
    std::shared_ptr<ui::View> view_;
};

// Every slide starts one view-size off towards its side and ends home after its duration.
TEST_F(AnimationHelpersTest, SlidesComeInFromTheirSideForTheirDuration) {
    using Effect = std::function<void(ui::View&)>;
    struct Case {
        const char* name;
        Effect effect;
        Point start;
        double duration;
    };
    // Each start is home shifted by one view size along the effect's axis: from the bottom 230 +
    // 60 = 290, from the top 230 - 60 = 170, from the left 120 - 40 = 80, from the right 120 + 40
    // = 160. The push and move cases reuse those points.
    const Case cases[] = {
        {"revealFromBottom", CoreAnimationEffect::animationRevealFromBottom, {120, 290}, 0.35},
        {"revealFromTop", CoreAnimationEffect::animationRevealFromTop, {120, 170}, 0.35},
        {"revealFromLeft", CoreAnimationEffect::animationRevealFromLeft, {80, 230}, 0.35},
        {"revealFromRight", CoreAnimationEffect::animationRevealFromRight, {160, 230}, 0.35},
        {"pushUp", CoreAnimationEffect::animationPushUp, {120, 170}, 0.35},
        {"pushDown", CoreAnimationEffect::animationPushDown, {120, 290}, 0.35},
        {"pushLeft", CoreAnimationEffect::animationPushLeft, {80, 230}, 0.35},
        {"pushRight", CoreAnimationEffect::animationPushRight, {160, 230}, 0.35},
        {"moveLeft", CoreAnimationEffect::animationMoveLeft, {80, 230}, 0.35},
        {"moveRight", CoreAnimationEffect::animationMoveRight, {160, 230}, 0.35},
        {"moveUp 1.2",
         [](ui::View& v) { CoreAnimationEffect::animationMoveUp(v, 1.2); },
         {120, 170},
         1.2},
        // The move down keeps its own 0.4 whatever it is given.
        {"moveDown 2",
         [](ui::View& v) { CoreAnimationEffect::animationMoveDown(v, 2); },
         {120, 290},
         0.4},
        {"show push fromRight",
         [](ui::View& v) {
             // Type, subtype and timing are picked by name. This case starts at the same point as
             // pushRight but runs for the 0.5 seconds it is given.
             CoreAnimationEffect::showAnimationType(v, "push", "fromRight", 0.5, "linear");
         },
         {160, 230},
         0.5},
    };
    const Point home{120, 230};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.effect(*view_);
        // The model centre is home as soon as the effect is called; only the presentation is
        // displaced.
        EXPECT_EQ(view_->center(), home);
        EXPECT_EQ(view_->presentationCenter(), c.start);
        // Stopping 0.01 short of the duration and then stepping 0.02 further pins the length to
        // within 0.01 either side.
        advance(c.duration - 0.01);
        EXPECT_NE(view_->presentationCenter(), home);
        advance(0.02);
        EXPECT_EQ(view_->presentationCenter(), home);
        // The finished animation must be removed, so the next case starts from rest.
        EXPECT_FALSE(ui::Animation::isAnimating(*view_));
    }
}

// This is a linear moveIn from the left over 1 second. At 0.25 seconds the centre has covered a
// quarter of the 40 points from 80, so it sits at 80 + 10 = 90.
TEST_F(AnimationHelpersTest, ShowAnimationTypeFollowsItsTimingFunction) {
    CoreAnimationEffect::showAnimationType(*view_, "moveIn", "fromLeft", 1, "linear");
    advance(0.25);
    EXPECT_NEAR(view_->presentationCenter().x, 90, 1e-6);
    // Runs the first animation well past its end, so the easeIn run starts from home.
    advance(1);

    CoreAnimationEffect::showAnimationType(*view_, "moveIn", "fromLeft", 1, "easeIn");
    advance(0.25);
    // Ease-in starts slowly, so at the same moment it has covered less than the linear 10 points.
    EXPECT_LT(view_->presentationCenter().x, 89);
}

TEST_F(AnimationHelpersTest, FadesComeUpToTheViewsOwnOpacity) {
    // An alpha of 0.8 rather than 1 shows that the fades end on the view's own value.
    view_->setAlpha(0.8);
    for (auto effect :
         {CoreAnimationEffect::animationEaseIn, CoreAnimationEffect::animationEaseOut}) {
        effect(*view_);
        EXPECT_EQ(view_->presentationAlpha(), 0);
        // Still between 0 and 0.8 at 0.2 seconds but exactly 0.8 by 0.4 seconds. So each fade
        // lasts longer than 0.2 and no longer than 0.4 seconds.
        advance(0.2);
        EXPECT_GT(view_->presentationAlpha(), 0);
        EXPECT_LT(view_->presentationAlpha(), 0.8);
        advance(0.2);
        EXPECT_DOUBLE_EQ(view_->presentationAlpha(), 0.8);
    }
    // Unknown types play as fades.
    CoreAnimationEffect::showAnimationType(*view_, "ripple", "", 0.3, "nonsense");
    // The fade starts from fully transparent, and its position is left alone: the centre stays
    // home.
    EXPECT_EQ(view_->presentationAlpha(), 0);
    EXPECT_EQ(view_->presentationCenter(), (Point{120, 230}));
    // 0.31 is just past the 0.3 passed in, so an unknown type still keeps the duration it is
    // given.
    advance(0.31);
    EXPECT_DOUBLE_EQ(view_->presentationAlpha(), 0.8);
}

// Each flip opens the view out from the side it names, each curl unrolls it from its edge; all
// end on the view's own transform.
TEST_F(AnimationHelpersTest, FlipsAndCurlsOpenOutFromTheSideTheyName) {
    struct Case {
        const char* name;
        void (*effect)(ui::View&);
        // On screen as the effect begins: a line along the named edge.
        Rect start;
        // The edges that stay put while the view opens.
        bool keepsLeft, keepsTop;
    };
    using E = CoreAnimationEffect;
    // Each start squashes the frame to zero along one axis on the named edge. flipFromLeft keeps x
    // 100 with width 0, and flipFromRigh sits at x 140 = 100 + 40. curlUp lies on the bottom edge
    // at y 260 = 200 + 60, and curlDown on the top edge at y 200.
    const Case cases[] = {
        {"flipFromLeft", E::animationFlipFromLeft, {100, 200, 0, 60}, true, true},
        {"flipFromRigh", E::animationFlipFromRigh, {140, 200, 0, 60}, false, true},
        {"curlUp", E::animationCurlUp, {100, 260, 40, 0}, true, false},
        {"curlDown", E::animationCurlDown, {100, 200, 40, 0}, true, true},
    };
    const Rect home(100, 200, 40, 60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.effect(*view_);
        // The model frame is already home; only the presentation frame is squashed.
        EXPECT_EQ(view_->frame(), home);
        const Rect start = view_->presentationFrame();
        EXPECT_NEAR(start.x(), c.start.x(), 1e-9);
        EXPECT_NEAR(start.y(), c.start.y(), 1e-9);
        EXPECT_NEAR(start.width(), c.start.width(), 1e-9);
        EXPECT_NEAR(start.height(), c.start.height(), 1e-9);
        // 0.175 is half of 0.35. By then the kept edges sit where the finished frame has them
        // (left 100 or right 140, top 200 or bottom 260). The area lies strictly between 0 and 40
        // x 60 = 2400.
        advance(0.175);
        const Rect half = view_->presentationFrame();
        EXPECT_NEAR(c.keepsLeft ? half.x() : half.maxX(), c.keepsLeft ? 100 : 140, 1e-9);
        EXPECT_NEAR(c.keepsTop ? half.y() : half.maxY(), c.keepsTop ? 200 : 260, 1e-9);
        EXPECT_GT(half.width() * half.height(), 0);
        EXPECT_LT(half.width() * half.height(), 40 * 60);
        // 0.175 + 0.18 = 0.355, just past the 0.35 end.
        advance(0.18);
        EXPECT_EQ(view_->presentationFrame(), home);
    }

    // A turned view opens out to its turn again.
    const auto turned = ui::Transform::rotation(0.5);
    // With a rotation of 0.5 set first, every effect must animate back to that turn rather than to
    // identity. The model transform keeps the turn throughout.
    view_->setTransform(turned);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.effect(*view_);
        EXPECT_EQ(view_->transform(), turned);
        EXPECT_NE(view_->presentationTransform(), turned);
        // 0.36 is past the 0.35 the effects take.
        advance(0.36);
        EXPECT_EQ(view_->presentationTransform(), turned);
    }
}

TEST_F(AnimationHelpersTest, RotateAndScaleShrinksThenGrowsBack) {
    CoreAnimationEffect::animationRotateAndScaleEffects(*view_);
    // After 0.35 seconds the view has shrunk to near zero: a is 0.001 within 1e-3.
    advance(0.35);
    EXPECT_NEAR(view_->presentationTransform().a, 0.001, 1e-3);
    // Partway through growing back, at 0.525, the scale lies between 0.1 and 0.9.
    advance(0.175);
    EXPECT_GT(view_->presentationTransform().a, 0.1);
    EXPECT_LT(view_->presentationTransform().a, 0.9);
    // By 0.725 the grow-back is over, and the presentation is back at unit scale.
    advance(0.2);
    EXPECT_EQ(view_->presentationTransform(), ui::Transform::scale(1, 1));
    EXPECT_FALSE(ui::Animation::isAnimating(*view_));
}

// Cut short halfway, it still grows back rather than staying a dot.
TEST_F(AnimationHelpersTest, RotateAndScaleGrowsBackWhenInterrupted) {
    CoreAnimationEffect::animationRotateAndScaleEffects(*view_);
    advance(0.1);
    // The second call comes 0.1 seconds in, while the view is still shrinking. After two more
    // seconds the model must hold unit scale, not a shrunken one.
    CoreAnimationEffect::animationRotateAndScaleEffects(*view_);
    advance(2);
    EXPECT_EQ(view_->transform(), ui::Transform::scale(1, 1));
}

// The view turns twice about its centre, flat in its plane, while shrinking to nothing, and turns
// back while growing again.
TEST_F(AnimationHelpersTest, DownUpSpinsTwiceWhileShrinkingAndBackWhileGrowing) {
    // A translation as home checks that the spin keeps the view's own offset: tx must stay 5 at
    // every step.
    const auto home = ui::Transform::translation(5, 0);
    view_->setTransform(home);
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    double turned = 0, mostTurned = 0, previous = 0, smallest = 1;
    // 170 steps of 1/240 s cover about 0.708 s, past the end of the run. Steps this small keep the
    // turn between two samples under half a turn, which the remainder below relies on.
    for (int step = 1; step <= 170; ++step) {
        advance(1.0 / 240);
        const ui::Transform t = view_->presentationTransform();
        SCOPED_TRACE(step);
        // A turn and a uniform scale: no squeeze, no mirror, no shift.
        ASSERT_NEAR(t.a, t.d, 1e-9);
        ASSERT_NEAR(t.b, -t.c, 1e-9);
        ASSERT_EQ(t.tx, 5);
        ASSERT_EQ(t.ty, 0);
        // hypot(a, b) recovers s.
        const double scale = std::hypot(t.a, t.b);
        smallest = std::min(smallest, scale);
        // Near zero scale, atan2 gives no meaningful angle, so those samples are left out of the
        // turn count.
        if (scale < 1e-6) continue;
        double angle = std::atan2(t.b, t.a);
        // remainder wraps the change into [-π, π]. Crossing the ±π seam then counts as a small
        // step rather than a jump of 2π.
        double delta = std::remainder(angle - previous, 2 * std::numbers::pi);
        previous = angle;
        turned += delta;
        mostTurned = std::max(mostTurned, turned);
    }
    EXPECT_LT(smallest, 0.01);
    // Two full turns make 4π; the 0.3 slack allows for the sampling.
    EXPECT_NEAR(mostTurned, 4 * std::numbers::pi, 0.3);
    // Turning back exactly as far as it went leaves the net turn at 0.
    EXPECT_NEAR(turned, 0, 1e-6);
    EXPECT_EQ(view_->presentationTransform(), home);
    EXPECT_EQ(view_->transform(), home);
    EXPECT_FALSE(ui::Animation::isAnimating(*view_));
}

TEST_F(AnimationHelpersTest, DownUpReturnsToTheViewsTransformEvenWhenCalledAgain) {
    const auto home = ui::Transform::translation(5, 0);
    view_->setTransform(home);
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    // At 0.2 seconds the view is partway down, with a scale between 0 and 1.
    advance(0.2);
    EXPECT_GT(std::hypot(view_->presentationTransform().a, view_->presentationTransform().b), 0);
    EXPECT_LT(std::hypot(view_->presentationTransform().a, view_->presentationTransform().b), 1);
    // Called again while running: ignored, and the first run brings the view back on time.
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    // 0.2 + 0.15 = 0.35 is the bottom of the shrink, with scale 0. Reaching it on time shows the
    // second call did not restart the run.
    advance(0.15);
    EXPECT_NEAR(view_->presentationTransform().a, 0, 1e-6);
    EXPECT_NEAR(view_->presentationTransform().d, 0, 1e-6);
    // By 0.71 seconds the grow-back has ended.
    advance(0.36);
    EXPECT_EQ(view_->presentationTransform(), home);
    EXPECT_FALSE(ui::Animation::isAnimating(*view_));

    // Called again while growing back, then again once done: it ends where the view belongs.
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    advance(0.5);
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    advance(0.5);
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    advance(2);
    EXPECT_EQ(view_->transform(), home);
    EXPECT_EQ(view_->presentationTransform(), home);
}

// Setting the transform outside an animation takes the view over: the spin stops there.
TEST_F(AnimationHelpersTest, DownUpStopsWhenTheTransformIsSetMeanwhile) {
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    advance(0.1);
    const auto placed = ui::Transform::scale(2, 2);
    // Set 0.1 seconds into the spin, this scale overrides it. A second later the model and the
    // presentation both hold it.
    view_->setTransform(placed);
    advance(1);
    EXPECT_EQ(view_->transform(), placed);
    EXPECT_EQ(view_->presentationTransform(), placed);
    // And a new call starts afresh from there.
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    advance(0.2);
    EXPECT_NE(view_->presentationTransform(), placed);
    advance(1);
    EXPECT_EQ(view_->presentationTransform(), placed);
}

}  // namespace animation_helpers_test
