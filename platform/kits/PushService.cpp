#include "platform/kits/PushService.hpp"

#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/KitJournal.hpp"
#include "platform/ui/Application.hpp"

namespace kits {

namespace {

std::string setting(std::string_view key, std::string_view fallback) {
    // A stored value that is empty counts as missing, so the fallback is returned for it too.
    if (auto stored = core::Settings::standard().text(key); stored && !stored->empty()) {
        return *stored;
    }
    return std::string(fallback);
}

// The token the platform would hand out: stable for one installation's settings file, which is
// all the stand-in needs.
core::Bytes deviceTokenFor(const std::string& seed) {
    core::Bytes token(32);
    // Each of the 32 token bytes rehashes the whole seed into the running 64-bit hash, folds in
    // the byte's index and keeps the top 8 bits, so one seed always yields the same token.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < token.size(); ++i) {
        for (unsigned char c : seed) h = (h ^ c) * 0x100000001b3ULL;
        h = (h ^ i) * 0x100000001b3ULL;
        token[i] = static_cast<std::uint8_t>(h >> 56);
    }
    return token;
}

}  // namespace

PushService& PushService::shared() {
    // The reset is registered once, on the first call; it replaces the instance's state by
    // assigning a fresh PushService.
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "kits::PushService", [] { PushService::shared().resetForTesting(); });
    static PushService instance;
    return instance;
}

void PushService::registerForRemoteNotificationTypes(unsigned mask) {
    mask_ = mask;
    KitJournal::record("PushService.register");
    const core::Bytes token = deviceTokenFor(core::Settings::standard().file().string());
    // The token is copied into the posted task, and the delegate is looked up only when the task
    // runs; without a delegate at that point nothing is delivered.
    core::RunLoop::main().post([token] {
        if (auto delegate = ui::Application::shared().delegate()) {
            delegate->didRegisterForRemoteNotifications(token);
        }
    });
}

void PushService::setupWithOption(const core::Dictionary& launchOptions) {
    setUp_ = true;
    appKey_ = setting("KitPushAppKey", "000000000000000000000000");
    channel_ = setting("KitPushChannel", "varok");
    production_ = core::Settings::standard().boolValue("KitPushProduction");
    KitJournal::record("PushService.setup");
    const core::Value* launch = launchOptions.find(kLaunchNotificationKey);
    // Only a launch option that is a dictionary is delivered; a missing key or any other value
    // type is ignored.
    if (const core::Dictionary* payload = launch ? launch->asDictionary() : nullptr) {
        deliver(*payload);
    }
}

void PushService::deliver(const core::Dictionary& payload) {
    ui::Application& app = ui::Application::shared();
    auto delegate = app.delegate();
    // Without a delegate the payload is dropped and no fetch result is recorded.
    if (!delegate) return;
    if (app.applicationState() != ui::ApplicationState::Background) {
        delegate->didReceiveRemoteNotification(payload);
        return;
    }
    delegate->didReceiveRemoteNotification(
        payload, [](int result) { PushService::shared().fetchResults_.push_back(result); });
}

void PushService::open(const core::Dictionary& payload) {
    ui::Application& app = ui::Application::shared();
    if (app.applicationState() != ui::ApplicationState::Background) {
        deliver(payload);
        return;
    }
    app.enterForeground([&payload] { PushService::shared().deliver(payload); });
}

}  // namespace kits
