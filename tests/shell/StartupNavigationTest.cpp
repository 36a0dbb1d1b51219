// The top navigation at start-up: the last-seen ids, the stored copy, the retry-or-quit alert
// and the tab shell becoming the root, against each fault of the sample server.
#include <gtest/gtest.h>

#include <ostream>

#include "frame/TabShell.hpp"
#include "platform/core/Json.hpp"
#include "platform/ui/EventInjector.hpp"
#include "tests/shell/StartupTestSupport.hpp"

namespace startup_navigation_test {

using startuptest::StartupFixture;
using Fault = NewsServer::Fault;

class StartupNavigationTest : public StartupFixture {
protected:
    // A later start whose splash has no advertisement, so the navigation follows at once.
    void launchWithoutSplash(const char* language = "ug") {
        storeLanguage(language);
        server_.setFault("/api/ad", Fault::EmptyArray);
        launch();
        settle();
    }
    static std::optional<core::ValueArray> storedPairs() {
        return core::Settings::standard().array("nav_bar_item_last");
    }
    static core::ValueArray pairs(std::initializer_list<std::pair<const char*, const char*>> list) {
        core::ValueArray result;
        for (const auto& [id, newest] : list) {
            core::ValueArray pair;
            pair.emplace_back(std::string(id));
            pair.emplace_back(std::string(newest));
            result.emplace_back(std::move(pair));
        }
        return result;
    }
    static std::string servedNavigation() {
        return testsupport::readFile(NewsServer::defaultFixtureFolder() / "ug" / "nav.json");
    }
};

TEST_F(StartupNavigationTest, AFirstDownloadSendsNoIdsThenStoresTheAnswerAndTheIdsSeen) {
    launchWithoutSplash();
    ASSERT_TRUE(shell());
    EXPECT_EQ(server_.lastRequest("/api/topnav")->query, "lang=ug");
    EXPECT_EQ(storedText("nav_bar_item"), servedNavigation());
    // In the order the Uyghur server lists them, the news last.
    EXPECT_EQ(storedPairs(), pairs({{"102", "5002"}, {"101", "5001"}, {"100", "5000"}}));
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    EXPECT_FALSE(alertOnScreen());
    // The shell covers the screen; nothing of the start-up is left on the window once the
    // launch image has faded.
    advance(0.3);
    EXPECT_TRUE(launchImagesOnScreen().empty());
    EXPECT_EQ(app()->window()->subviews().size(), 1u);
}

TEST_F(StartupNavigationTest, ALaterDownloadSendsTheIdsSeenAndKeepsThem) {
    const auto seen = pairs({{"100", "4990"}, {"102", "5002"}});
    core::Settings::standard().set("nav_bar_item_last", seen);
    launchWithoutSplash();
    ASSERT_TRUE(shell());
    EXPECT_EQ(server_.lastRequest("/api/topnav")->query, "lang=ug&param=100%7C4990,102%7C5002");
    EXPECT_EQ(storedPairs(), seen);
    // The server counted the items newer than those seen.
    auto stored = core::Json::parse(*storedText("nav_bar_item"));
    ASSERT_TRUE(stored && stored->asArray());
    const core::ValueArray& channels = *stored->asArray();
    EXPECT_EQ(channels[0].asDictionary()->find("newsCount")->toInteger(), 0);
    EXPECT_EQ(channels[1].asDictionary()->find("newsCount")->toInteger(), 3);
    EXPECT_EQ(channels[2].asDictionary()->find("newsCount")->toInteger(), 10);
}

TEST_F(StartupNavigationTest, AnEmptyArrayIsAnAnswerThatLaunchesAShellWithoutChannels) {
    server_.setFault("/api/topnav", Fault::EmptyArray);
    launchWithoutSplash();
    ASSERT_TRUE(shell());
    EXPECT_EQ(storedText("nav_bar_item"), "[]");
    EXPECT_EQ(storedPairs(), core::ValueArray{});
}

struct FaultCase {
    Fault fault;
    bool storedCopy;
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << startuptest::faultName(c.fault)
        << (c.storedCopy ? " with a stored copy" : " without a stored copy");
}

class StartupNavigationFaultTest : public StartupNavigationTest,
                                   public ::testing::WithParamInterface<FaultCase> {};

// Without an answer the stored copy launches the shell and stays as it was; without one, the
// reader is asked to retry or quit.
TEST_P(StartupNavigationFaultTest, NoAnswerFallsBackToTheStoredCopyOrAsks) {
    const FaultCase& c = GetParam();
    const auto seen = pairs({{"7", "70"}});
    if (c.storedCopy) {
        storeNavigation(startuptest::kStoredNavigation);
        core::Settings::standard().set("nav_bar_item_last", seen);
    }
    if (c.fault == Fault::Delay) {
        // Past the time-out of each of the three attempts.
        answerTooLate("/api/topnav");
    } else {
        server_.setFault("/api/topnav", c.fault);
    }
    launchWithoutSplash();
    if (c.storedCopy) {
        ASSERT_TRUE(shell());
        EXPECT_FALSE(alertOnScreen());
        EXPECT_EQ(storedText("nav_bar_item"), startuptest::kStoredNavigation);
        EXPECT_EQ(storedPairs(), seen);
    } else {
        EXPECT_FALSE(shell());
        auto alert = alertOnScreen();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "ئەسكەرتىش");
        EXPECT_FALSE(storedText("nav_bar_item"));
        EXPECT_FALSE(storedPairs());
    }
    if (c.fault == Fault::Delay) {
        EXPECT_EQ(server_.requestCount("/api/topnav"), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StartupNavigationFaultTest,
    ::testing::Values(FaultCase{Fault::Delay, true}, FaultCase{Fault::Delay, false},
                      FaultCase{Fault::ServerError, true}, FaultCase{Fault::ServerError, false},
                      FaultCase{Fault::CutShort, true}, FaultCase{Fault::CutShort, false},
                      FaultCase{Fault::NotJson, true}, FaultCase{Fault::NotJson, false},
                      FaultCase{Fault::DropConnection, true},
                      FaultCase{Fault::DropConnection, false}));

TEST_F(StartupNavigationTest, AStoredCopyThatIsEmptyOrUnreadableAsksLikeNone) {
    server_.setFault("/api/topnav", Fault::DropConnection);
    for (const char* stored : {"[]", "{\"not\":\"a list\"}", "<html>"}) {
        SCOPED_TRACE(stored);
        storeNavigation(stored);
        if (!app()->window()) {
            launchWithoutSplash();
        } else {
            app()->loadDataForInfo(false);
            settle();
        }
        EXPECT_FALSE(shell());
        auto alert = alertOnScreen();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "ياق");
        EXPECT_EQ(storedText("nav_bar_item"), stored);
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex());
        settle();
    }
}

