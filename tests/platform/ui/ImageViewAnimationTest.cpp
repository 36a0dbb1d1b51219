/*
 * Checks that an image view shows its still image until animation starts with frames present, then
 * cycles the frames on the virtual run loop's clock at duration divided by frame count, wrapping
 * at the end, and shows the still image again once stopped.
 */
#include <gtest/gtest.h>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ViewDump.hpp"

namespace image_view_animation_test {

TEST(ImageViewAnimationTest, PlaysItsSequenceOnTheClockBetweenStartAndStop) {
    core::RunLoop& loop = core::RunLoop::installVirtualMainForTesting();
    auto still = ui::Image::imageWithColor(ui::Color::black());
    std::vector<ui::ImagePtr> frames = {ui::Image::imageWithColor(ui::Color::rgb(1, 0, 0)),
                                        ui::Image::imageWithColor(ui::Color::rgb(0, 1, 0)),
                                        ui::Image::imageWithColor(ui::Color::rgb(0, 0, 1))};
    auto view = ui::create<ui::ImageView>(still);

    // Without pictures there is nothing to animate.
    view->startAnimating();
    EXPECT_FALSE(view->isAnimating());

    view->setAnimationImages(frames);
    view->setAnimationDuration(0.9);
    EXPECT_EQ(view->displayedImage(), still) << "the sequence shows only while animating";
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    std::vector<std::string> attributes;
    view->dumpAttributes(attributes);
    EXPECT_NE(std::find(attributes.begin(), attributes.end(), "animating"), attributes.end());

    // Each at is how far the clock advances, not an absolute time; with 0.9 s over three frames
    // each frame lasts 0.3 s, so the totals 0.31, 0.61, 0.91 (wrapped) and 1.36 (0.46 into the
    // second cycle) give frames 1, 2, 0, 1.
    const struct {
        double at;
        std::size_t frame;
    } steps[] = {{0, 0}, {0.31, 1}, {0.3, 2}, {0.3, 0}, {0.45, 1}};
    for (const auto& step : steps) {
        loop.advance(core::seconds(step.at));
        EXPECT_EQ(view->displayedImage(), frames[step.frame]) << step.at;
    }

    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), still);
    // Pairs with installVirtualMainForTesting at the top so later tests do not run on this virtual
    // loop.
    core::RunLoop::resetMainForTesting();
}

}  // namespace image_view_animation_test
