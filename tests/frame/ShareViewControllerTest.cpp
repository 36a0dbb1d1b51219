#include "frame/ShareViewController.hpp"

#include <gtest/gtest.h>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Device.hpp"

namespace {

TEST(ShareViewControllerTest, IsABlankWhitePageEvenWhereOtherPagesAddAStrip) {
    core::RunLoop::installVirtualMainForTesting();
    ui::Device device;
    device.systemVersion = "8.0";
    ui::Device::setCurrent(device);

    auto page = ui::create<ShareViewController>();
    auto view = page->view();
    EXPECT_EQ(view->backgroundColor(), ui::Color::whiteColor());
    EXPECT_TRUE(view->subviews().empty());

    ui::Device::resetForTesting();
    core::RunLoop::resetMainForTesting();
}

}  // namespace
