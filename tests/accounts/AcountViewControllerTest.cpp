/*
 * Tests the account page controller: its two tabs in both languages, the height of a long
 * introduction's row, and the password change flow. The fixture helpers push a fresh page and
 * switch it to the password tab through its tab button, found by tag. They then fill the three
 * password fields by tag, press the send button and settle, so toasts and server answers can be
 * checked. Each validation case pops its page before the next, so every case starts from a new
 * push. The last test checks that a successful change signs the user out and removes cookies and
 * user data from the settings file on disk.
 */
#include "accounts/AcountViewController.hpp"

#include <gtest/gtest.h>

#include "frame/records/UserObject.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/IMButton.hpp"

namespace acount_view_controller_test {

using accountstest::AccountsFixture;
using Page = AcountViewController;

class AcountViewControllerTest : public AccountsFixture {
protected:
    // Switches tabs by pressing the tab button, so the change goes through the same press handler
    // a user would trigger.
    std::shared_ptr<Page> passwordTab() {
        auto page = push<Page>();
        press(*tabButton(*page, Page::kPasswordTab));
        return page;
    }

    // The button is looked up by tag inside the tab bar view; the cast gives null if that tag is
    // not an IMButton, and callers dereference it without checking.
    static std::shared_ptr<IMButton> tabButton(Page& page, int tab) {
        return std::dynamic_pointer_cast<IMButton>(page.viewForTab()->viewWithTag(tab));
    }

    void change(Page& page, const std::string& old, const std::string& fresh,
                const std::string& repeat) {
        // Each tag is paired with a pointer to its text so the loop can skip empty strings; a
        // blank case leaves its field untouched, which the validation cases depend on.
        const std::pair<std::int64_t, const std::string*> fields[] = {
            {Page::kOldTag, &old}, {Page::kNewTag, &fresh}, {Page::kNew2Tag, &repeat}};
        for (const auto& [tag, text] : fields) {
            if (!text->empty()) enter(page, tag, *text);
        }
        // The send view's first subview is pressed as the send button; settle() then lets the
        // request and the toast finish before the caller checks them.
        press(*std::dynamic_pointer_cast<IMButton>(page.viewForSend()->subviews().front()));
        settle();
    }
};

TEST_F(AcountViewControllerTest, TheTabsShowTheirRowsAndTheEditButtonOnlyForInformation) {
    // Each language runs the same checks, so the tab order is tested in both layout directions.
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        showRoot(language);
        auto page = push<Page>();
        EXPECT_EQ(page->tabNumber(), Page::kInformationTab);
        EXPECT_EQ(page->numberOfRowsInSection(*page->table(), 0), 4);
        EXPECT_FALSE(page->buttonForEdit()->isHidden());
        // Information comes first in reading order: at the right in Uyghur.
        const double informationX = tabButton(*page, Page::kInformationTab)->frame().x();
        // The tab's x is 160 in Uyghur and 0 in Chinese.
        EXPECT_EQ(informationX, std::string(language) == "ug" ? 160 : 0);

        press(*tabButton(*page, Page::kPasswordTab));
        EXPECT_EQ(page->tabNumber(), Page::kPasswordTab);
        EXPECT_EQ(page->numberOfRowsInSection(*page->table(), 0), 5);
        EXPECT_TRUE(page->buttonForEdit()->isHidden());
        // Once the password tab is active, the information tab's button takes the grey background.
        EXPECT_EQ(tabButton(*page, Page::kInformationTab)->backgroundColor(), FormRows::tabGrey());

        // Coming back shows the information tab again.
        navigation_->pushViewController(ui::create<UserCenterViewController>(), false);
        // Popping back to the page without animation, then settling, lets the page react to
        // reappearing before its tab is checked.
        navigation_->popViewController(false);
        settle();
        EXPECT_EQ(page->tabNumber(), Page::kInformationTab);
        EXPECT_FALSE(page->buttonForEdit()->isHidden());
    }
}

