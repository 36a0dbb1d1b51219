/*
 * Keeps the microblog kit's key and, while its app counts as installed, each authorise request and
 * message it is sent. Every URL offered back is recorded, and one of the scheme "wb" plus the key
 * delivers the pending answer once. One kit per process, which a process reset clears.
 */
#include "platform/kits/WeiboKit.hpp"

#include "platform/core/ProcessState.hpp"

namespace kits {

WeiboKit& WeiboKit::shared() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "kits::WeiboKit", [] { WeiboKit::shared().resetForTesting(); });
    static WeiboKit kit;
    return kit;
}

bool WeiboKit::registerApp(std::string appKey) {
    if (appKey.empty()) return false;
    appKey_ = std::move(appKey);
    return true;
}

bool WeiboKit::sendRequest(const WeiboAuthorizeRequest& request) {
    if (!installed_) return false;
    authorize_.push_back(request);
    return true;
}

bool WeiboKit::sendRequest(const WeiboMessage& message) {
    if (!installed_) return false;
    messages_.push_back(message);
    return true;
}

bool WeiboKit::handleOpenURL(const std::string& url, const std::weak_ptr<WeiboDelegate>& delegate) {
    opened_.push_back(url);
    if (appKey_.empty() || url.rfind("wb" + appKey_ + "://", 0) != 0) return false;
    std::optional<WeiboResponse> answer = std::move(pending_);
    pending_.reset();
    if (answer) {
        // A delegate already gone loses the answer, yet the URL still counts as handled.
        if (auto target = delegate.lock()) target->didReceiveWeiboResponse(*answer);
    }
    return true;
}

}  // namespace kits
