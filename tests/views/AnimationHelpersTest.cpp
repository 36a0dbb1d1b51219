#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/View.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/CoreAnimationEffect.hpp"

namespace {

using ui::Point;
using ui::Rect;

class AnimationHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        view_ = ui::create<ui::View>(Rect(100, 200, 40, 60));  // centre (120, 230)
    }
    void advance(double seconds) { loop_->advance(core::seconds(seconds)); }

    testsupport::TestEnvironment env;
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
             CoreAnimationEffect::showAnimationType(v, "push", "fromRight", 0.5, "linear");
         },
         {160, 230},
         0.5},
    };
    const Point home{120, 230};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.effect(*view_);
        EXPECT_EQ(view_->center(), home);
        EXPECT_EQ(view_->presentationCenter(), c.start);
        advance(c.duration - 0.01);
        EXPECT_NE(view_->presentationCenter(), home);
        advance(0.02);
        EXPECT_EQ(view_->presentationCenter(), home);
        EXPECT_FALSE(ui::Animation::isAnimating(*view_));
    }
}

TEST_F(AnimationHelpersTest, ShowAnimationTypeFollowsItsTimingFunction) {
    CoreAnimationEffect::showAnimationType(*view_, "moveIn", "fromLeft", 1, "linear");
    advance(0.25);
    EXPECT_NEAR(view_->presentationCenter().x, 90, 1e-6);
    advance(1);

    CoreAnimationEffect::showAnimationType(*view_, "moveIn", "fromLeft", 1, "easeIn");
    advance(0.25);
    EXPECT_LT(view_->presentationCenter().x, 89);
}

TEST_F(AnimationHelpersTest, FadesComeUpToTheViewsOwnOpacity) {
    view_->setAlpha(0.8);
    for (auto effect :
         {CoreAnimationEffect::animationEaseIn, CoreAnimationEffect::animationEaseOut}) {
        effect(*view_);
        EXPECT_EQ(view_->presentationAlpha(), 0);
        advance(0.2);
        EXPECT_GT(view_->presentationAlpha(), 0);
        EXPECT_LT(view_->presentationAlpha(), 0.8);
        advance(0.2);
        EXPECT_DOUBLE_EQ(view_->presentationAlpha(), 0.8);
    }
    // Unknown types play as fades.
    CoreAnimationEffect::showAnimationType(*view_, "ripple", "", 0.3, "nonsense");
    EXPECT_EQ(view_->presentationAlpha(), 0);
    EXPECT_EQ(view_->presentationCenter(), (Point{120, 230}));
    advance(0.31);
    EXPECT_DOUBLE_EQ(view_->presentationAlpha(), 0.8);
}

TEST_F(AnimationHelpersTest, FlipsAndCurlsOpenOutToTheViewsTransform) {
    const auto home = ui::Transform::rotation(0.5);
    view_->setTransform(home);
    struct Case {
        void (*effect)(ui::View&);
        bool horizontal;
    };
    const Case cases[] = {{CoreAnimationEffect::animationFlipFromLeft, true},
                          {CoreAnimationEffect::animationFlipFromRigh, true},
                          {CoreAnimationEffect::animationCurlUp, false},
                          {CoreAnimationEffect::animationCurlDown, false}};
    for (const auto& c : cases) {
        c.effect(*view_);
        EXPECT_EQ(view_->transform(), home);
        auto squeezed = c.horizontal ? home.scaled(0, 1) : home.scaled(1, 0);
        EXPECT_EQ(view_->presentationTransform(), squeezed);
        advance(0.34);
        EXPECT_NE(view_->presentationTransform(), home);
        advance(0.02);
        EXPECT_EQ(view_->presentationTransform(), home);
    }
}

TEST_F(AnimationHelpersTest, RotateAndScaleShrinksThenGrowsBack) {
    CoreAnimationEffect::animationRotateAndScaleEffects(*view_);
    advance(0.35);
    EXPECT_NEAR(view_->presentationTransform().a, 0.001, 1e-3);
    advance(0.175);
    EXPECT_GT(view_->presentationTransform().a, 0.1);
    EXPECT_LT(view_->presentationTransform().a, 0.9);
    advance(0.2);
    EXPECT_EQ(view_->presentationTransform(), ui::Transform::scale(1, 1));
    EXPECT_FALSE(ui::Animation::isAnimating(*view_));
}

// Cut short halfway, it still grows back rather than staying a dot.
TEST_F(AnimationHelpersTest, RotateAndScaleGrowsBackWhenInterrupted) {
    CoreAnimationEffect::animationRotateAndScaleEffects(*view_);
    advance(0.1);
    CoreAnimationEffect::animationRotateAndScaleEffects(*view_);
    advance(2);
    EXPECT_EQ(view_->transform(), ui::Transform::scale(1, 1));
}

TEST_F(AnimationHelpersTest, DownUpReturnsToTheViewsTransformEvenWhenCalledAgain) {
    const auto home = ui::Transform::translation(5, 0);
    view_->setTransform(home);
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    advance(0.2);
    EXPECT_GT(view_->presentationTransform().a, 0);
    EXPECT_LT(view_->presentationTransform().a, 1);
    // Called again while shrinking: ignored, and the first run brings the view back on time.
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    advance(0.15);
    EXPECT_EQ(view_->presentationTransform().a, 0);
    EXPECT_EQ(view_->presentationTransform().d, 0);
    advance(0.36);
    EXPECT_EQ(view_->presentationTransform(), home);
    EXPECT_FALSE(ui::Animation::isAnimating(*view_));

    // Called again while growing back: a fresh run that also ends where the view belongs.
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    advance(0.5);
    CoreAnimationEffect::animationRotateAndScaleDownUp(*view_);
    advance(2);
    EXPECT_EQ(view_->transform(), home);
    EXPECT_EQ(view_->presentationTransform(), home);
}

}  // namespace
