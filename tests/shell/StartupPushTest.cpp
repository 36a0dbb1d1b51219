// The push hand-over in each application state: the record stored under "push" and announced as
// "LoadRequestFromAppDel", and the shell opening its article unless the reader was active.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/kits/PushService.hpp"
#include "platform/ui/Label.hpp"
#include "tests/shell/StartupTestSupport.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

namespace startup_push_test {

using startuptest::StartupFixture;

class StartupPushTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        observation_ = core::NotificationCenter::defaultCenter().addObserver(
            this, "LoadRequestFromAppDel", nullptr, [this](const core::Notification& n) {
                announced_.push_back(n.userInfo && n.userInfo->asDictionary()
                                         ? *n.userInfo->asDictionary()
                                         : core::Dictionary{});
            });
    }
    // Running, with the shell on screen and past its logo.
    void runToShell() {
        storeLanguage("ug");
        server_.setFault("/api/ad", NewsServer::Fault::EmptyArray);
        launch();
        settle();
        runStartUp();
        ASSERT_TRUE(shell());
        advance(TabBarViewController::kLogoStepDuration * 2);
    }
    static core::Dictionary payload(const char* id) {
        return core::Dictionary{{"id", id},
                                {"aps", core::Dictionary{{"alert", "خەۋەر"}, {"badgecount", 4}}}};
    }
    static std::optional<core::Dictionary> stored() {
        return core::Settings::standard().dictionary("push");
    }
    std::size_t articlesOpened() const { return server_.requestCount("/api/news"); }

    std::vector<core::Dictionary> announced_;
    core::Subscription observation_;
};

struct StateCase {
    const char* name;
    // How the payload reaches the application, which stands in the background for all but the
    // first.
    enum { OnScreen, InBackground, TappedFromBackground } arrival;
    const char* state;  // nullptr: no "state" entry
    int fetchResults;
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupPushStateTest : public StartupPushTest,
                             public ::testing::WithParamInterface<StateCase> {};

// Before the shell exists the record waits under "push"; the shell takes it when it appears.
TEST_P(StartupPushStateTest, TheRecordCarriesTheStateItArrivedIn) {
    const StateCase& c = GetParam();
    storeLanguage("ug");
    answerLate("/api/ad", std::chrono::milliseconds(50));
    launch();
    ui::Application& application = ui::Application::shared();
    kits::PushService& push = kits::PushService::shared();
    if (c.arrival != StateCase::OnScreen) application.enterBackground();
    if (c.arrival == StateCase::TappedFromBackground) {
        push.open(payload("58238-3"));
    } else {
        push.deliver(payload("58238-3"));
    }

    core::Dictionary expected{{"alert", "خەۋەر"}, {"badgecount", 4}, {"id", "58238-3"}};
    if (c.state) expected.set("state", std::string(c.state));
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(core::Value(announced_[0]), core::Value(expected));
    EXPECT_EQ(stored().has_value() ? core::Value(*stored()) : core::Value(), core::Value(expected));
    EXPECT_EQ(push.handledNotifications().size(), 1u);
    EXPECT_EQ(push.fetchResults(), std::vector<int>(static_cast<std::size_t>(c.fetchResults), 1));
    // Only the handler without a completion shows the payload's badge.
    EXPECT_EQ(application.applicationIconBadgeNumber(), c.fetchResults ? 0 : 4);
}

INSTANTIATE_TEST_SUITE_P(
    States, StartupPushStateTest,
    ::testing::Values(StateCase{"active", StateCase::OnScreen, "active", 0},
                      StateCase{"background", StateCase::InBackground, nullptr, 1},
                      StateCase{"inactive", StateCase::TappedFromBackground, "inactive", 0}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(StartupPushTest, TheShellOpensTheArticleUnlessTheReaderWasActive) {
    runToShell();
    kits::PushService& push = kits::PushService::shared();
    push.deliver(payload("58238-3"));
    settle();
    EXPECT_EQ(articlesOpened(), 0u);
    // The shell took the record.
    EXPECT_FALSE(stored());

    ui::Application::shared().enterBackground();
    push.open(payload("58239-3"));
    settle();
    EXPECT_EQ(articlesOpened(), 1u);
    EXPECT_EQ(server_.lastRequest("/api/news")->query, "catid=3&id=58239&lang=ug");
    advance(1);
    EXPECT_EQ(shell()->navigationController()->viewControllers().size(), 2u);
}

TEST_F(StartupPushTest, AStartByATapStoresTheRecordSkipsTheAdvertisementTimeAndOpensIt) {
    storeLanguage("ug");
    AppDelegate::setDrawForTesting([] { return 76u; });  // 4 seconds
    core::Dictionary options;
    options.set(kits::PushService::kLaunchNotificationKey, payload("58240-3"));
    launch(options);
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0].find("state")->description(), "inactive");
    settle();
    settle();
    ASSERT_TRUE(app()->imageV());
    // No advertisement time: the navigation follows the empty animation.
    advance(0.72);
    EXPECT_EQ(server_.requestCount("/api/topnav"), 1u);
    runStartUp();
    ASSERT_TRUE(shell());
    advance(TabBarViewController::kLogoStepDuration * 2);
    EXPECT_EQ(articlesOpened(), 1u);
    EXPECT_EQ(server_.lastRequest("/api/news")->query, "catid=3&id=58240&lang=ug");
    EXPECT_FALSE(stored());
}

TEST_F(StartupPushTest, APayloadWithoutAUsableIdIsNotHandedOver) {
    launch();
    kits::PushService& push = kits::PushService::shared();
    const core::Value ids[] = {core::Value(),
                               core::Value(583),
                               core::Value(std::string("")),
                               core::Value(std::string("58238")),
                               core::Value(std::string("-3")),
                               core::Value(std::string("58238-")),
                               core::Value(std::string("a-3"))};
    for (const core::Value& id : ids) {
        core::Dictionary bad{{"aps", core::Dictionary{{"badgecount", 2}}}};
        if (!id.isNull()) bad.set("id", id);
        push.deliver(bad);
    }
    EXPECT_TRUE(announced_.empty());
    EXPECT_FALSE(stored());
    // The platform's part still happens.
    EXPECT_EQ(push.handledNotifications().size(), std::size(ids));
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 2);
}

