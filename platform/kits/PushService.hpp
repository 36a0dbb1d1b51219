#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Value.hpp"

namespace kits {

// Stand-in for the push-notification client. There is no push server on this platform: the
// service keeps what the application hands it (the registration mask, its own configuration, the
// device token, the tags and the notifications passed on to it), and a test or the runner hands
// it payloads to deliver to the application as the platform would.
class PushService {
public:
    // The notification kinds of a registration, as the platform numbers them; they combine.
    enum Kind : unsigned { Badge = 1, Sound = 2, Alert = 4 };
    // The launch option that holds the notification whose tap started the application.
    static constexpr const char* kLaunchNotificationKey = "remoteNotification";

    static PushService& shared();

    // Asks for notifications of the kinds in mask. The platform then hands the application's
    // delegate a device token, on the main run loop.
    void registerForRemoteNotificationTypes(unsigned mask);
    std::optional<unsigned> registrationMask() const { return mask_; }

    // Sets the service up with its own configuration (settings "KitPushAppKey",
    // "KitPushChannel", "KitPushProduction") and hands a notification among the launch options
    // to the application, which is still inactive then.
    void setupWithOption(const core::Dictionary& launchOptions);
    bool isSetUp() const { return setUp_; }
    const std::string& appKey() const { return appKey_; }
    const std::string& channel() const { return channel_; }
    bool isProduction() const { return production_; }

    void registerDeviceToken(core::Bytes token) { token_ = std::move(token); }
    const core::Bytes& deviceToken() const { return token_; }

    // The application passes each notification it received on to the service.
    void handleRemoteNotification(const core::Dictionary& payload) { handled_.push_back(payload); }
    const std::vector<core::Dictionary>& handledNotifications() const { return handled_; }

    void setTags(std::set<std::string> tags) { tags_ = std::move(tags); ++registrations_; }
    const std::set<std::string>& tags() const { return tags_; }
    int registrations() const { return registrations_; }

    // Hands payload to the application in the state it is in now: on screen through its delegate's
    // plain handler; in the background through the handler that reports a fetch result.
    void deliver(const core::Dictionary& payload);
    // The user taps the notification: an application in the background comes to the foreground
    // and receives the payload on the way, while inactive; otherwise it is delivered as it is.
    void open(const core::Dictionary& payload);
    // The fetch results the application reported for background deliveries, in order.
    const std::vector<int>& fetchResults() const { return fetchResults_; }

    void resetForTesting() { *this = PushService(); }

private:
    std::optional<unsigned> mask_;
    bool setUp_ = false;
    std::string appKey_;
    std::string channel_;
    bool production_ = false;
    core::Bytes token_;
    std::vector<core::Dictionary> handled_;
    std::set<std::string> tags_;
    int registrations_ = 0;
    std::vector<int> fetchResults_;
};

}  // namespace kits
