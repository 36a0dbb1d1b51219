#include "platform/kits/ShareKit.hpp"

#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"

namespace kits {

ShareKit& ShareKit::shared() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "kits::ShareKit", [] { ShareKit::shared().resetForTesting(); });
    static ShareKit kit;
    return kit;
}

void ShareKit::shareContent(const ShareCall& call, ResultHandler handler) {
    shares_.push_back(call);
    if (!handler) return;
    core::RunLoop::main().post([handler = std::move(handler), target = call.target,
                                state = answer_] { handler(target, state); });
}

bool ShareKit::handleOpenURL(const std::string& url, const std::weak_ptr<WeChatDelegate>&) {
    opened_.push_back(url);
    return false;
}

}  // namespace kits
