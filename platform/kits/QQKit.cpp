#include "platform/kits/QQKit.hpp"

#include "platform/core/ProcessState.hpp"

namespace kits {

QQKit& QQKit::shared() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("kits::QQKit", [] { QQKit::shared().resetForTesting(); });
    static QQKit kit;
    return kit;
}

bool QQKit::handleOpenURL(const std::string& url) {
    opened_.push_back(url);
    return !appId_.empty() && url.rfind("tencent" + appId_ + "://", 0) == 0;
}

}  // namespace kits
