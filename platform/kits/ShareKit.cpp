/*
 * Records what the application hands the sharing kit: its key, each target's credentials, every
 * share and every URL offered back. shared() gives one kit for the process, which a process reset
 * returns to a fresh one. shareContent answers each share later, on the main run loop, with the
 * state tests set.
 */
#include "platform/kits/ShareKit.hpp"

#include <string>

#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/kits/KitJournal.hpp"

namespace kits {

void ShareKit::registerApp(std::string appKey) {
    appKey_ = std::move(appKey);
    KitJournal::record("ShareKit.registerApp");
}

void ShareKit::connectPlatform(ShareTarget target, std::map<std::string, std::string> credentials) {
    // Connecting the same target again replaces its earlier credentials.
    platforms_[target] = std::move(credentials);
    KitJournal::record("ShareKit.connectPlatform " + std::to_string(static_cast<int>(target)));
}

ShareKit& ShareKit::shared() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "kits::ShareKit", [] { ShareKit::shared().resetForTesting(); });
    static ShareKit kit;
    return kit;
}

void ShareKit::shareContent(const ShareCall& call, ResultHandler handler) {
    shares_.push_back(call);
    // The share stays recorded even when nobody asked for the answer.
    if (!handler) return;
    // The answer is taken at the time of the call, so a later setAnswerForTesting does not change
    // a share already made.
    core::RunLoop::main().post([handler = std::move(handler), target = call.target,
                                state = answer_] { handler(target, state); });
}

bool ShareKit::handleOpenURL(const std::string& url, const std::weak_ptr<WeChatDelegate>&) {
    opened_.push_back(url);
    return false;
}

}  // namespace kits
