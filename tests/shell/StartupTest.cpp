// The launch sequence: first start with the language sheet, later starts, the user records, the
// order of the kit calls, the life-cycle handlers and the orderly exit.
#include <gtest/gtest.h>

#include <ostream>

#include "frame/KitCredentials.hpp"
#include "platform/core/Json.hpp"
#include "platform/kits/Analytics.hpp"
#include "platform/kits/KitJournal.hpp"
#include "platform/kits/PushService.hpp"
#include "platform/net/ResponseCache.hpp"
#include "platform/ui/EventInjector.hpp"
#include "tests/shell/StartupTestSupport.hpp"
#include "views/Escapable.hpp"

namespace startup_test {

using startuptest::StartupFixture;

// Drives the application through its launch with the shared fixture and checks what each kind of
// start shows, stores and asks of the server. A start with no stored "userlanguage" shows the
// launch image, then the two-button language sheet half a second later, and waits on it with no
// time-out. A tap stores the language, reads "USER_INFO" back and only then requests "/api/ad". A
// start with a stored language loads it and both user records inside launch itself. Further tests
// check the order of the kit calls, the background, foreground and memory-warning handlers, and
// the one-second fade before exit status zero.
class StartupTest : public StartupFixture {};

// Nothing is stored before launch, so this takes the first-start path.
TEST_F(StartupTest, AFirstStartAsksForTheLanguageHalfASecondAfterTheLaunchImage) {
    EXPECT_TRUE(launch());
    auto window = app()->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->isVisible());
    auto images = launchImagesOnScreen();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->frame(),
              ui::Rect(0, 0, startuptest::kScreenWidth, startuptest::kScreenHeight));
    ASSERT_TRUE(images[0]->image());

    // Absent at 0.49 s and present after a further 0.01 s: the check pins the sheet's delay to
    // exactly 0.5 s.
    advance(0.49);
    EXPECT_FALSE(sheetOnScreen());
    advance(0.01);
    auto sheet = sheetOnScreen();
    ASSERT_TRUE(sheet);
    // The cancel button carries Uyghur and the destructive button Chinese; SheetCase::chinese
    // chooses between them by this mapping.
    EXPECT_EQ(sheet->cancelButton()->title(ui::Control::Normal), "ئۇيغۇرچە");
    EXPECT_EQ(sheet->destructiveButton()->title(ui::Control::Normal), "中文");

    // The sheet has no time-out, and nothing is asked of the server until it is answered.
    advance(60);
    EXPECT_TRUE(sheetOnScreen());
    EXPECT_EQ(server_.requestCount("/api/ad"), 0u);
    EXPECT_EQ(server_.requestCount("/api/topnav"), 0u);
    // The key must stay absent rather than be set empty, since an empty stored text counts as a
    // later start in Uyghur.
    EXPECT_FALSE(core::Settings::standard().contains("userlanguage"));
}

// chinese picks the button to tap; language is the expected "userlanguage"; adQuery is the
// expected query of the single "/api/ad" request, whose width and height come from the fixture's
// 320 × 480 screen, with "lang=zh" added only for Chinese.
struct SheetCase {
    bool chinese;
    const char* language;
    const char* adQuery;
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.language;
}

class StartupSheetTest : public StartupFixture, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(StartupSheetTest, EachButtonStoresItsLanguageThenTheSplashStarts) {
    const SheetCase& c = GetParam();
    // A signed-in user of an earlier installation is read back once the language is known.
    core::Settings::standard().set("USER_INFO", core::Dictionary{{"userName", "13899912345"}});

    launch();
    advance(0.5);
    auto sheet = sheetOnScreen();
    ASSERT_TRUE(sheet);
    const auto firstImages = launchImagesOnScreen();
    ASSERT_EQ(firstImages.size(), 1u);
    // The window is laid out before the tap so the buttons have the frames the injected tap is
    // aimed at.
    app()->window()->layoutIfNeeded();
    ui::EventInjector input;
    EXPECT_TRUE(input.tap(c.chinese ? *sheet->destructiveButton() : *sheet->cancelButton()));
    settle();

