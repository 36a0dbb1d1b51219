#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"
#include "reading/ListScreen.hpp"

namespace ui {
class NavigationController;
}

// What the reading tabs share outside the list engine.
namespace reading {

// A tab's table: between its own title bar and the shell's tab bar.
ui::Rect tabTableFrame(const ui::View& view);

// The pages of a reading tab's list, whose address template the strings table gives under
// `addressKey`: the first page by type; a further page after the second-to-last item's category,
// never with fewer than two items (the tab's list is asked when the page is due).
ListSettings tabListSettings(const char* addressKey, ListScreen& tab);

// Pushes the picture viewer of an article (its id and category id), animated.
void openPictureViewer(ui::NavigationController& navigation, std::int64_t propId,
                       std::int64_t catId);

}  // namespace reading
