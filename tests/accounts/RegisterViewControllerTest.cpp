/*
 * Tests for the registration form, which the fixture pushes onto its navigation stack and drives
 * as a user would. fill enters a set of entries and send presses the send button, then settles.
 * Each test then checks the toast, the field text the form stores and what the fixture's server
 * recorded. The tests cover a table of invalid states that must each stop the send with its own
 * warning, the introduction's placeholder and 200-unit cut, replacing a category choice, a full
 * registration with a server-issued SMS code, and the 20-character password limit.
 */
#include "accounts/RegisterViewController.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/MessageCodeRow.hpp"
#include "frame/records/BaseModel.hpp"
#include "platform/core/Json.hpp"
#include "platform/ui/TextView.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "views/IMButton.hpp"
#include "views/IMTextView.hpp"

namespace register_view_controller_test {

using accountstest::AccountsFixture;

// Builds a category model with the given id and name, in the form that saveValue takes as a
// choice.
std::shared_ptr<BaseModel> category(std::int64_t id, const char* name) {
    auto model = std::make_shared<BaseModel>();
    model->setPropId(id);
    model->setPropName(name);
    return model;
}

// One state of the form: what was typed, chosen and ticked.
struct Entries {
    std::string mobile;
    std::string code;
    std::string password;
    std::string password2;
    std::string name;
    std::string summary;
    // When true, fill saves two categories (ids 3 and 7).
    bool categories = false;
    // How many times fill calls selectAction on the agreement. The table expects one call to pass,
    // while zero and two calls both give the agreement warning.
    int ticks = 0;
    // The name is put in the field as code puts text in, past the field's limit while typing.
    bool namePastTheFieldsLimit = false;
};

// Concatenates text the given number of times; zero or fewer gives an empty string.
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

class RegisterViewControllerTest : public AccountsFixture {
protected:
    // Pushes a new form and enters each non-empty entry in the order of the array, so an empty
    // entry leaves its field untouched rather than typing nothing into it.
    std::shared_ptr<RegisterViewController> fill(const Entries& e) {
        auto form = push<RegisterViewController>(Util::get("LOGIN"));
        // Pairs each field tag with a pointer into e, so the loop reads the entries without
        // copying them.
        const std::pair<std::int64_t, const std::string*> fields[] = {
            {RegisterViewController::kMobileTag, &e.mobile},
            {RegisterViewController::kMessageTag, &e.code},
            {RegisterViewController::kPasswordTag, &e.password},
            {RegisterViewController::kPassword2Tag, &e.password2},
            {RegisterViewController::kChanelNameTag, &e.name},
        };
        for (const auto& [tag, text] : fields) {
            if (text->empty()) continue;
            // The text is set on the focused field directly instead of being typed, so the field's
            // per-keystroke limit is never applied. Only the form's send check can then refuse the
            // overlong name.
            if (tag == RegisterViewController::kChanelNameTag && e.namePastTheFieldsLimit) {
                auto field = form->fieldWithTag(tag);
                field->becomeFirstResponder();
                field->setText(*text);
                form->endEditing();
                continue;
            }
            enter(*form, tag, *text);
        }
        if (!e.summary.empty()) {
            auto summary = form->summaryView();
            // Focused first so the placeholder is cleared before typing (see the introduction test
            // below).
            summary->becomeFirstResponder();
            ui::EventInjector().type(e.summary);
            form->endEditing();
        }
        // Categories and ticks come after the text fields, so a case that fails on text never
        // depends on them.
        if (e.categories) form->saveValue({category(3, "خەۋەر"), category(7, "سىياسەت")});
        for (int i = 0; i < e.ticks; ++i) form->selectAction();
        return form;
    }

