#include "views/AudioButton.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace audio_button_test {

class AudioButtonTest : public ::testing::Test {
protected:
    // Whether the ring shows at the clock angle (0 = twelve o'clock, clockwise, degrees), halfway
    // through its width. The ring's bright green is told from the picture under it (a grey track
    // where the ring grows, a darker green triangle).
    // inset: how far inside the outer edge of the square the point lies.
    bool ringShowsAt(double degrees, double inset = 5) {
        ui::ImagePtr picture = ui::Renderer::renderImage(*button, 1);
        ui::Rect square = button->outerCircleRect();
        double radius = square.width() / 2 - inset;
        double angle = (degrees - 90) * std::numbers::pi / 180;
        ui::Point c = square.center();
        ui::Color seen = picture->pixel(static_cast<int>(c.x + radius * std::cos(angle)),
                                        static_cast<int>(c.y + radius * std::sin(angle)));
        return seen.alpha > 0.5 && seen.green > 0.8 && seen.red < 0.7 && seen.blue < 0.7;
    }

    testsupport::TestEnvironment env;
    core::RunLoop* loop = &env.loop();
    std::shared_ptr<AudioButton> button = ui::create<AudioButton>(ui::Rect(0, 0, 60, 40));
};

TEST_F(AudioButtonTest, TheRingGrowsClockwiseFromTwelveInTheCentredSquare) {
    struct Case {
        double progress;
        bool at45, at135, at270;
    };
    const Case cases[] = {
        {0, false, false, false},
        {0.25, true, false, false},
        {0.5, true, true, false},
        {1, true, true, true},
    };
    ASSERT_TRUE(button->image());
    EXPECT_EQ(button->image()->name(), "play.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        button->setProgress(c.progress);
        EXPECT_EQ(ringShowsAt(45), c.at45);
        EXPECT_EQ(ringShowsAt(135), c.at135);
        EXPECT_EQ(ringShowsAt(270), c.at270);
        EXPECT_EQ(button->outerCircleRect(), ui::Rect(10, 0, 40, 40));
        EXPECT_EQ(button->innerCircleRect(), ui::Rect(13, 3, 34, 34));
    }
}

TEST_F(AudioButtonTest, TheRingFillsItsWholeWidthBetweenTheGradientsRadii) {
    // The gradient runs only over the outer 3 points; the ring reaches 8 points in, where the
    // gradient's last colour carries on.
    button->setProgress(1);
    for (double inset : {1.5, 2.5, 4.5, 6.5, 8.5}) {
        SCOPED_TRACE(inset);
        EXPECT_TRUE(ringShowsAt(90, inset));
        EXPECT_TRUE(ringShowsAt(200, inset));
    }
    EXPECT_FALSE(ringShowsAt(90, 10.5));
}

TEST_F(AudioButtonTest, WhileSpinningTheRingLeavesNoTrace) {
    auto pixelsOf = [this] {
        ui::ImagePtr picture = ui::Renderer::renderImage(*button, 1);
        std::vector<ui::Color> pixels;
        for (int y = 0; y < picture->pixelHeight(); ++y) {
            for (int x = 0; x < picture->pixelWidth(); ++x) pixels.push_back(picture->pixel(x, y));
        }
        return pixels;
    };
    button->startSpin();
    const auto withoutRing = pixelsOf();
    button->setProgress(1);
    const auto withRing = pixelsOf();
    ASSERT_EQ(withRing.size(), withoutRing.size());
    int differing = 0;
    for (std::size_t i = 0; i < withRing.size(); ++i) differing += withRing[i] != withoutRing[i];
    EXPECT_EQ(differing, 0);
}

TEST_F(AudioButtonTest, SpinningTurnsTheLoadingImageUntilStopped) {
    button->setProgress(1);
    button->startSpin();
    ASSERT_TRUE(button->loadingView());
    EXPECT_EQ(button->loadingView()->frame(), ui::Rect(3, 3, 54, 34));
    // A still picture: the turning is the view's, not the image's.
    ASSERT_TRUE(button->loadingView()->image());
    EXPECT_FALSE(button->loadingView()->image()->isAnimated());
    EXPECT_FALSE(button->loadingView()->isHidden());
    EXPECT_EQ(button->colour(), ui::Color::rgb(0, 0, 0, 0));
    EXPECT_FALSE(ringShowsAt(45));

    // A quarter turn, and past the end of the first turn into the second.
    loop->advance(core::seconds(AudioButton::kSpinPeriod / 4));
    EXPECT_NEAR(button->loadingView()->transform().b, 1, 0.15);
    loop->advance(core::seconds(AudioButton::kSpinPeriod));
    EXPECT_NEAR(button->loadingView()->transform().b, 1, 0.15);

    loop->advance(core::seconds(0.3));
    button->stopSpin();
    EXPECT_TRUE(button->loadingView()->isHidden());
    EXPECT_EQ(button->colour(), ui::Color::rgb(0.1, 1.0, 0.1, 1.0));
    loop->advance(core::seconds(3 * AudioButton::kSpinPeriod));
    EXPECT_TRUE(button->loadingView()->isHidden());
    EXPECT_EQ(button->loadingView()->transform(), ui::Transform::identity());
    EXPECT_TRUE(ringShowsAt(45));
}

}  // namespace audio_button_test
