// The splash advertisement: the weighted draw, the image, its timer, the tap, the stored answer
// and the answers that hold no advertisement; each ends the splash once.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/ui/Device.hpp"
#include "platform/ui/EventInjector.hpp"
#include "tests/shell/StartupTestSupport.hpp"

namespace startup_splash_test {

using startuptest::StartupFixture;

class StartupSplashTest : public StartupFixture {
protected:
    std::size_t navigationRequests() const { return server_.requestCount("/api/topnav"); }
};

struct DrawCase {
    std::uint32_t draw;
    std::int64_t shown;
    const char* picture;
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << "draw " << c.draw;
}

class StartupDrawTest : public StartupFixture, public ::testing::WithParamInterface<DrawCase> {};

// The sample answer holds three advertisements for 1–40, 41–75 and 76–100.
TEST_P(StartupDrawTest, TheAdvertisementWhoseRangeHoldsTheNumberIsShown) {
    const DrawCase& c = GetParam();
    launchToSplashImage(c.draw);
    auto image = app()->imageV();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->tag(), c.shown);
    ASSERT_EQ(app()->arrForAD().size(), 3u);
    EXPECT_EQ(app()->arrForAD()[static_cast<std::size_t>(c.shown)]->thumbnailBig(), c.picture);
    // The screen's nearest picture, over the whole screen, decoded at the screen's pixels.
    ASSERT_TRUE(image->image());
    EXPECT_EQ(image->image()->size(), (ui::Size{640, 960}));
    const double scale = ui::Device::current().scale;
    EXPECT_EQ(image->image()->pixelWidth(), std::lround(startuptest::kScreenWidth * scale));
    EXPECT_EQ(image->image()->pixelHeight(), std::lround(startuptest::kScreenHeight * scale));
    EXPECT_EQ(image->frame(),
              ui::Rect(0, 0, startuptest::kScreenWidth, startuptest::kScreenHeight));
    EXPECT_EQ(image->superview(), app()->window());
}

INSTANTIATE_TEST_SUITE_P(Ranges, StartupDrawTest,
                         ::testing::Values(DrawCase{1, 0, "splash/vineyard-640x960.png"},
                                           DrawCase{40, 0, "splash/vineyard-640x960.png"},
                                           DrawCase{41, 1, "splash/desert-640x960.png"},
                                           DrawCase{75, 1, "splash/desert-640x960.png"},
                                           DrawCase{76, 2, "splash/lake-640x960.png"},
                                           DrawCase{100, 2, "splash/lake-640x960.png"}));

TEST_F(StartupSplashTest, TheShownAdvertisementsTimerThenTheEmptyAnimationLeadToTheNavigation) {
    launchToSplashImage(41);  // 2 seconds
    ASSERT_EQ(app()->imageV()->tag(), 1);
    // The answer is stored as it came, for a start without the server.
    auto stored = storedText("ad_info");
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find("splash/desert-640x960.png"), std::string::npos);
    // The launch image fades out once the picture is there.
    advance(0.3);
    EXPECT_FALSE(app()->launchImageView());
    EXPECT_TRUE(launchImagesOnScreen().empty());

    // 0.01 s before the timer starts, its 2 s, then the empty 0.7 s animation.
    advance(2.71 - 0.3 - 0.02);
    EXPECT_EQ(navigationRequests(), 0u);
    advance(0.04);
    EXPECT_EQ(navigationRequests(), 1u);
    runStartUp();
    ASSERT_TRUE(shell());
    EXPECT_FALSE(shell()->adImage());
    // The picture stays until the shell covers the screen, then goes.
    EXPECT_EQ(app()->imageV()->superview(), nullptr);
}

TEST_F(StartupSplashTest, ATapEndsTheSplashOnceAndTheShellOpensTheAdvertisement) {
    launchToSplashImage(76);  // 4 seconds
    app()->window()->layoutIfNeeded();
    ui::EventInjector input;
    ASSERT_TRUE(input.tap(*app()->imageV()));
    // A second tap and the advertisement's own timer, both late, change nothing.
    input.tap(*app()->imageV());
    advance(0.69);
    EXPECT_EQ(navigationRequests(), 0u);
    advance(0.01);
    EXPECT_EQ(navigationRequests(), 1u);
    runStartUp();
    ASSERT_TRUE(shell());
    ASSERT_TRUE(shell()->adImage());
    EXPECT_EQ(shell()->adImage()->propId(), 58240);
    advance(10);
    EXPECT_EQ(navigationRequests(), 1u);
}

TEST_F(StartupSplashTest, APendingPushHoldsNoAdvertisementTime) {
    core::Settings::standard().set("push", core::Dictionary{{"id", "1-2"}});
    launchToSplashImage(76);
    advance(0.01 + 0.69);
    EXPECT_EQ(navigationRequests(), 0u);
    advance(0.01);
    EXPECT_EQ(navigationRequests(), 1u);
}

