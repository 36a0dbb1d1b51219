/*
 * Tests the user-centre screen that the fixture shows as root_, counting and tapping its rows
 * through its delegate and reading the opened screen from the top of the navigation stack. SetUp
 * points the makers of three screens at a MadeScreen that records which one was asked for, and
 * TearDown clears them again. holdUser places a user in stored settings and in the app delegate as
 * a sign-in would. Cases cover a visitor, the verification button per language status, the account
 * row per media name, sign-out with settings writable and unwritable, and the row layout mirrored
 * per language.
 */
#include "accounts/UserCenterViewController.hpp"

#include <gtest/gtest.h>

#include "accounts/AcountViewController.hpp"
#include "accounts/LoginViewController.hpp"
#include "accounts/RegisterViewController.hpp"
#include "accounts/SettingViewController.hpp"
#include "frame/ScreenMakers.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/IMButton.hpp"
#include "views/IMLabel.hpp"

namespace {

using accountstest::AccountsFixture;
using Screen = ScreenMakers::Screen;

// A screen that stands in for one another layer makes, so a test sees which one was opened.
class MadeScreen : public ui::ViewController {
public:
    // Keeps the requested Screen, so a test can tell which maker produced the top screen.
    explicit MadeScreen(Screen screen) : screen(screen) {}
    Screen screen;
};

class UserCenterViewControllerTest : public AccountsFixture {
protected:
    // Each of the three screens gets a maker that returns a MadeScreen tagged with it; TearDown
    // sets them back to null before the fixture tears down.
    void SetUp() override {
        AccountsFixture::SetUp();
        for (Screen screen : {Screen::Favourites, Screen::Identification, Screen::AccountEditing}) {
            ScreenMakers::setMaker(screen, [screen] { return ui::create<MadeScreen>(screen); });
        }
    }
    void TearDown() override {
        for (Screen screen : {Screen::Favourites, Screen::Identification, Screen::AccountEditing}) {
            ScreenMakers::setMaker(screen, nullptr);
        }
        AccountsFixture::TearDown();
    }

    // A user as the settings and the delegate hold one after a sign-in.
    void holdUser(std::int64_t statusUG, std::int64_t statusZH,
                  std::optional<std::string> mediaName = "Varok") {
        auto user = std::make_shared<UserObject>();
        user->setUserName("13899912345");
        user->setVerifyStatusCodeUG(statusUG);
        user->setVerifyStatusCodeZH(statusZH);
        user->setVerifyStatusNameUG("دەلىللەنمىدى");
        user->setVerifyStatusNameZH("未认证");
        if (mediaName) user->setMediaName(*mediaName);
        core::Settings::standard().set(Util::get("USER_INFO"), core::Mapper::dictionaryOf(*user));
        AppDelegate::shared()->setUserObject(user);
    }

    // Rows of section 0: 5 for a visitor and 6 once a user is held.
    std::int64_t rows() const { return root_->table()->numberOfRowsInSection(0); }

    void tapRow(std::int64_t row) {
        root_->didSelectRowAtIndexPath(*root_->table(), {0, row});
        settle();
        advance(SwipeNavigationController::kSlideDuration);
    }

    // The value label of the account row (the third piece: title, arrow, value, line).
    std::string acountValue() const {
        auto label = std::dynamic_pointer_cast<IMLabel>(root_->viewForAcount()->subviews().at(2));
        return label ? label->text() : "<no label>";
    }
};

TEST_F(UserCenterViewControllerTest, AVisitorSeesTheWayInAndNoAccount) {
    showRoot();
    EXPECT_EQ(rows(), 5);
    ASSERT_TRUE(root_->buttonForRegister());
    ASSERT_TRUE(root_->buttonForLogin());
    EXPECT_FALSE(root_->buttonForIdentification());
    // Side by side under the avatar, registration first, in both languages.
    EXPECT_EQ(root_->buttonForRegister()->frame(), ui::Rect(100, 100, 60, 40));
    EXPECT_EQ(root_->buttonForLogin()->frame(), ui::Rect(160, 100, 60, 40));
    // With no user the account value is empty, and tapping the account row gives a warning toast
    // instead of opening a screen.
    EXPECT_EQ(acountValue(), "");

    tapRow(UserCenterViewController::kAcountRow);
    EXPECT_EQ(toast(), Util::get("WARNING_NOT_LOGIN"));
    EXPECT_EQ(top(), root_);

    // Each button pushes its own screen; login is popped before registration is tried, and
    // registration shows the "ME" title.
    press(*root_->buttonForLogin());
    advance(SwipeNavigationController::kSlideDuration);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(top()));
    navigation_->popViewController(false);
    press(*root_->buttonForRegister());
    advance(SwipeNavigationController::kSlideDuration);
    auto registration = std::dynamic_pointer_cast<RegisterViewController>(top());
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->stringForTitle(), Util::get("ME"));
}

