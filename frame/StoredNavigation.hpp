#pragma once

#include <optional>

#include "platform/core/Value.hpp"

// The top navigation that the start-up stored (the setting named by "nav_bar_item"), as
// NavBarModel records. The shell and the home tab's channel bar both read it while the home tab
// is built, so each stored answer is parsed once and the same records are handed to every reader:
// treat them as read-only. Nothing when none is stored or it does not parse.
namespace StoredNavigation {

std::optional<core::ValueArray> load();

}  // namespace StoredNavigation