TEST_F(StartupSplashTest, OfflineTheStoredAnswerIsDrawnFromAndKept) {
    // Overlapping ranges: the later advertisement in the answer wins.
    const std::string stored = R"([
      {"propId":1,"min":1,"max":100,"timer":1,"thumbnailBig":"splash/lake-640x960.png"},
      {"propId":2,"min":50,"max":100,"timer":1,"thumbnailBig":"splash/desert-640x960.png"}])";
    core::Settings::standard().set("ad_info", core::Bytes(stored.begin(), stored.end()));
    server_.setFault("/api/ad", NewsServer::Fault::DropConnection);
    launchToSplashImage(60);
    ASSERT_TRUE(app()->imageV());
    EXPECT_EQ(app()->imageV()->tag(), 1);
    EXPECT_TRUE(app()->imageV()->image());
    EXPECT_EQ(storedText("ad_info"), stored);
    // Without an answer the stored copy still earns only one splash.
    runStartUp();
    EXPECT_TRUE(shell());
    EXPECT_EQ(navigationRequests(), 1u);
}

TEST_F(StartupSplashTest, ANumberNoRangeHoldsShowsNothingAndGoesStraightOn) {
    const std::string stored =
        R"([{"propId":1,"min":10,"max":20,"timer":5,"thumbnailBig":"splash/lake-640x960.png"}])";
    core::Settings::standard().set("ad_info", core::Bytes(stored.begin(), stored.end()));
    server_.setFault("/api/ad", NewsServer::Fault::DropConnection);
    launchToSplashImage(50);
    // No picture to wait for, and no timer: the navigation is already asked for.
    EXPECT_GE(navigationRequests(), 1u);
    ASSERT_TRUE(app()->imageV());
    EXPECT_FALSE(app()->imageV()->image());
    runStartUp();
    ASSERT_TRUE(shell());
    EXPECT_FALSE(shell()->adImage());
}

struct EmptyCase {
    NewsServer::Fault fault;
    bool launchImageStays;
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const EmptyCase& c, std::ostream* os) {
    *os << startuptest::faultName(c.fault);
}

class StartupEmptySplashTest : public StartupFixture,
                               public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(StartupEmptySplashTest, AnswersWithoutAnAdvertisementSkipTheSplash) {
    const EmptyCase& c = GetParam();
    if (c.fault == NewsServer::Fault::Delay) {
        answerTooLate("/api/ad");
    } else {
        server_.setFault("/api/ad", c.fault);
    }
    // The navigation fails too, so that nothing takes the launch image's place.
    server_.setFault("/api/topnav", NewsServer::Fault::DropConnection);
    // A stored copy without advertisements, which must be kept as it was.
    core::Settings::standard().set("ad_info", core::Bytes{'[', ']'});
    storeLanguage("ug");
    launch();
    settle();
    // (A dropped connection may be sent again once by the client.)
    EXPECT_GE(server_.requestCount("/api/topnav"), 1u);
    EXPECT_EQ(storedText("ad_info"), "[]");
    EXPECT_FALSE(app()->imageV());
    EXPECT_TRUE(app()->arrForAD().empty());
    advance(0.3);
    EXPECT_TRUE(alertOnScreen());
    EXPECT_EQ(!launchImagesOnScreen().empty(), c.launchImageStays);
}

INSTANTIATE_TEST_SUITE_P(Faults, StartupEmptySplashTest,
                         ::testing::Values(
                             // No answer (the stored copy holds nothing either): the launch image
                             // stays under the navigation's indicator.
                             EmptyCase{NewsServer::Fault::DropConnection, true},
                             EmptyCase{NewsServer::Fault::Delay, true},
                             // An answer without advertisements: the launch image fades out.
                             EmptyCase{NewsServer::Fault::NotJson, false},
                             EmptyCase{NewsServer::Fault::EmptyArray, false},
                             EmptyCase{NewsServer::Fault::ServerError, false}));

TEST_F(StartupSplashTest, AnImageThatFailsEndsTheSplashAtOnceAndALateTapDoesNothing) {
    server_.setFault("/uploadfile/splash/lake-640x960.png", NewsServer::Fault::ServerError);
    launchToSplashImage(100);
    EXPECT_EQ(navigationRequests(), 1u);
    ASSERT_TRUE(app()->imageV());
    app()->imagePressed();
    app()->moveToUpSide();
    advance(1);
    EXPECT_EQ(navigationRequests(), 1u);
    runStartUp();
    ASSERT_TRUE(shell());
    EXPECT_FALSE(shell()->adImage());
}

}  // namespace startup_splash_test
