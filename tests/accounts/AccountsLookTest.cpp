// The look of the table forms in both languages, pinned through the view dump of their rows:
// titles at the language's start, fields and values beside them, the code row and the choice
// row the same in both, the tabs of the account page mirrored.

#include <gtest/gtest.h>

#include "accounts/AcountViewController.hpp"
#include "accounts/ForgetPasswordViewController.hpp"
#include "accounts/RegisterViewController.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/Golden.hpp"

namespace accounts_look_test {

using accountstest::AccountsFixture;

class AccountsLookTest : public AccountsFixture {
protected:
    // The dump of rows (by index) of the form's table.
    static std::string rowsDump(FormViewController& form, std::initializer_list<int> rows) {
        std::string out;
        auto table = form.table();
        for (int row : rows) {
            auto cell = table->cellForRowAtIndexPath({0, row});
            if (!cell) return out + "no cell for row " + std::to_string(row) + "\n";
            out += ui::ViewDump::dump(*cell->contentView()->subviews().back());
        }
        return out;
    }

    // What the forms show of themselves in language: the registration's rows, the recovery's
    // password row, the account page's tabs and value rows.
    std::string looksOf(const char* language) {
        showRoot(language);
        std::string out;
        auto form = push<RegisterViewController>();
        out += rowsDump(*form, {1, 2, 6, 7, 8});
        auto forget = push<ForgetPasswordViewController>("");
        out += rowsDump(*forget, {3});
        auto user = std::make_shared<UserObject>();
        user->setUserName("13899912345");
        user->setMediaName("Varok");
        AppDelegate::shared()->setUserObject(user);
        auto page = push<AcountViewController>();
        out += ui::ViewDump::dump(*page->viewForTab());
        out += rowsDump(*page, {0, 2});
        return out;
    }
};

TEST_F(AccountsLookTest, TheFormsAreLaidOutForEachLanguage) {
    struct Case {
        const char* language;
        const char* golden;
    };
    const Case cases[] = {
        {"ug", "accounts/sign-up-and-account-forms-ug.txt"},
        {"zh-Hans", "accounts/sign-up-and-account-forms-zh.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        testsupport::expectMatchesGolden(looksOf(c.language), c.golden);
    }
}

}  // namespace accounts_look_test
