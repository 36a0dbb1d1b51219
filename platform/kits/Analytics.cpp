#include "platform/kits/Analytics.hpp"

#include "platform/core/ProcessState.hpp"

namespace kits {

Analytics& Analytics::shared() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "kits::Analytics", [] { Analytics::shared().resetForTesting(); });
    static Analytics analytics;
    return analytics;
}

}  // namespace kits