    EXPECT_EQ(core::Settings::standard().text("userlanguage"), c.language);
    EXPECT_EQ(Util::userLanguage(), c.language);
    ASSERT_TRUE(app()->userObject());
    EXPECT_EQ(app()->userObject()->userName(), "13899912345");
    // Only "USER_INFO" was stored, so the second record stays empty.
    EXPECT_FALSE(app()->userObjectVerse());
    ASSERT_EQ(server_.requestCount("/api/ad"), 1u);
    EXPECT_EQ(server_.lastRequest("/api/ad")->query, c.adQuery);
    // The first launch image fades out over the splash's own.
    advance(0.3);
    // After the 0.3 s fade, no launch image still on screen is the first one, and the first has
    // left its superview.
    for (const auto& image : launchImagesOnScreen()) EXPECT_NE(image, firstImages[0]);
    EXPECT_EQ(firstImages[0]->superview(), nullptr);
}

// The sheet has no way out but its two languages: Escape chooses neither, the sheet stays and
// nothing is stored or asked of the server, and each button still chooses its language.
TEST_P(StartupSheetTest, EscapeChoosesNoLanguage) {
    const SheetCase& c = GetParam();
    launch();
    advance(0.5);
    auto sheet = sheetOnScreen();
    ASSERT_TRUE(sheet);
    // Escape is tried only once the sheet has finished sliding in; closeTopmost returning false
    // means nothing was closed.
    advance(ActionSheetView::kSlideDuration);
    EXPECT_FALSE(Escapable::closeTopmost());
    settle();
    advance(1);
    // The same sheet object is still shown a second later, so Escape neither dismissed nor
    // replaced it.
    EXPECT_EQ(sheetOnScreen(), sheet);
    EXPECT_FALSE(core::Settings::standard().contains("userlanguage"));
    EXPECT_EQ(server_.requestCount("/api/ad"), 0u);

    app()->window()->layoutIfNeeded();
    ui::EventInjector input;
    EXPECT_TRUE(input.tap(c.chinese ? *sheet->destructiveButton() : *sheet->cancelButton()));
    settle();
    EXPECT_EQ(core::Settings::standard().text("userlanguage"), c.language);
    EXPECT_EQ(server_.requestCount("/api/ad"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, StartupSheetTest,
    ::testing::Values(SheetCase{false, "ug", "width=320.000000&height=480.000000"},
                      SheetCase{true, "zh-Hans", "width=320.000000&height=480.000000&lang=zh"}));

// stored is written as "userlanguage" before launch, language is the value expected afterwards,
// and usersStored says whether both "USER_INFO" and "USER_INFO_VERSE" are written, with different
// media names so the two records can be told apart.
struct LaterStartCase {
    const char* stored;
    const char* language;
    bool usersStored;
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const LaterStartCase& c, std::ostream* os) {
    *os << "stored \"" << c.stored << "\"" << (c.usersStored ? " with users" : "");
}

class StartupLaterTest : public StartupFixture,
                         public ::testing::WithParamInterface<LaterStartCase> {};

TEST_P(StartupLaterTest, LoadsTheStoredLanguageAndTheUserRecordsInOnePass) {
    const LaterStartCase& c = GetParam();
    auto& settings = core::Settings::standard();
    storeLanguage(c.stored);
    if (c.usersStored) {
        settings.set("USER_INFO",
                     core::Dictionary{{"userName", "13899912345"}, {"mediaName", "a"}});
        settings.set("USER_INFO_VERSE",
                     core::Dictionary{{"userName", "13899912345"}, {"mediaName", "b"}});
    }
    // Whatever the splash will answer, the records are in place before it does.
    answerLate("/api/ad", std::chrono::milliseconds(100));
    launch();

    // These checks run right after launch, while the 100 ms delayed answer is still out, so
    // everything here must come from launch alone.
    EXPECT_FALSE(sheetOnScreen());
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    // The stored text is read back after launch; for the empty row it must have become "ug".
    EXPECT_EQ(settings.text("userlanguage"), c.language);
    EXPECT_EQ(Util::userLanguage(), c.language);
    if (c.usersStored) {
        ASSERT_TRUE(app()->userObject() && app()->userObjectVerse());
        EXPECT_EQ(app()->userObject()->mediaName(), "a");
        EXPECT_EQ(app()->userObjectVerse()->mediaName(), "b");
    } else {
        EXPECT_FALSE(app()->userObject());
        EXPECT_FALSE(app()->userObjectVerse());
    }
    ASSERT_TRUE(app()->launchImageView());
    // Exactly one launch image is on the window, and it is the delegate's own.
    EXPECT_EQ(launchImagesOnScreen(), std::vector{app()->launchImageView()});
    settle();
    // Once the loop is idle, exactly one "/api/ad" request has been made, and the sheet never
    // appears, even past its first-start delay.
    EXPECT_EQ(server_.requestCount("/api/ad"), 1u);
    advance(0.5);
    EXPECT_FALSE(sheetOnScreen());
}

INSTANTIATE_TEST_SUITE_P(Languages, StartupLaterTest,
                         ::testing::Values(LaterStartCase{"ug", "ug", true},
                                           LaterStartCase{"zh-Hans", "zh-Hans", false},
                                           // An empty text is a later start in Uyghur.
                                           LaterStartCase{"", "ug", true}));

// Only "KitAnalyticsKey" comes from settings; the channel, session length, mask and cache sizes
// are the launch's own values.
TEST_F(StartupTest, SetsTheKitsUpInOrderWithTheirSettings) {
    auto& settings = core::Settings::standard();
    settings.set("KitAnalyticsKey", std::string("K3Y0F4N4LYT1"));
    storeLanguage("zh-Hans");
    launch();
    settle();

    // KitJournal records each kit call as made, so the list fixes their order as well as their
    // number.
    EXPECT_EQ(
        kits::KitJournal::entries(),
        (std::vector<std::string>{
            "Analytics.start", "Analytics.sessionContinueSeconds", "WeChatKit.registerApp",
            "ShareKit.registerApp", "ShareKit.connectPlatform 1", "ShareKit.connectPlatform 6",
            "ShareKit.connectPlatform 24", "PushService.register", "PushService.setup"}));
    const kits::Analytics& analytics = kits::Analytics::shared();
    EXPECT_EQ(analytics.appKey(), "K3Y0F4N4LYT1");
    EXPECT_EQ(analytics.channel(), "VAROk官网");
    EXPECT_EQ(analytics.sessionContinueSeconds(), 60);
    const kits::PushService& push = kits::PushService::shared();
    // The tag "zh" follows from the stored "zh-Hans".
    EXPECT_EQ(push.registrationMask(), 7u);
    EXPECT_TRUE(push.isSetUp());
    // The device token arrives after the launch and is handed back to the service.
    EXPECT_EQ(push.deviceToken().size(), 32u);
    EXPECT_EQ(push.tags(), std::set<std::string>{"zh"});
    ASSERT_TRUE(net::ResponseCache::sharedUrlCache());
    // 4u << 20 and 32u << 20 are 4,194,304 and 33,554,432 bytes.
    EXPECT_EQ(net::ResponseCache::sharedUrlCache()->memoryCapacity(), 4u << 20);
    EXPECT_EQ(net::ResponseCache::sharedUrlCache()->diskCapacity(), 32u << 20);
    EXPECT_EQ(app()->window()->backgroundColor(), ui::Color::black());
}

TEST_F(StartupTest, LeavingClearsTheBadgeAndAMemoryWarningEmptiesOnlyTheUrlCache) {
    storeLanguage("ug");
    launch();
    settle();
    ui::Application& application = ui::Application::shared();
    // The badge is set and a cache entry stored first, so each handler's effect can be seen
    // afterwards.
    application.setApplicationIconBadgeNumber(5);
    auto cache = net::ResponseCache::sharedUrlCache();
    ASSERT_TRUE(cache);
    net::HttpResponse answer;
    answer.status = 200;
    answer.body = "[]";
    ASSERT_TRUE(cache->store("key", answer));

    // Entering the background alone resets the badge from 5 to 0.
    application.enterBackground();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(application.applicationState(), ui::ApplicationState::Background);
    application.enterForeground();
    EXPECT_EQ(application.applicationState(), ui::ApplicationState::Active);

    // The warning clears the cache entry but leaves the stored language and the key window as they
    // were.
    application.receiveMemoryWarning();
    EXPECT_FALSE(cache->lookup("key"));
    EXPECT_EQ(core::Settings::standard().text("userlanguage"), "ug");
    EXPECT_TRUE(app()->window()->isKeyWindow());
}

TEST_F(StartupTest, ExitFadesTheWindowOutOverOneSecondThenEndsWithStatusZero) {
    storeLanguage("ug");
    launch();
    auto window = app()->window();
    app()->exitApplication();
    // At 0.99 s there is no exit status yet and the presentation alpha is already under 0.05; at
    // 1.00 s the status is 0 and the window's alpha is 0.
    advance(0.99);
    EXPECT_FALSE(ui::Application::shared().exitStatus());
    EXPECT_LT(window->presentationAlpha(), 0.05);
    advance(0.01);
    EXPECT_EQ(ui::Application::shared().exitStatus(), 0);
    EXPECT_EQ(window->alpha(), 0);
}

}  // namespace startup_test