TEST_F(UserCenterViewControllerTest,
       TheVerificationButtonShowsUntilTheLanguagesStatusIsUnderwayOrDone) {
    struct Case {
        const char* language;
        std::int64_t statusUG;
        std::int64_t statusZH;
        bool shown;
    };
    // In Uyghur only the UG status decides, and in Chinese only the ZH status: 1 or 2 hides the
    // button, 0 or 3 shows it. The other language's status plays no part, as in {"ug", 0, 2}.
    const Case cases[] = {
        {"ug", 0, 2, true},       {"ug", 1, 0, false},     {"ug", 2, 0, false},
        {"ug", 3, 2, true},       {"zh-Hans", 2, 0, true}, {"zh-Hans", 0, 1, false},
        {"zh-Hans", 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.statusUG) + "/" +
                     std::to_string(c.statusZH));
        // The language is set before the user is held and the root shown, so the account value is
        // the status name in that language.
        Util::initUserLanguage(c.language);
        holdUser(c.statusUG, c.statusZH);
        showRoot(c.language);
        EXPECT_EQ(rows(), 6);
        ASSERT_TRUE(root_->buttonForIdentification());
        EXPECT_FALSE(root_->buttonForLogin());
        EXPECT_EQ(root_->buttonForIdentification()->isHidden(), !c.shown);
        EXPECT_EQ(acountValue(), std::string(c.language) == "ug" ? "دەلىللەنمىدى" : "未认证");
    }
    // The last case leaves a user held, and pressing the button asks the Identification maker for
    // its screen.
    press(*root_->buttonForIdentification());
    advance(SwipeNavigationController::kSlideDuration);
    auto made = std::dynamic_pointer_cast<MadeScreen>(top());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->screen, Screen::Identification);
}

TEST_F(UserCenterViewControllerTest, TheRowsOpenTheirScreens) {
    struct Case {
        std::optional<std::string> mediaName;
        bool editing;
    };
    // A channel without a name is set up first.
    const Case cases[] = {{std::nullopt, true}, {"", true},       {"null", true},
                          {"(null)", true},     {"Varok", false}, {"ۋاروك", false}};
    // An absent name, an empty one, and the strings "null" and "(null)" all send the account row
    // to editing; any other name opens the account page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mediaName.value_or("<none>"));
        holdUser(0, 0, c.mediaName);
        showRoot();
        tapRow(UserCenterViewController::kAcountRow);
        if (c.editing) {
            auto made = std::dynamic_pointer_cast<MadeScreen>(top());
            ASSERT_TRUE(made);
            EXPECT_EQ(made->screen, Screen::AccountEditing);
        } else {
            auto page = std::dynamic_pointer_cast<AcountViewController>(top());
            ASSERT_TRUE(page);
            EXPECT_EQ(page->stringForTitle(), Util::get("ME"));
        }
    }
    navigation_->popToRootViewController(false);
    tapRow(UserCenterViewController::kCollectionRow);
    auto favourites = std::dynamic_pointer_cast<MadeScreen>(top());
    ASSERT_TRUE(favourites);
    EXPECT_EQ(favourites->screen, Screen::Favourites);
    navigation_->popToRootViewController(false);
    tapRow(UserCenterViewController::kSettingsRow);
    EXPECT_TRUE(std::dynamic_pointer_cast<SettingViewController>(top()));
    navigation_->popToRootViewController(false);
    // The margin and the header open nothing.
    tapRow(UserCenterViewController::kMarginRow);
    tapRow(UserCenterViewController::kHeaderRow);
    EXPECT_EQ(top(), root_);
}

