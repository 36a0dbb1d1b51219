#include "platform/kits/PushService.hpp"

namespace kits {

PushService& PushService::shared() {
    static PushService instance;
    return instance;
}

}  // namespace kits
