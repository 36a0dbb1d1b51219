/*
 * Checks Path::contains on rounded-rectangle, oval and rectangle paths at the centre, near an edge
 * and in a cut-away corner.
 */
#include "platform/ui/Path.hpp"

#include <gtest/gtest.h>

namespace path_test {

using ui::Rect;

TEST(PathTest, ContainsPointsOfRectsRoundedRectsAndOvals) {
    auto rounded = ui::Path::roundedRect(Rect(0, 0, 100, 100), 20);
    EXPECT_TRUE(rounded.contains({50, 50}));
    EXPECT_TRUE(rounded.contains({50, 2}));
    EXPECT_FALSE(rounded.contains({1, 1}));  // cut-off corner
    auto oval = ui::Path::oval(Rect(0, 0, 100, 50));
    EXPECT_TRUE(oval.contains({50, 25}));
    // (5, 5) lies inside the oval's 100 by 50 bounding box but outside the ellipse itself.
    EXPECT_FALSE(oval.contains({5, 5}));
    EXPECT_FALSE(ui::Path::rect(Rect(0, 0, 10, 10)).contains({11, 5}));
}

}  // namespace path_test
