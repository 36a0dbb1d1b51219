#include "platform/kits/QQKit.hpp"

namespace kits {

QQKit& QQKit::shared() {
    static QQKit kit;
    return kit;
}

bool QQKit::handleOpenURL(const std::string& url) {
    opened_.push_back(url);
    return !appId_.empty() && url.rfind("tencent" + appId_ + "://", 0) == 0;
}

}  // namespace kits