TEST_F(UserCenterViewControllerTest, SignOutIsImmediateAndLeavesNothingBehind) {
    showRoot();
    signIn();
    root_->viewWillAppear(false);
    ASSERT_EQ(rows(), 6);
    ASSERT_TRUE(root_->buttonForIdentification());
    ASSERT_EQ(acountValue(), "دەلىللەنمىدى");

    // Sign-out takes effect on the tap with no toast: rows fall from 6 to 5, and the user, its
    // reverse entry and the cookies leave both the stored settings and the delegate.
    tapRow(UserCenterViewController::kLogoutRow);
    EXPECT_EQ(rows(), 5);
    EXPECT_TRUE(root_->buttonForLogin());
    EXPECT_FALSE(root_->buttonForIdentification());
    EXPECT_EQ(acountValue(), "");
    EXPECT_EQ(toast(), "<none>");
    auto& settings = core::Settings::standard();
    EXPECT_FALSE(settings.contains(Util::get("USER_INFO")));
    EXPECT_FALSE(settings.contains(Util::get("USER_INFO_VERSE")));
    EXPECT_FALSE(settings.contains("cookies"));
    EXPECT_FALSE(AppDelegate::shared()->userObject());
    EXPECT_FALSE(AppDelegate::shared()->userObjectVerse());
}

// A sign-out whose removal cannot be written (a full disk, a home that cannot be written) still
// ends the session for this run, and says so: the next start would find the session.
TEST_F(UserCenterViewControllerTest, ASignOutThatCannotBeKeptEndsTheSessionAndIsSaid) {
    showRoot();
    signIn();
    root_->viewWillAppear(false);
    ASSERT_EQ(rows(), 6);
    {
        // While settings cannot be written, the in-memory session still ends and the cookies are
        // gone from the standard settings, and the toast reports the failed save.
        testsupport::UnwritableSettings unwritable;
        tapRow(UserCenterViewController::kLogoutRow);
        EXPECT_EQ(rows(), 5);
        EXPECT_TRUE(root_->buttonForLogin());
        EXPECT_FALSE(AppDelegate::shared()->userObject());
        EXPECT_FALSE(core::Settings::standard().contains("cookies"));
        EXPECT_EQ(toast(), Util::get("content_canTsave"));
    }
}

TEST_F(UserCenterViewControllerTest, TheRowsAreMirroredForEachLanguage) {
    struct Case {
        const char* language;
        const char* dump;
    };
    // In Uyghur the title sits right at x 230, with a left arrow and the value left of the title;
    // in Chinese the title sits left at x 10, the arrow at x 285 and the value right-aligned.
    const Case cases[] = {
        {"ug", R"(IMView (0,0,320,40)
  IMLabel (230,0,80,40) bg=#00000000 text="ھېساباتىم" align=right font="UKIJ CJK",14
  IMImageView (3,7,27,26) bg=#00000000 image=CELL_ACCESSORY_LEFT
  IMLabel (35,0,185,40) bg=#00000000 text="دەلىللەنمىدى" font="UKIJ CJK",14
  View (0,39.5,320,0.5) bg=#c8c8c8
)"},
        {"zh-Hans", R"(IMView (0,0,320,40)
  IMLabel (10,0,80,40) bg=#00000000 text="我的账号" font="UKIJ CJK",14
  IMImageView (285,7,27,26) bg=#00000000 image=CELL_ACCESSORY_RIGHT
  IMLabel (100,0,170,40) bg=#00000000 text="未认证" align=right font="UKIJ CJK",14
  View (0,39.5,320,0.5) bg=#c8c8c8
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Util::initUserLanguage(c.language);
        holdUser(0, 0);
        showRoot(c.language);
        EXPECT_EQ(ui::ViewDump::dump(*root_->viewForAcount()), c.dump);
    }
}

}  // namespace
