// The push stand-in hands payloads to the application's delegate the way the platform does in
// each state, and keeps what the application set it up with.
#include "platform/kits/PushService.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Settings.hpp"
#include "platform/ui/Application.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace push_service_test {

using ui::ApplicationState;

// Records each delegate call as "name:state", reading the application's state at the moment of the
// call, so a test checks both which handler ran and in which state.
class Receiver : public ui::ApplicationDelegate {
public:
    std::vector<std::string> calls;
    void note(const std::string& call) {
        // Indexed by the state's underlying value, so these names must follow the order of
        // ApplicationState's members.
        static const char* const kNames[] = {"active", "inactive", "background"};
        calls.push_back(call + ":" +
                        kNames[static_cast<int>(ui::Application::shared().applicationState())]);
    }
    void didRegisterForRemoteNotifications(const core::Bytes& token) override {
        note("token " + std::to_string(token.size()));
    }
    void didReceiveRemoteNotification(const core::Dictionary& info) override {
        // Every payload handed over must carry an id, since find's result is dereferenced without
        // a check.
        note("plain " + info.find("id")->description());
    }
    void didReceiveRemoteNotification(const core::Dictionary& info,
                                      const std::function<void(int)>& completion) override {
        note("fetch " + info.find("id")->description());
        // Answers with new data at once; the service records that value, which fetchResults later
        // returns.
        completion(kFetchResultNewData);
    }
    void willEnterForeground() override { note("foreground"); }
    void didBecomeActive() override { note("active"); }
};

class PushServiceTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
};

TEST_F(PushServiceTest, DeliversThroughTheHandlerOfTheApplicationsState) {
    auto receiver = std::make_shared<Receiver>();
    ui::Application& app = ui::Application::shared();
    kits::PushService& push = kits::PushService::shared();
    core::Dictionary launchOptions;
    launchOptions.set(kits::PushService::kLaunchNotificationKey, core::Dictionary{{"id", "1-1"}});
    app.setDelegate(receiver);
    // A start by a tap: delivered while the application is still launching.
    push.setupWithOption(launchOptions);
    app.launch(receiver);
    push.deliver(core::Dictionary{{"id", "2-2"}});
    app.enterBackground();
    push.deliver(core::Dictionary{{"id", "3-3"}});
    push.open(core::Dictionary{{"id", "4-4"}});
    push.open(core::Dictionary{{"id", "5-5"}});
    // The launch payload arrives while launching, in the inactive state, before didBecomeActive.
    // In the foreground, deliver uses the plain handler, and in the background the fetch handler.
    // open from the background first brings the application forward, so the plain handler runs
    // while inactive and activation follows; open while already active only calls the plain
    // handler.
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{
                                   "plain 1-1:inactive", "active:active", "plain 2-2:active",
                                   "fetch 3-3:background", "foreground:inactive",
                                   "plain 4-4:inactive", "active:active", "plain 5-5:active"}));
    EXPECT_EQ(push.fetchResults(), std::vector<int>{ui::ApplicationDelegate::kFetchResultNewData});
}

TEST_F(PushServiceTest, KeepsItsSetUpAndHandsTheDeviceTokenOver) {
    auto receiver = std::make_shared<Receiver>();
    ui::Application::shared().launch(receiver);
    // The keys are written after launch but before setupWithOption, which reads them from the
    // standard settings.
    core::Settings::standard().set("KitPushAppKey", std::string("pushkey"));
    core::Settings::standard().set("KitPushProduction", true);
    kits::PushService& push = kits::PushService::shared();
    push.registerForRemoteNotificationTypes(kits::PushService::Badge | kits::PushService::Alert);
    push.setupWithOption({});
    // The mask is the bitwise OR of Badge and Alert, 5 here.
    EXPECT_EQ(push.registrationMask(), 5u);
    EXPECT_EQ(push.appKey(), "pushkey");
    EXPECT_EQ(push.channel(), "varok");
    EXPECT_TRUE(push.isProduction());
    // The token comes later, on the run loop.
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"active:active"});
    env.loop().runUntilIdle();
    // A 32-byte token, handed over in the active state.
    EXPECT_EQ(receiver->calls.back(), "token 32:active");
}

}  // namespace push_service_test
