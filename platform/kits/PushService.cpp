#include "platform/kits/PushService.hpp"

#include "platform/core/ProcessState.hpp"

namespace kits {

PushService& PushService::shared() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "kits::PushService", [] { PushService::shared().resetForTesting(); });
    static PushService instance;
    return instance;
}

}  // namespace kits
