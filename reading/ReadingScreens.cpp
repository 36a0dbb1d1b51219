#include "reading/ReadingScreens.hpp"

#include "frame/BaseViewController.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ImageContentViewController.hpp"

namespace reading {

namespace {
// The shell's tab bar lies over the foot of every tab.
constexpr double kTabBarHeight = 49;
}  // namespace

ListSettings tabListSettings(const char* addressKey, ListScreen& tab) {
    ListSettings s;
    s.firstPageAddress = [addressKey](std::int64_t type) {
        return net::UrlFormat::format(Util::get(addressKey),
                                      {0LL, 0LL, static_cast<long long>(type), 0LL});
    };
    s.furtherPageAddress = [addressKey, weak = core::weakFrom(&tab)](
                               std::int64_t lastId, std::int64_t type,
                               std::int32_t page) -> std::optional<std::string> {
        auto screen = weak.lock();
        auto list = screen ? screen->engine() : nullptr;
        if (!list || list->items().size() < 2) return std::nullopt;
        const auto& items = list->items();
        return net::UrlFormat::format(Util::get(addressKey),
                                      {static_cast<long long>(items[items.size() - 2]->catid()),
                                       static_cast<long long>(lastId), static_cast<long long>(type),
                                       static_cast<long long>(page)});
    };
    return s;
}

ui::Rect tabTableFrame(const ui::View& view) {
    const double top = BaseViewController::contentTop();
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
