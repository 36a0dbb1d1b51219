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

// Six pixels stored as
//   a b c
//   d e f
// and how each orientation shows them, row by row, as the EXIF orientations define it.
const Color a = Color::rgb(1, 0, 0), b = Color::rgb(0, 1, 0), c = Color::rgb(0, 0, 1),
            d = Color::rgb(1, 1, 0), e = Color::rgb(0, 1, 1), f = Color::rgb(1, 0, 1);

struct OrientationCase {
    ImageOrientation orientation;
    const char* name;
    int width, height;  // as seen
    std::vector<Color> seen;
};

const OrientationCase kCases[] = {
    {ImageOrientation::Up, "up", 3, 2, {a, b, c, d, e, f}},
    {ImageOrientation::UpMirrored, "up mirrored", 3, 2, {c, b, a, f, e, d}},
    {ImageOrientation::Down, "down", 3, 2, {f, e, d, c, b, a}},
    {ImageOrientation::DownMirrored, "down mirrored", 3, 2, {d, e, f, a, b, c}},
    // The camera held upright: the stored picture is turned clockwise to be seen.
    {ImageOrientation::Right, "right", 2, 3, {d, a, e, b, f, c}},
    {ImageOrientation::Left, "left", 2, 3, {c, f, b, e, a, d}},
    {ImageOrientation::LeftMirrored, "left mirrored", 2, 3, {a, d, b, e, c, f}},
    {ImageOrientation::RightMirrored, "right mirrored", 2, 3, {f, c, e, b, d, a}},
};

bool near(const Color& x, const Color& y) {
    auto close = [](double p, double q) { return std::abs(p - q) < 2.0 / 255; };
    return close(x.red, y.red) && close(x.green, y.green) && close(x.blue, y.blue) &&
           close(x.alpha, y.alpha);
}

TEST(UtilImageTest, FixOrientationRedrawsEveryOrientationUpright) {
    for (double scale : {1.0, 2.0}) {
        for (const OrientationCase& k : kCases) {
            SCOPED_TRACE(std::string(k.name) + " at scale " + std::to_string(scale));
            ImagePtr stored = Image::fromPixels(3, 2, {a, b, c, d, e, f}, scale, k.orientation);
            ASSERT_TRUE(stored);
            ImagePtr upright = Util::fixOrientation(stored);
            ASSERT_TRUE(upright);
            EXPECT_EQ(upright->orientation(), ImageOrientation::Up);
            EXPECT_EQ(upright->size(), stored->size()) << "the size as seen is kept";
            EXPECT_EQ(upright->scale(), scale);
            ASSERT_EQ(upright->pixelWidth(), k.width);
            ASSERT_EQ(upright->pixelHeight(), k.height);
            for (int y = 0; y < k.height; ++y) {
                for (int x = 0; x < k.width; ++x) {
                    EXPECT_TRUE(near(upright->pixel(x, y), k.seen[y * k.width + x]))
                        << "pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(UtilImageTest, FixOrientationReturnsAnUprightImageItself) {
    ImagePtr upright = Image::fromPixels(3, 2, {a, b, c, d, e, f});
    EXPECT_EQ(Util::fixOrientation(upright), upright);
    EXPECT_EQ(Util::fixOrientation(nullptr), nullptr);
}

TEST(UtilImageTest, CreateImageWithColorIsOneTranslucentPixel) {
    ImagePtr image = Util::createImageWithColor(Color::rgb255(227, 227, 229, 0.5));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{1, 1}));
    EXPECT_EQ(image->scale(), 1);
    EXPECT_TRUE(near(image->pixel(0, 0), Color::rgb255(227, 227, 229, 0.5)));
}

}  // namespace util_image_test