    void send(RegisterViewController& form) {
        // The send control is the first subview of the send view, cast to a button. settle lets
        // the toast and any server request finish before the caller checks them.
        press(*std::dynamic_pointer_cast<IMButton>(form.viewForSend()->subviews().front()));
        settle();
    }
};

TEST_F(RegisterViewControllerTest, EachCheckStopsTheSendWithItsOwnToast) {
    // Passes every check; each case below changes one entry, so the toast names the first check
    // that entry fails.
    const Entries full{"13812345678",          "1234", "123456", "123456", "قانال نامى",
                       "قانالنىڭ تونۇشتۇرۇشى", true,   1};
    struct Case {
        Entries entries;
        const char* key;
        // The channel name the form keeps, when the case is about it.
        std::optional<std::string> keptName = std::nullopt;
    };
    // Copies full and applies the change to the copy, leaving full intact for the next case.
    auto with = [&full](auto change) {
        Entries e = full;
        change(e);
        return e;
    };
    // A hundred characters: 200 bytes in Uyghur, 300 in Chinese.
    const std::string uyghur100 = repeated("قانال", 20);
    const std::string chinese100 = repeated("频道", 50);
    // An empty Entries fails on the mobile, so the mobile is checked before every other entry.
    const Case cases[] = {
        {Entries{}, "WARNING_MOBILE_BLANK"},
        {with([](Entries& e) { e.code.clear(); }), "WARNING_VERIFY_CODE_BLANK"},
        {with([](Entries& e) { e.password.clear(); }), "WARNING_PASS_WORD_BLANK"},
        // Too short even though the repeat matches it.
        {with([](Entries& e) { e.password = e.password2 = "12345"; }), "WARNING_PASS_WORD_6"},
        {with([](Entries& e) { e.password2.clear(); }), "WARNING_PASS_WORD2_BLANK"},
        {with([](Entries& e) { e.password2 = "123457"; }), "WARNING_PASS_WORD2_SAME"},
        {with([](Entries& e) { e.name.clear(); }), "WARNING_MEDIA_NAME_BLANK"},
        {with([](Entries& e) { e.name = "      "; }), "WARNING_MEDIA_NAME_BLANK"},
        {with([](Entries& e) { e.name = "12345"; }), "WARNING_CHANEL_NAME_LENGTH"},
        // Two characters outside the basic plane are four units: too short.
        {with([](Entries& e) { e.name = "😀😀"; }), "WARNING_CHANEL_NAME_LENGTH"},
        // Five Chinese characters are fifteen bytes: too short.
        {with([](Entries& e) { e.name = "新闻频道名"; }), "WARNING_CHANEL_NAME_LENGTH"},
        // A hundred characters is the longest name: it passes, and the introduction is met
        // next. Typed on, the field cuts a hundred and first off; put in past the field, it is
        // refused.
        {with([&](Entries& e) { e.name = uyghur100, e.summary.clear(); }),
         "WARNING_MEDIA_SUMMARY_BLANK", uyghur100},
        {with([&](Entries& e) { e.name = chinese100, e.summary.clear(); }),
         "WARNING_MEDIA_SUMMARY_BLANK", chinese100},
        {with([&](Entries& e) { e.name = uyghur100 + "ى", e.summary.clear(); }),
         "WARNING_MEDIA_SUMMARY_BLANK", uyghur100},
        {with([&](Entries& e) { e.name = uyghur100 + "ى", e.namePastTheFieldsLimit = true; }),
         "WARNING_CHANEL_NAME_LENGTH"},
        {with([&](Entries& e) { e.name = chinese100 + "名", e.namePastTheFieldsLimit = true; }),
         "WARNING_CHANEL_NAME_LENGTH"},
        {with([](Entries& e) { e.summary.clear(); }), "WARNING_MEDIA_SUMMARY_BLANK"},
        {with([](Entries& e) { e.summary = "12345"; }), "WARNING_CHANEL_SUMMARY_LENGTH"},
        {with([](Entries& e) { e.categories = false; }), "WARNING_SELECT_CATAGORY"},
        {with([](Entries& e) { e.ticks = 0; }), "WARNING_SELECT_AGREEMENT"},
        {with([](Entries& e) { e.ticks = 2; }), "WARNING_SELECT_AGREEMENT"},
    };
    // The trace labels a failure with the case index and key. The form is popped and settled after
    // each case, so every case starts from the same stack.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i << ", " << c.key);
        auto form = fill(c.entries);
        send(*form);
        EXPECT_EQ(toast(), Util::get(c.key));
        // Set only for the hundred-character cases. It proves the form keeps exactly a hundred
        // characters and drops a hundred-and-first that was typed.
        if (c.keptName) {
            EXPECT_EQ(form->storedText(RegisterViewController::kChanelNameTag), *c.keptName);
        }
        navigation_->popViewController(false);
        settle();
    }
    // No case, valid or not, reached the register endpoint.
    EXPECT_EQ(server_.requestCount("/api/user/register"), 0u);
}

TEST_F(RegisterViewControllerTest, TheIntroductionShowsItsPromptWhileBlankAndKeeps200Units) {
    auto form = push<RegisterViewController>();
    auto summary = form->summaryView();
    // Unfocused and blank, the view shows the prompt as its text.
    EXPECT_EQ(summary->text(), Util::get("PLASE_HOLDER_CHANEL_INTRODUCTION"));
    summary->becomeFirstResponder();
    EXPECT_EQ(summary->text(), "");
    // 199 units and one character of two: the pair is not split.
    summary->setText(std::string(199, 'a') + "😀");
    // Called directly so the form applies its 200-unit limit to the text just set. 199 plus 2
    // units is 201, so the whole character is dropped.
    form->textViewDidChange(*summary);
    EXPECT_EQ(summary->text(), std::string(199, 'a'));
    // Three spaces count as blank for display, so ending editing brings the prompt back, while the
    // form still returns the spaces as the introduction.
    summary->setText("   ");
    form->endEditing();
    EXPECT_EQ(summary->text(), Util::get("PLASE_HOLDER_CHANEL_INTRODUCTION"));
    EXPECT_EQ(form->stringForChanelSummary(), "   ");
}

