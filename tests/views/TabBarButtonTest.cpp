/*
 * Checks the geometry of the tab-bar and enter buttons and the fade-then-remove helper, with fake
 * text measuring and the environment's run loop, which the tests step by hand through advance. The
 * button tests ask each button for its image and title rectangles for given content rectangles,
 * and the tab button is also laid out so its subviews' frames can be compared. The removal tests
 * start a fade, step the loop to points before and after its end, and check when the view leaves
 * its parent and which opacity it keeps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/EnterButton.hpp"
#include "views/RemoveAnimated.hpp"
#include "views/TabBarButton.hpp"

namespace tab_bar_button_test {

using ui::Rect;

class SmallViewsTest : public ::testing::Test {
protected:
    // Steps the run loop by the given seconds, so a test can look at a view part way through a
    // fade and again after it.
    void advance(double seconds) { loop_->advance(core::seconds(seconds)); }

    testsupport::TestEnvironment env{{.text = testsupport::Text::Fake}};
    // Points into env, so env must be declared first: members are initialised in declaration
    // order.
    core::RunLoop* loop_ = &env.loop();
};

// The content rectangle's origin must not leak into the result: the screens give their buttons
// content insets.
TEST_F(SmallViewsTest, TabButtonStacksImageOverTitle) {
    auto button = ui::create<TabBarButton>(Rect(0, 0, 64, 50));
    struct Case {
        Rect content;
        Rect image;
        Rect title;
    };
    // In both sizes the image takes three fifths of the height and the title two fifths, and they
    // overlap by three points (50 high: image 4..34, title 31..51; 40 high: image 4..28, title
    // 25..41); the second row differs from the first only in origin.
    const Case cases[] = {
        {Rect(0, 0, 64, 50), Rect(0, 4, 64, 30), Rect(0, 31, 64, 20)},
        {Rect(7, 9, 64, 50), Rect(0, 4, 64, 30), Rect(0, 31, 64, 20)},
        {Rect(0, 0, 80, 40), Rect(0, 4, 80, 24), Rect(0, 25, 80, 16)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(button->imageRectForContentRect(c.content), c.image);
        EXPECT_EQ(button->titleRectForContentRect(c.content), c.title);
    }

    // And the subviews land there once laid out.
    button->setImage(ui::Image::imageWithColor(ui::Color::black()), ui::Control::Normal);
    button->setTitle("home", ui::Control::Normal);
    button->layoutIfNeeded();
    // The button's bounds are (0,0,64,50), so layout gives the frames of the first case.
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 4, 64, 30));
    EXPECT_EQ(button->titleLabel()->frame(), Rect(0, 31, 64, 20));
}

TEST_F(SmallViewsTest, EnterButtonPutsTitleLeftAndImageRight) {
    auto button = ui::create<EnterButton>(Rect(0, 0, 100, 40));
    EXPECT_EQ(button->titleLabel()->textAlignment(), ui::TextAlignment::Right);
    const Rect content(3, 3, 100, 40);
    // The title spans x 7..71 and the image x 72..99, side by side, and the 24-point image is
    // centred in 40 points, 8 above and 8 below; the right-aligned title sits against the image.
    EXPECT_EQ(button->imageRectForContentRect(content), Rect(72, 8, 27, 24));
    EXPECT_EQ(button->titleRectForContentRect(content), Rect(7, 0, 64, 40));
}

TEST_F(SmallViewsTest, RemoveAnimatedFadesThenRemovesWithOpacityRestored) {
    auto parent = ui::create<ui::View>(Rect(0, 0, 320, 480));
    auto view = ui::create<ui::View>(Rect(0, 0, 100, 100));
    view->setAlpha(0.5);
    parent->addSubview(view);

    RemoveAnimated::removeFromSuperviewAnimated(*view);
    // Halfway through, the shown opacity lies between the start value 0.5 and zero.
    advance(0.15);
    EXPECT_EQ(view->superview(), parent);
    EXPECT_GT(view->presentationAlpha(), 0);
    EXPECT_LT(view->presentationAlpha(), 0.5);
    // Still attached at 0.29 s and gone at 0.31 s, so the fade ends between them.
    advance(0.14);
    EXPECT_EQ(view->superview(), parent);
    advance(0.02);
    EXPECT_EQ(view->superview(), nullptr);
    // The model opacity is put back to 0.5 after removal, so the view keeps its old opacity if it
    // is shown again.
    EXPECT_DOUBLE_EQ(view->alpha(), 0.5);
}

TEST_F(SmallViewsTest, RemoveAnimatedRemovesEvenWhenTheFadeIsCutShort) {
    auto parent = ui::create<ui::View>(Rect(0, 0, 320, 480));
    auto view = ui::create<ui::View>(Rect(0, 0, 100, 100));
    parent->addSubview(view);
    RemoveAnimated::removeFromSuperviewAnimated(*view);
    advance(0.1);
    // Cutting the fade short still runs the stop handling on the next loop turn, which advance(0)
    // gives.
    ui::Animation::removeAll(*view);
    advance(0);
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_DOUBLE_EQ(view->alpha(), 1);
}

TEST_F(SmallViewsTest, StopOfAnotherAnimationLeavesTheViewInPlace) {
    auto parent = ui::create<ui::View>(Rect(0, 0, 320, 480));
    auto view = ui::create<ui::View>(Rect(0, 0, 100, 100));
    view->setAlpha(0.2);
    parent->addSubview(view);
    // A stop for an animation under another name neither removes the view nor changes its opacity.
    RemoveAnimated::animationDidStop(*view, "fadein", true, 0.7);
    EXPECT_EQ(view->superview(), parent);
    EXPECT_DOUBLE_EQ(view->alpha(), 0.2);
}

// A view that is gone before the fade ends is simply not touched.
TEST_F(SmallViewsTest, RemoveAnimatedOutlivedByNobody) {
    auto parent = ui::create<ui::View>(Rect(0, 0, 320, 480));
    {
        auto view = ui::create<ui::View>(Rect(0, 0, 100, 100));
        parent->addSubview(view);
        RemoveAnimated::removeFromSuperviewAnimated(*view);
    }
    // Both the view and its parent are released while the fade is pending; advancing past its end
    // must not crash, and reaching SUCCEED is the check.
    parent.reset();
    advance(1);
    SUCCEED();
}

}  // namespace tab_bar_button_test
