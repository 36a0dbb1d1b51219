// The settings as the running application has them: the clearing of the caches forgets what the
// lists read, and the language switch puts a new tab shell in the new language at the root.

#include <gtest/gtest.h>

#include "accounts/IntroductionViewController.hpp"
#include "accounts/SettingViewController.hpp"
#include "accounts/SingleSelectionController.hpp"
#include "accounts/UserCenterViewController.hpp"
#include "frame/ScreenMakers.hpp"
#include "platform/core/Mapper.hpp"
#include "reading/ReadMarks.hpp"
#include "tests/shell/StartupTestSupport.hpp"
#include "views/IMLabel.hpp"

namespace {

using startuptest::StartupFixture;

// Builds on the start-up fixture with three helpers: start the application into its shell, reach
// the settings through the user centre, and store a signed-in user before the settings are used.
class SettingsThroughShellTest : public StartupFixture {
protected:
    // The application started in language, with the shell at the root.
    std::shared_ptr<TabBarViewController> started(const char* language) {
        // The language is stored before launch, so the start-up reads it as a saved choice.
        storeLanguage(language);
        drawAlways(1);
        launch();
        runStartUp();
        // The tabs come once the logo has moved to its corner.
        advance(TabBarViewController::kLogoStepDuration * 2);
        // Null when the start-up did not end in a shell; callers assert on it.
        return shell();
    }

    // The first tab that is a user centre, or null when no tab is one.
    static std::shared_ptr<UserCenterViewController> userCenter(TabBarViewController& tabs) {
        for (const auto& tab : tabs.viewControllers()) {
            if (auto found = std::dynamic_pointer_cast<UserCenterViewController>(tab)) return found;
        }
        return nullptr;
    }

    // The settings pushed from the user centre of the shell, as a tap on its row does.
    std::shared_ptr<SettingViewController> openSettings(TabBarViewController& tabs) {
        tabs.showUserCenter();
        auto center = userCenter(tabs);
        // Returning null lets the caller's assertion fail instead of dereferencing a missing
        // centre.
        if (!center) return nullptr;
        center->didSelectRowAtIndexPath(*center->table(),
                                        {0, UserCenterViewController::kSettingsRow});
        // The push slides in; only after the slide is the settings page the navigation's top.
        advance(SwipeNavigationController::kSlideDuration);
        return std::dynamic_pointer_cast<SettingViewController>(
            tabs.navigationController()->topViewController());
    }

