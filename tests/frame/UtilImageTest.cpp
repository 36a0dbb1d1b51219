/*
 * Checks that Util passes orientation fixing through to the image and that its colour image is a
 * single translucent pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/Util.hpp"
#include "platform/ui/Image.hpp"

namespace util_image_test {

using ui::Color;
using ui::Image;
using ui::ImageOrientation;
using ui::ImagePtr;

bool near(const Color& x, const Color& y) {
    // Lets a channel differ by under 2/255, so small rounding in stored pixels does not fail a
    // comparison.
    auto close = [](double p, double q) { return std::abs(p - q) < 2.0 / 255; };
    return close(x.red, y.red) && close(x.green, y.green) && close(x.blue, y.blue) &&
           close(x.alpha, y.alpha);
}

// The redrawing itself is the image's own (ImageTest); Util hands over and takes none.
TEST(UtilImageTest, FixOrientationIsTheImagesOwn) {
    const Color a = Color::rgb(1, 0, 0), b = Color::rgb(0, 1, 0);
    ImagePtr upright = Image::fromPixels(2, 1, {a, b});
    // An upright image comes back as the same pointer, and nullptr passes through.
    EXPECT_EQ(Util::fixOrientation(upright), upright);
    EXPECT_EQ(Util::fixOrientation(nullptr), nullptr);
    ImagePtr turned =
        Util::fixOrientation(Image::fromPixels(2, 1, {a, b}, 2, ImageOrientation::Down));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->orientation(), ImageOrientation::Up);
    EXPECT_EQ(turned->scale(), 2);
    // Down is a half-turn: the 2 by 1 row a, b comes out b, a, with scale 2 kept and orientation
    // now Up.
    EXPECT_TRUE(near(turned->pixel(0, 0), b));
    EXPECT_TRUE(near(turned->pixel(1, 0), a));
}

TEST(UtilImageTest, CreateImageWithColorIsOneTranslucentPixel) {
    ImagePtr image = Util::createImageWithColor(Color::rgb255(227, 227, 229, 0.5));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{1, 1}));
    EXPECT_EQ(image->scale(), 1);
    EXPECT_TRUE(near(image->pixel(0, 0), Color::rgb255(227, 227, 229, 0.5)));
}

}  // namespace util_image_test
