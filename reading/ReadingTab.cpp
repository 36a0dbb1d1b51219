/*
 * Gives the reading tabs their page addresses, from the template under the key passed at
 * construction, and a table frame that fits between the title bar and the tab bar.
 */
#include "reading/ReadingTab.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"

namespace {
// The shell's tab bar lies over the foot of every tab.
constexpr double kTabBarHeight = 49;
}  // namespace

std::optional<std::string> ReadingTab::firstPageAddress(ListEngine&, std::int64_t type) {
    // The first page fills the template with zeros around the type: category 0, last id 0 and page
    // 0.
    return net::UrlFormat::format(Util::get(addressKey_),
                                  {0LL, 0LL, static_cast<long long>(type), 0LL});
}

std::optional<std::string> ReadingTab::furtherPageAddress(ListEngine& list, std::int64_t lastId,
                                                          std::int64_t type, std::int32_t page) {
    const auto& items = list.items();
    // With fewer than two items there is no second-to-last category, so no further page is asked
    // for.
    if (items.size() < 2) return std::nullopt;
    // With five items, the category of the item at index 3 goes first, then the last id, the type
    // and the page.
    return net::UrlFormat::format(
        Util::get(addressKey_),
        {static_cast<long long>(items[items.size() - 2]->catid()), static_cast<long long>(lastId),
         static_cast<long long>(type), static_cast<long long>(page)});
}

std::optional<ui::Rect> ReadingTab::tableFrame(ListEngine&, const ui::View& view) {
    // On a 568-tall screen with a content top of 64, the table is 568 - 64 - 49 = 455 tall.
    const double top = contentTop();
    return ui::Rect{0, top, view.bounds().width(),
                    ui::Device::current().screenSize.height - top - kTabBarHeight};
}
