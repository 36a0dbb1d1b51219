/*
 * Tests the password recovery form. It covers the local checks in order, a recovery with the code
 * the test server sent, and that an answer arriving after the form has closed shows nothing. fill
 * pushes a form and types only the fields whose text is not empty; send presses the first subview
 * of the send view and settles. Each validation case pops its form, and the suite checks that the
 * recovery endpoint was never called.
 */
#include "accounts/ForgetPasswordViewController.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "accounts/MessageCodeRow.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "views/IMButton.hpp"

namespace forget_password_view_controller_test {

using namespace std::chrono_literals;
using accountstest::AccountsFixture;
using Form = ForgetPasswordViewController;

class ForgetPasswordViewControllerTest : public AccountsFixture {
protected:
    std::shared_ptr<Form> fill(const std::string& mobile, const std::string& code,
                               const std::string& password, const std::string& password2) {
        auto form = push<Form>("");
        const std::pair<std::int64_t, const std::string*> fields[] = {
            {Form::kMobileTag, &mobile},
            {Form::kMessageTag, &code},
            {Form::kPasswordTag, &password},
            {Form::kPassword2Tag, &password2},
        };
        for (const auto& [tag, text] : fields) {
            if (!text->empty()) enter(*form, tag, *text);
        }
        return form;
    }

    void send(Form& form) {
        press(*std::dynamic_pointer_cast<IMButton>(form.viewForSend()->subviews().front()));
        settle();
    }
};

TEST_F(ForgetPasswordViewControllerTest, EachCheckStopsTheSendWithItsOwnToast) {
    struct Case {
        std::string mobile, code, password, password2;
        const char* key;
    };
    // The checks run in this order: mobile, code, password, repeat. A one-character code passes
    // locally, "12345" is under the minimum of six, and 21 characters pass the length check, so
    // the blank repeat fails next. "abcdef" against "ABCDEF" shows the comparison is
    // case-sensitive.
    const Case cases[] = {
        {"", "", "", "", "WARNING_MOBILE_BLANK"},
        {"13899912345", "", "123456", "123456", "WARNING_VERIFY_CODE_BLANK"},
        {"13899912345", "1", "", "123456", "WARNING_PASS_WORD_BLANK"},
        {"13899912345", "1", "12345", "12345", "WARNING_PASS_WORD_6"},
        {"13899912345", "1", std::string(21, 'a'), "", "WARNING_PASS_WORD2_BLANK"},
        {"13899912345", "1", "123456", "", "WARNING_PASS_WORD2_BLANK"},
        {"13899912345", "1", "abcdef", "ABCDEF", "WARNING_PASS_WORD2_SAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto form = fill(c.mobile, c.code, c.password, c.password2);
        send(*form);
        EXPECT_EQ(toast(), Util::get(c.key));
        navigation_->popViewController(false);
        settle();
    }
    EXPECT_EQ(server_.requestCount("/api/user/forget"), 0u);
}

TEST_F(ForgetPasswordViewControllerTest, ARecoveryWithTheServersCodeSetsTheNewPassword) {
    const std::string mobile = "13899912345";
    auto form = fill(mobile, "", "", "");
    // Pressing the message row's button asks the server for a code, which the test server records
    // for this mobile.
    press(*form->messageRow()->button());
    settle();
    auto code = server_.accounts().smsCode(mobile);
    ASSERT_TRUE(code);
    // A one-character code is sent as it is, and refused by the server.
    enter(*form, Form::kMessageTag, "7");
    enter(*form, Form::kPasswordTag, "newpass1");
    enter(*form, Form::kPassword2Tag, "newpass1");
    send(*form);
    EXPECT_EQ(toast(), "دەلىللەش كودى خاتا");
    // After a refusal the form stays open.
    EXPECT_EQ(top(), form);

    // The same form is sent again with the server's real code; the other fields keep what was
    // typed.
    enter(*form, Form::kMessageTag, *code);
    send(*form);
    EXPECT_EQ(toast(), "پارول يېڭىلاندى");
    EXPECT_TRUE(server_.accounts().passwordIs(mobile, "newpass1"));
    // The countdown runs on after the send.
    EXPECT_EQ(form->messageRow()->state(), MessageCodeRow::State::Counting);
    // After the return delay and the slide, the app is back at the root.
    advance(Form::kReturnDelay + SwipeNavigationController::kSlideDuration);
    EXPECT_EQ(top(), root_);
    // Leaving took the form's toasts with it.
    EXPECT_EQ(toast(), "<none>");
}

TEST_F(ForgetPasswordViewControllerTest, AnAnswerAfterTheFormHasGoneShowsNothing) {
    // The test server answers 150 ms late, so the form is popped before the answer arrives.
    server_.setFault("/api/user/forget", NewsServer::Fault::Delay, 150ms);
    auto form = fill("13899912345", "1234", "newpass1", "newpass1");
    send(*form);
    navigation_->popViewController(false);
    settle();
    // The request did go out; only its toast is dropped.
    EXPECT_EQ(server_.requestCount("/api/user/forget"), 1u);
    EXPECT_EQ(toast(), "<none>");
}

}  // namespace forget_password_view_controller_test
