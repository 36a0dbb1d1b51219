#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class NavigationController;
}

// What the reading tabs share outside the list engine.
namespace reading {

// A tab's table: between its own title bar and the shell's tab bar.
ui::Rect tabTableFrame(const ui::View& view);

// Pushes the picture viewer of an article (its id and category id), animated.
void openPictureViewer(ui::NavigationController& navigation, std::int64_t propId,
                       std::int64_t catId);

}  // namespace reading