TEST_F(AcountViewControllerTest, ALongIntroductionMakesItsRowTaller) {
    // A 400-character summary forces the introduction text to wrap over several lines.
    auto user = std::make_shared<UserObject>();
    user->setUserName("13899912345");
    user->setMediaSummary(std::string(400, 'x'));
    AppDelegate::shared()->setUserObject(user);
    auto page = push<Page>();
    auto rows = page->table();
    // Row 2 keeps the fixed height of 46; row 3, checked as the introduction's row, must be taller
    // than that.
    const double shortRow = *page->heightForRowAtIndexPath(*rows, {0, 2});
    const double longRow = *page->heightForRowAtIndexPath(*rows, {0, 3});
    EXPECT_EQ(shortRow, 46);
    EXPECT_GT(longRow, 46);
}

TEST_F(AcountViewControllerTest, EachCheckStopsThePasswordChangeWithItsOwnToast) {
    struct Case {
        std::string old, fresh, repeat;
        const char* key;
    };
    // Each case breaks exactly one check, in the order the checks run. A 20-character old password
    // passes its length check, so the 5-character new password is what fails.
    const Case cases[] = {
        {"", "", "", "PLASE_HOLDER_OLD_PASSWORD"},
        // The old password is judged before the new one is looked at.
        {"12345", "", "", "WARNING_PASS_WORD_6"},
        {"123456", "", "", "PLASE_HOLDER_NEW_PASSWORD"},
        {std::string(20, 'a'), "12345", "", "WARNING_PASS_WORD_6"},
        {"123456", "abcdef", "", "PLASE_HOLDER_NEW_PASSWORD_REPEAT"},
        {"123456", "abcdef", "abcdeF", "WARNING_PASS_WORD2_SAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto page = passwordTab();
        change(*page, c.old, c.fresh, c.repeat);
        EXPECT_EQ(toast(), Util::get(c.key));
        navigation_->popViewController(false);
        settle();
    }
    // None of the cases may reach the server.
    EXPECT_EQ(server_.requestCount("/api/user/password"), 0u);
}

TEST_F(AcountViewControllerTest, AChangedPasswordSignsTheUserOutAndLeavesNoSessionBehind) {
    signIn();
    // A wrong old password is refused; the user stays signed in.
    auto page = passwordTab();
    // "wrong12" is long enough to pass the local checks, so the refusal below comes from the
    // server's answer.
    change(*page, "wrong12", "secret2", "secret2");
    EXPECT_EQ(toast(), "كونا پارول خاتا");
    EXPECT_TRUE(AppDelegate::shared()->userObject());
    EXPECT_TRUE(core::Settings::standard().contains("cookies"));

    // The same page is used again: after a refusal the form stays open for another try, and the
    // successful change shows the account's password was secret1.
    change(*page, "secret1", "secret2", "secret2");
    EXPECT_EQ(toast(), "پارول ئۆزگەرتىلدى، قايتا كىرىڭ");
    EXPECT_TRUE(server_.accounts().passwordIs("13899912345", "secret2"));
    // The server ends every session of the account, not just this client's.
    EXPECT_EQ(server_.accounts().sessionCount(), 0u);
    EXPECT_FALSE(AppDelegate::shared()->userObject());
    EXPECT_FALSE(AppDelegate::shared()->userObjectVerse());
    EXPECT_TRUE(net::HttpClient::shared().sessionCookies().cookies().empty());
    // The settings file is read from disk, so the check covers what was saved and not only what is
    // held in memory; neither the keys nor the phone number may appear anywhere in it.
    const std::string file = testsupport::readFile(core::Settings::standard().file());
    for (const char* key : {"cookies", "Cookie", "USER_INFO", "USER_INFO_VERSE", "13899912345"}) {
        EXPECT_EQ(file.find(key), std::string::npos) << key;
    }
    // Waits out the page's return delay plus the slide, so the return to the root screen has
    // finished.
    advance(Page::kReturnDelay + SwipeNavigationController::kSlideDuration);
    EXPECT_EQ(top(), root_);
}

}  // namespace acount_view_controller_test
