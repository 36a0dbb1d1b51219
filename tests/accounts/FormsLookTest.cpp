// The look of the verification, account editing and publishing forms and of the industry
// chooser's rows in both languages, pinned through the view dump of their rows.

#include <gtest/gtest.h>

#include "accounts/EditAcountViewController.hpp"
#include "accounts/IdentificationViewController.hpp"
#include "accounts/MultiSelectCell.hpp"
#include "accounts/PublishNewsViewController.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/Golden.hpp"

namespace forms_look_test {

using accountstest::AccountsFixture;

class FormsLookTest : public AccountsFixture {
protected:
    // Each row is scrolled to the top and laid out so the table makes its cell. Only the last
    // subview of the content view is dumped. If there is no cell, the output names the row and
    // stops, so the golden comparison fails with a readable message.
    static std::string rowsDump(FormViewController& form, std::initializer_list<int> rows) {
        std::string out;
        auto table = form.table();
        for (int row : rows) {
            table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Top, false);
            table->layoutIfNeeded();
            auto cell = table->cellForRowAtIndexPath({0, row});
            if (!cell) return out + "no cell for row " + std::to_string(row) + "\n";
            out += ui::ViewDump::dump(*cell->contentView()->subviews().back());
        }
        return out;
    }

    // The three forms are pushed on top of one another, and the chosen rows of each are dumped in
    // turn. The dump ends with a standalone industry cell set up with "a" and true.
    std::string looksOf(const char* language) {
        showRoot(language);
        std::string out;
        auto verify = push<IdentificationViewController>();
        out += rowsDump(*verify, {0, 4, 8});
        auto edit = push<EditAcountViewController>();
        out += rowsDump(*edit, {1, 2});
        auto publish = push<PublishNewsViewController>("");
        out += rowsDump(*publish, {1, 2, 4});
        auto cell = ui::create<MultiSelectCell>();
        cell->setCellFrameWith("a", true);
        out += ui::ViewDump::dump(*cell->contentView());
        return out;
    }
};

TEST_F(FormsLookTest, TheFormsAreLaidOutForEachLanguage) {
    struct Case {
        const char* language;
        const char* golden;
    };
    // One golden file per language; the whole combined dump must match it.
    const Case cases[] = {
        {"ug", "accounts/verify-edit-publish-forms-ug.txt"},
        {"zh-Hans", "accounts/verify-edit-publish-forms-zh.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        testsupport::expectMatchesGolden(looksOf(c.language), c.golden);
    }
}

}  // namespace forms_look_test
