/*
 * Keeps the chat app's registration and the requests sent while it counts as installed, and
 * records every URL offered back. A URL of the registered scheme hands over the pending answer.
 * One kit per process, which a process reset returns to its defaults.
 */
#include "platform/kits/WeChatKit.hpp"

#include "platform/core/ProcessState.hpp"
#include "platform/kits/KitJournal.hpp"

namespace kits {

WeChatKit& WeChatKit::shared() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "kits::WeChatKit", [] { WeChatKit::shared().resetForTesting(); });
    static WeChatKit kit;
    return kit;
}

bool WeChatKit::registerApp(std::string appId) {
    if (appId.empty()) return false;
    appId_ = std::move(appId);
    KitJournal::record("WeChatKit.registerApp");
    return true;
}

bool WeChatKit::sendReq(const WeChatSendRequest& request) {
    if (!installed_) return false;
    sent_.push_back(request);
    return true;
}

bool WeChatKit::handleOpenURL(const std::string& url,
                              const std::weak_ptr<WeChatDelegate>& delegate) {
    opened_.push_back(url);
    if (appId_.empty() || url.rfind(appId_ + "://", 0) != 0) return false;
    // The answer is taken before delivery, so it is delivered once; the next return finds none.
    std::optional<WeChatResponse> answer = std::move(pending_);
    pending_.reset();
    if (answer) {
        if (auto target = delegate.lock()) target->onResp(*answer);
    }
    return true;
}

}  // namespace kits
