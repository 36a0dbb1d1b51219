// The push hand-over: the device token, the two receive handlers and the record that the screens
// open an article from ("push", "LoadRequestFromAppDel").
#include "frame/AppDelegate.hpp"

#include "frame/PushHandOver.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/PushService.hpp"

void AppDelegate::didRegisterForRemoteNotifications(const core::Bytes& deviceToken) {
    kits::PushService::shared().registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveRemoteNotification(const core::Dictionary& userInfo) {
    // The hand-over record is stored and announced before the badge is touched.
    retstate(userInfo);
    // The badge comes from aps.badgecount, so {"aps":{"badgecount":3}} sets 3. A missing entry, or
    // one that does not convert to an integer, sets 0, which clears the badge.
    std::int64_t badge = 0;
    const core::Value* aps = userInfo.find("aps");
    if (const core::Dictionary* entries = aps ? aps->asDictionary() : nullptr) {
        if (const core::Value* count = entries->find("badgecount")) {
            badge = count->toInteger().value_or(0);
        }
    }
    ui::Application::shared().setApplicationIconBadgeNumber(badge);
    kits::PushService::shared().handleRemoteNotification(userInfo);
}

void AppDelegate::didReceiveRemoteNotification(const core::Dictionary& userInfo,
                                               const std::function<void(int)>& completion) {
    retstate(userInfo);
    kits::PushService::shared().handleRemoteNotification(userInfo);
    // The background-fetch completion always reports no new data.
    completion(ui::ApplicationDelegate::kFetchResultNoData);
}

void AppDelegate::retstate(const core::Dictionary& payload) {
    const core::Value* id = payload.find("id");
    // Without an id that PushHandOver accepts, nothing is stored or posted.
    if (!PushHandOver::articleId(id)) return;
    core::Dictionary record;
    if (const core::Value* aps = payload.find("aps")) {
        if (const core::Dictionary* entries = aps->asDictionary()) {
            // The platform's entries may not take the places of the record's own.
            for (const auto& [key, value] : *entries) {
                if (key != "id" && key != "state") record.set(key, value);
            }
        }
    }
    // The id is set after the platform entries have been copied, so the payload's own id is the
    // one kept.
    record.set("id", *id);
    // Only the active and inactive states are recorded. A payload received in the background gets
    // no "state" key.
    switch (ui::Application::shared().applicationState()) {
        case ui::ApplicationState::Active:
            record.set("state", std::string("active"));
            break;
        case ui::ApplicationState::Inactive:
            record.set("state", std::string("inactive"));
            break;
        case ui::ApplicationState::Background:
            break;
    }
    auto& settings = core::Settings::standard();
    // While "push" is stored, TheAnimation gives the splash advertisement no time on screen.
    settings.set("push", record);
    settings.synchronize();
    core::NotificationCenter::defaultCenter().post("LoadRequestFromAppDel", nullptr,
                                                   core::Value(std::move(record)));
}

void AppDelegate::postNotification(const core::Dictionary& userInfo) {
    // Unlike retstate, nothing is stored under "push", so the splash timer is left alone.
    core::NotificationCenter::defaultCenter().post("LoadRequestFromAppDel", nullptr,
                                                   core::Value(userInfo));
}