TEST_F(RegisterViewControllerTest, ChoosingCategoriesAgainKeepsOnlyTheSecondChoice) {
    auto form = push<RegisterViewController>();
    form->saveValue({category(1, "a"), category(2, "b")});
    form->saveValue({category(3, "c"), category(4, "d")});
    // The second choice replaces the first, and names are joined with a comma and a space.
    EXPECT_EQ(form->getCatagoryString(), "c, d");
}

TEST_F(RegisterViewControllerTest, ARegistrationWithTheServersCodeCreatesTheAccount) {
    const std::string mobile = "13812345678";
    auto form = push<RegisterViewController>(Util::get("LOGIN"));
    enter(*form, RegisterViewController::kMobileTag, mobile);
    // Asks the server for a code for this mobile; the fixture's account store then holds the code
    // it issued.
    press(*form->messageRow()->button());
    settle();
    auto code = server_.accounts().smsCode(mobile);
    ASSERT_TRUE(code);

    // A wrong code is refused with the server's message, and the form stays filled.
    Entries entries{mobile, "0000", "secret9", "secret9", "يېڭى قانال", "قانالنىڭ تونۇشتۇرۇشى",
                    true,   1};
    // The code was requested on its own form; fill pushes a fresh one.
    navigation_->popViewController(false);
    settle();
    form = fill(entries);
    send(*form);
    // With every local check passed, the wrong code goes to the server and its message is shown as
    // the toast.
    EXPECT_EQ(toast(), "دەلىللەش كودى خاتا");
    EXPECT_FALSE(server_.accounts().hasAccount(mobile));
    EXPECT_EQ(form->storedText(RegisterViewController::kPasswordTag), "secret9");

    // The same form is sent again, now with the server's code.
    enter(*form, RegisterViewController::kMessageTag, *code);
    send(*form);
    EXPECT_EQ(toast(), "تىزىملىتىش مۇۋەپپەقىيەتلىك بولدى");
    EXPECT_TRUE(server_.accounts().passwordIs(mobile, "secret9"));
    // The post carried the session of the code's answer.
    auto seen = server_.lastRequest("/api/user/register");
    ASSERT_TRUE(seen);
    EXPECT_NE(seen->cookieHeader.find("sms="), std::string::npos);
    // Registration signs nobody in.
    EXPECT_FALSE(core::Settings::standard().contains("USER_INFO"));
    EXPECT_FALSE(AppDelegate::shared()->userObject());

    // After the return delay and one slide, the form has gone back to the root.
    advance(RegisterViewController::kReturnDelay + SwipeNavigationController::kSlideDuration);
    EXPECT_EQ(top(), root_);
}

// A password holds at most 20 characters: 20 typed are registered as they are, and of 21 typed the
// field keeps the first 20, which are registered; no length check refuses either.
TEST_F(RegisterViewControllerTest, APasswordOfTwentyCharactersIsTheLongestRegistered) {
    // Twenty characters; each case uses its own mobile, so each registers a new account.
    const std::string twenty = "abcdefghij0123456789";
    struct Case {
        const char* name;
        std::string mobile;
        std::string typed;
    };
    const Case cases[] = {
        {"20 typed", "13812345601", twenty},
        {"21 typed", "13812345602", twenty + "k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto asking = push<RegisterViewController>(Util::get("LOGIN"));
        enter(*asking, RegisterViewController::kMobileTag, c.mobile);
        press(*asking->messageRow()->button());
        settle();
        const auto code = server_.accounts().smsCode(c.mobile);
        ASSERT_TRUE(code);
        navigation_->popViewController(false);
        settle();

        auto form = fill(
            {c.mobile, *code, c.typed, c.typed, "يېڭى قانال", "قانالنىڭ تونۇشتۇرۇشى", true, 1});
        // Both cases show twenty characters, so the twenty-first typed is cut by the field.
        EXPECT_EQ(form->fieldWithTag(RegisterViewController::kPasswordTag)->text(), twenty);
        send(*form);
        EXPECT_EQ(toast(), "تىزىملىتىش مۇۋەپپەقىيەتلىك بولدى");
        EXPECT_TRUE(server_.accounts().passwordIs(c.mobile, twenty));
        advance(RegisterViewController::kReturnDelay + SwipeNavigationController::kSlideDuration);
        // Asserted, so a later case never starts from a stack that is not at the root.
        ASSERT_EQ(top(), root_);
    }
}

}  // namespace register_view_controller_test