    // The same user is written under both keys, so restoreUserObjects fills both user objects; the
    // language test later expects both to survive the rebuild.
    static void storeSignedInUser() {
        auto user = std::make_shared<UserObject>();
        user->setUserName("13899912345");
        user->setMediaName("Varok");
        // Both status names are set so the account view has a text in either language; after the
        // switch to zh-Hans the Chinese one is expected.
        user->setVerifyStatusNameUG("دەلىللەندى");
        user->setVerifyStatusNameZH("已认证");
        auto& settings = core::Settings::standard();
        settings.set(Util::get("USER_INFO"), core::Mapper::dictionaryOf(*user));
        settings.set(Util::get("USER_INFO_VERSE"), core::Mapper::dictionaryOf(*user));
        app()->restoreUserObjects();
    }
};

TEST_F(SettingsThroughShellTest, TheArticlePagesReachTheAboutPage) {
    EXPECT_TRUE(std::dynamic_pointer_cast<IntroductionViewController>(
        ScreenMakers::make(ScreenMakers::Screen::About)));
}

TEST_F(SettingsThroughShellTest, ClearingTheCachesForgetsTheArticlesRead) {
    auto tabs = started("ug");
    ASSERT_TRUE(tabs);
    NewsModel read;
    read.setPropId(58231);
    ReadMarks marks;
    // The check that follows makes sure marking wrote the key; without it, the later absence would
    // prove nothing.
    marks.markRead(read);
    ASSERT_TRUE(core::Settings::standard().contains(Util::get("haveReaded")));

    auto settings = openSettings(*tabs);
    ASSERT_TRUE(settings);
    // Row {1, 3} of the settings is the cache clearing; settle lets its work finish.
    settings->didSelectRowAtIndexPath(*settings->table(), {1, 3});
    settle();
    EXPECT_FALSE(core::Settings::standard().contains(Util::get("haveReaded")));
    // Reloading from the settings shows that the marks are gone from storage, not only from this
    // object's memory.
    marks.load();
    EXPECT_EQ(marks.count(), 0u);
}

TEST_F(SettingsThroughShellTest, TheOtherLanguageRebuildsTheRootAndKeepsTheUserSignedIn) {
    auto tabs = started("ug");
    ASSERT_TRUE(tabs);
    storeSignedInUser();
    auto settings = openSettings(*tabs);
    ASSERT_TRUE(settings);
    settings->didSelectRowAtIndexPath(*settings->table(), {0, 0});
    advance(SwipeNavigationController::kSlideDuration);
    auto list = std::dynamic_pointer_cast<SingleSelectionController>(
        tabs->navigationController()->topViewController());
    ASSERT_TRUE(list);

    // Weak pointers watch the old stack without keeping it alive.
    std::weak_ptr<TabBarViewController> oldShell = tabs;
    std::weak_ptr<SettingViewController> oldSettings = settings;
    std::weak_ptr<SingleSelectionController> oldList = list;
    std::weak_ptr<ui::ViewController> oldNavigation = tabs->navigationController();
    // The test's own strong references go, so expiry reflects only what the application still
    // holds.
    tabs.reset();
    settings.reset();
    // "中文": the first row.
    list->didSelectRowAtIndexPath(*list->table(), {0, 0});
    list.reset();
    // At most 20 one-second steps, until a new shell is at the root and the old one has been
    // released; the bound stops a hang if neither happens.
    for (int i = 0; i < 20 && (!shell() || !oldShell.expired()); ++i) advance(1);
    advance(TabBarViewController::kLogoStepDuration * 2);

    EXPECT_EQ(Util::userLanguage(), "zh-Hans");
    auto fresh = shell();
    ASSERT_TRUE(fresh);
    // Nothing of the old stack is left for a timer or a call-back to reach.
    EXPECT_TRUE(oldShell.expired());
    EXPECT_TRUE(oldSettings.expired());
    EXPECT_TRUE(oldList.expired());
    EXPECT_TRUE(oldNavigation.expired());
    // Five more seconds let any timer left from the old stack fire after the stack is gone.
    advance(5);

    ASSERT_TRUE(app()->userObject());
    EXPECT_TRUE(app()->userObjectVerse());
    fresh->showUserCenter();
    auto center = userCenter(*fresh);
    ASSERT_TRUE(center);
    // viewWillAppear rebuilds the rows from the restored user; 6 rows in section 0 are what the
    // signed-in account shows.
    center->viewWillAppear(false);
    EXPECT_EQ(center->table()->numberOfRowsInSection(0), 6);
    auto value = std::dynamic_pointer_cast<IMLabel>(center->viewForAcount()->subviews().at(2));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text(), "已认证");
    EXPECT_EQ(value->frame(), ui::Rect(100, 0, 170, 40));
}

TEST_F(SettingsThroughShellTest, ChoosingTheSameLanguageKeepsTheShell) {
    auto tabs = started("zh-Hans");
    ASSERT_TRUE(tabs);
    auto settings = openSettings(*tabs);
    ASSERT_TRUE(settings);
    settings->didSelectRowAtIndexPath(*settings->table(), {0, 0});
    advance(SwipeNavigationController::kSlideDuration);
    auto list = std::dynamic_pointer_cast<SingleSelectionController>(
        tabs->navigationController()->topViewController());
    ASSERT_TRUE(list);
    // Choosing the language already in use must leave the shell in place and return to the
    // settings page.
    list->didSelectRowAtIndexPath(*list->table(), {0, 0});
    // One second beyond the slide, so a pop and any rebuild have had time to finish.
    advance(SwipeNavigationController::kSlideDuration + 1);
    EXPECT_EQ(shell(), tabs);
    EXPECT_EQ(tabs->navigationController()->topViewController(), settings);
    EXPECT_EQ(Util::userLanguage(), "zh-Hans");
}

}  // namespace
