/*
 * Checks the static helpers of CropSquare against fixed pictures: the starting square, moving,
 * scaling about a corner, and rounding to whole pixels. Each table-driven test labels its cases
 * with SCOPED_TRACE and prints the rectangle it got through text(), so a failure names both the
 * case and the actual result.
 */
#include "platform/ui/CropSquare.hpp"

#include <gtest/gtest.h>

#include <string>

namespace crop_square_test {

using ui::CropSquare;
using ui::Point;
using ui::Rect;
using ui::Size;
using Corner = ui::CropSquare::Corner;

// Formats a rectangle as position, then size, for the failure messages of the EXPECT_EQ checks
// below.
std::string text(const Rect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// The shorter sides are 1000 and 3000, so these are the largest squares each picture can hold.
const Size kPanorama{8000, 1000};
const Size kPortrait{3000, 4000};

TEST(CropSquareTest, StartsAsTheLargestSquareAtTheMiddle) {
    // The square is centred along the longer side: (8000 - 1000) / 2 = 3500, and for the portrait
    // (4000 - 3000) / 2 = 500.
    EXPECT_EQ(CropSquare::starting(kPanorama), Rect(3500, 0, 1000, 1000));
    EXPECT_EQ(CropSquare::starting(kPortrait), Rect(0, 500, 3000, 3000));
    EXPECT_EQ(CropSquare::starting({640, 640}), Rect(0, 0, 640, 640));
}

// A drag moves the square by what the pointer moved, but never past the picture's edges.
TEST(CropSquareTest, AMovedSquareStaysInsideThePicture) {
    struct Case {
        const char* what;
        Size picture;
        Rect square;
        Point delta;
        Rect expected;
    };
    // Each axis is clamped on its own: in "into a corner", 500 - 800 stops at 0 and 500 + 5000
    // stops at 4000 - 1000 = 3000. In the last case the side shrinks to the picture's 200, and x =
    // 10 stays within 300 - 200.
    const Case cases[] = {
        {"freely", kPanorama, {3500, 0, 1000, 1000}, {-1200, 0}, {2300, 0, 1000, 1000}},
        {"to the left edge", kPanorama, {3500, 0, 1000, 1000}, {-9000, 0}, {0, 0, 1000, 1000}},
        {"to the right edge", kPanorama, {3500, 0, 1000, 1000}, {9000, 0}, {7000, 0, 1000, 1000}},
        {"nowhere across", kPanorama, {3500, 0, 1000, 1000}, {0, 300}, {3500, 0, 1000, 1000}},
        {"into a corner", kPortrait, {500, 500, 1000, 1000}, {-800, 5000}, {0, 3000, 1000, 1000}},
        {"a square larger than the picture shrinks to fit",
         {300, 200},
         {0, 0, 500, 500},
         {10, 10},
         {10, 0, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect moved = CropSquare::moved(c.square, c.delta, c.picture);
        EXPECT_EQ(moved, c.expected) << text(moved);
    }
}

// A drag on a corner scales the square about the opposite corner, within its limits: an eighth of
// the shorter side at the least, and at the most what fits from the corner that stays.
TEST(CropSquareTest, AScaledSquareKeepsItsOppositeCornerAndItsLimits) {
    struct Case {
        const char* what;
        Size picture;
        Rect square;
        Corner corner;
        Point to;
        Rect expected;
    };
    // The opposite corner stays put. In the first case it is (0, 500), and the pointer reaches
    // 2000 across and 2100 down, so the side is 2100. In the sixth case the side is 3000 / 8 = 375
    // and the fixed top-right corner is at x 3000, so x = 2625. In the last case only 50 pixels
    // lie right of 7950, so the 125 square starts at 8000 - 125.
    const Case cases[] = {
        {"smaller from the bottom right",
         kPortrait,
         {0, 500, 3000, 3000},
         Corner::BottomRight,
         {2000, 2600},
         {0, 500, 2100, 2100}},
        {"the farther of the two reaches wins",
         kPortrait,
         {0, 500, 1000, 1000},
         Corner::BottomRight,
         {1200, 2000},
         {0, 500, 1500, 1500}},
        {"smaller from the top left",
         kPortrait,
         {0, 500, 3000, 3000},
         Corner::TopLeft,
         {1000, 1500},
         {1000, 1500, 2000, 2000}},
        {"no larger than fits from the corner that stays",
         kPanorama,
         {3500, 200, 500, 500},
         Corner::TopRight,
         {6000, -3000},
         {3500, 0, 700, 700}},
        {"no larger than the shorter side",
         kPanorama,
         {0, 0, 500, 500},
         Corner::BottomRight,
         {9000, 9000},
         {0, 0, 1000, 1000}},
        {"no smaller than an eighth of the shorter side",
         kPortrait,
         {0, 500, 3000, 3000},
         Corner::BottomLeft,
         {2990, 510},
         {2625, 500, 375, 375}},
        {"past the corner that stays is the smallest",
         kPanorama,
         {3500, 0, 1000, 1000},
         Corner::TopLeft,
         {7000, 5000},
         {4375, 875, 125, 125}},
        {"a corner that stays at an edge pushes the smallest square inside",
         kPanorama,
         {7950, 0, 50, 50},
         Corner::BottomRight,
         {7960, 10},
         {7875, 0, 125, 125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect scaled = CropSquare::resized(c.square, c.corner, c.to, c.picture);
        EXPECT_EQ(scaled, c.expected) << text(scaled);
    }
    // Panorama: 1000 / 8 = 125.
    EXPECT_EQ(CropSquare::smallestSide(kPanorama), 125);
    // 4 / 8 gives 0, which is raised to one pixel.
    EXPECT_EQ(CropSquare::smallestSide({4, 6}), 1) << "a pixel at least";
}

TEST(CropSquareTest, TheSquareCutIsWholePixelsInsideThePicture) {
    struct Case {
        Size picture;
        Rect square;
        Rect expected;
    };
    // Position and size round to whole pixels and must land inside the picture: 100.5 becomes 101,
    // so the side becomes 200 to end at 301. A side of 0.2 still grows to one pixel.
    const Case cases[] = {
        {kPanorama, {3499.6, 0.4, 1000.2, 1000.2}, {3500, 0, 1000, 1000}},
        {kPanorama, {7000.4, 0, 999.6, 999.6}, {7000, 0, 1000, 1000}},
        {{301, 200}, {100.5, 0, 200.5, 200.5}, {101, 0, 200, 200}},
        {{5, 5}, {0, 0, 0.2, 0.2}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const Rect whole = CropSquare::wholePixels(c.square, c.picture);
        EXPECT_EQ(whole, c.expected) << text(c.square) << " -> " << text(whole);
    }
}

}  // namespace crop_square_test