struct AlertCase {
    const char* language;
    const char* quit;
    const char* retry;
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const AlertCase& c, std::ostream* os) {
    *os << c.language;
}

class StartupRetryTest : public StartupNavigationTest,
                         public ::testing::WithParamInterface<AlertCase> {};

TEST_P(StartupRetryTest, RetryStartsTheSplashAgainAndQuitLeavesThroughTheExit) {
    const AlertCase& c = GetParam();
    server_.setFault("/api/topnav", Fault::ServerError);
    launchWithoutSplash(c.language);
    auto alert = alertOnScreen();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), Util::get("content_canTload"));
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), c.quit);
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), c.retry);

    // Retry: the splash again, and this time the server answers.
    server_.clearFaults();
    ui::EventInjector input;
    ASSERT_TRUE(input.tap(*alert->buttonAtIndex(alert->firstOtherButtonIndex())));
    settle();
    EXPECT_EQ(server_.requestCount("/api/ad"), 2u);
    EXPECT_TRUE(app()->launchImageView() || app()->imageV());
    runStartUp();
    ASSERT_TRUE(shell());
    EXPECT_FALSE(ui::Application::shared().exitStatus());

    // Quit, on a later failure: the window fades out, then the process ends with status 0.
    server_.setFault("/api/topnav", Fault::NotJson);
    core::Settings::standard().remove("nav_bar_item");
    app()->loadDataForInfo(false);
    settle();
    alert = alertOnScreen();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(input.tap(*alert->buttonAtIndex(alert->cancelButtonIndex())));
    advance(0.9);
    EXPECT_FALSE(ui::Application::shared().exitStatus());
    advance(0.2);
    EXPECT_EQ(ui::Application::shared().exitStatus(), 0);
    EXPECT_EQ(app()->window()->alpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, StartupRetryTest,
                         ::testing::Values(AlertCase{"ug", "ياق", "ھەئە"},
                                           AlertCase{"zh-Hans", "取消", "确定"}));

TEST_F(StartupNavigationTest, OnlyTheNewestRequestsAnswerLaunchesTheShell) {
    launchWithoutSplash();
    ASSERT_TRUE(shell());
    const TabShell::Maker original = TabShell::maker();
    int made = 0;
    std::vector<bool> withAd;
    TabShell::setMaker([&](const std::shared_ptr<NewsModel>& ad) {
        ++made;
        withAd.push_back(ad != nullptr);
        return original(ad);
    });
    // Both are on their way together; the first is cancelled and never calls back.
    answerLate("/api/topnav", std::chrono::milliseconds(100));
    app()->loadDataForInfo(false);
    app()->loadDataForInfo(false);
    settle();
    TabShell::setMaker(original);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(shell());
}

}  // namespace startup_navigation_test
