#include "platform/kits/QQKit.hpp"

#include "platform/core/ProcessState.hpp"

namespace kits {

QQKit& QQKit::shared() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("kits::QQKit", [] { QQKit::shared().resetForTesting(); });
    static QQKit kit;
    return kit;
}

bool QQKit::sendToQZone(const QQNewsObject& page) {
    if (!installed_) return false;
    qzone_.push_back(page);
    return true;
}

bool QQSession::sendPictureMessage(const std::string& content, const std::string& compatibleFlag) {
    if (refuses_) return false;
    messages_.push_back({content, compatibleFlag});
    return true;
}

bool QQKit::handleOpenURL(const std::string& url) {
    opened_.push_back(url);
    return !appId_.empty() && url.rfind("tencent" + appId_ + "://", 0) == 0;
}

}  // namespace kits
