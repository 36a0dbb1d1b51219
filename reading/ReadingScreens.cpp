#include "reading/ReadingScreens.hpp"

#include "frame/BaseViewController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ImageContentViewController.hpp"

namespace reading {

namespace {
// The shell's tab bar lies over the foot of every tab.
constexpr double kTabBarHeight = 49;
}  // namespace

ui::Rect tabTableFrame(const ui::View& view) {
    const double top =
        ui::Application::shared().applicationFrame().y() + BaseViewController::kNavBarHeight;
    return {0, top, view.bounds().width(),
            ui::Device::current().screenSize.height - top - kTabBarHeight};
}

void openPictureViewer(ui::NavigationController& navigation, std::int64_t propId,
                       std::int64_t catId) {
    auto viewer = ui::create<ImageContentViewController>();
    viewer->setPropId(propId);
    viewer->setCatId(catId);
    navigation.pushViewController(viewer, true);
}

}  // namespace reading