TEST_F(StartupPushTest, ThePayloadsEntriesCannotTakeTheRecordsOwnPlaces) {
    launch();
    kits::PushService& push = kits::PushService::shared();
    push.deliver(core::Dictionary{
        {"id", "1-2"},
        {"aps", core::Dictionary{{"id", "9-9"}, {"state", "active"}, {"sound", "default"}}}});
    ui::Application::shared().enterBackground();
    // A second one replaces the first; without "aps" it holds only its own entries, and
    // nothing of the first.
    push.deliver(core::Dictionary{{"id", "3-4"}, {"aps", core::Value(std::string("x"))}});
    ASSERT_EQ(announced_.size(), 2u);
    EXPECT_EQ(
        core::Value(announced_[0]),
        core::Value(core::Dictionary{{"sound", "default"}, {"id", "1-2"}, {"state", "active"}}));
    EXPECT_EQ(core::Value(*stored()), core::Value(core::Dictionary{{"id", "3-4"}}));
}

// A pushed article that cannot be had opens nothing and is said so: an error page is no article.
TEST_F(StartupPushTest, APushedArticleThatCannotBeHadIsSaidSo) {
    runToShell();
    auto windowToasts = [] {
        std::vector<std::string> texts;
        for (const auto& subview : ViewsHost::applicationWindow()->subviews()) {
            if (auto toast = std::dynamic_pointer_cast<ToastView>(subview)) {
                texts.push_back(toast->textLabel()->text());
            }
        }
        return texts;
    };
    for (NewsServer::Fault fault :
         {NewsServer::Fault::ServerError, NewsServer::Fault::DropConnection,
          NewsServer::Fault::NotJson}) {
        SCOPED_TRACE(static_cast<int>(fault));
        ui::Application::shared().enterBackground();
        ToastView::resetForTesting();
        server_.setFault("/api/news", fault);
        kits::PushService::shared().open(payload("58239-3"));
        settle();
        advance(1);
        EXPECT_EQ(shell()->navigationController()->viewControllers().size(), 1u);
        EXPECT_EQ(windowToasts(), std::vector<std::string>{Util::get("content_canTload")});
        advance(5);
    }
}

}  // namespace startup_push_test
