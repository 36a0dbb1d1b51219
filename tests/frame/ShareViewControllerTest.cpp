/*
 * Checks that a ShareViewController's view is plain white with no subviews, on a device that
 * reports system version 8.0.
 */
#include "frame/ShareViewController.hpp"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.hpp"

namespace share_view_controller_test {

TEST(ShareViewControllerTest, IsABlankWhitePageEvenWhereOtherPagesAddAStrip) {
    testsupport::TestEnvironment env{{.device = {.systemVersion = "8.0"}}};

    auto page = ui::create<ShareViewController>();
    auto view = page->view();
    EXPECT_EQ(view->backgroundColor(), ui::Color::whiteColor());
    EXPECT_TRUE(view->subviews().empty());
}

}  // namespace share_view_controller_test
