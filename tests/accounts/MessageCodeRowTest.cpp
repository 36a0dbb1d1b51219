/*
 * Tests the row that asks the server for an SMS code and then counts down on its button. askCode
 * pushes a registration form, types the mobile if one is given, taps the row's button and settles.
 * lookOf reduces the button to its title, font size, grey colour and whether it takes touches, so
 * a countdown step can be compared as one value. The countdown runs on the virtual clock moved by
 * advance, and its ticks must stop once the form is released. Other tests check what each server
 * answer leaves in the "cookies" setting, how the mobile is escaped in the query, and the code
 * field's limit.
 */
#include "accounts/MessageCodeRow.hpp"

#include <gtest/gtest.h>

#include "accounts/ForgetPasswordViewController.hpp"
#include "accounts/FormRows.hpp"
#include "accounts/RegisterViewController.hpp"
#include "platform/core/Archive.hpp"
#include "platform/net/HttpCookie.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/IMButton.hpp"

namespace message_code_row_test {

using accountstest::AccountsFixture;

class MessageCodeRowTest : public AccountsFixture {
protected:
    // A registration form with mobile typed in, whose code button has been tapped.
    std::shared_ptr<RegisterViewController> askCode(const std::string& mobile) {
        auto form = push<RegisterViewController>();
        // An empty mobile skips typing; the "no number" case uses this and expects no request at
        // all.
        if (!mobile.empty()) enter(*form, RegisterViewController::kMobileTag, mobile);
        press(*form->messageRow()->button());
        settle();
        return form;
    }

    struct Look {
        std::string title;
        double fontSize;
        bool grey;
        bool touches;
    };
    static Look lookOf(const MessageCodeRow& row) {
        const auto& button = *row.button();
        // grey is an exact match with ui::Color::gray; a ready button has FormRows::red instead,
        // as checked after the loop.
        return {button.currentTitle().value_or(""), button.titleLabel()->font().size,
                button.currentTitleColor() == ui::Color::gray(), button.isUserInteractionEnabled()};
    }
};

TEST_F(MessageCodeRowTest, ASentCodeCountsDownFrom59AndTheButtonIsReadyAfter59Seconds) {
    auto form = askCode("13812345678");
    const MessageCodeRow& row = *form->messageRow();
    const std::string title = Util::get("TITLE_GET_MESSAGE");
    struct Step {
        double after;  // seconds since the previous step
        Look look;
        MessageCodeRow::State state;
    };
    // Steps add up: 0 s shows (59), 1 s shows (58), 57 more show (01) at 58 s. One more second, 59
    // in all, gives the plain title at font 14, not grey and touchable again.
    const Step steps[] = {
        {0, {"(59)" + title, 12, true, false}, MessageCodeRow::State::Counting},
        {1, {"(58)" + title, 12, true, false}, MessageCodeRow::State::Counting},
        {57, {"(01)" + title, 12, true, false}, MessageCodeRow::State::Counting},
        {1, {title, 14, false, true}, MessageCodeRow::State::Ready},
    };
    for (const Step& step : steps) {
        advance(step.after);
        Look look = lookOf(row);
        SCOPED_TRACE(look.title);
        EXPECT_EQ(look.title, step.look.title);
        EXPECT_EQ(look.fontSize, step.look.fontSize);
        EXPECT_EQ(look.grey, step.look.grey);
        EXPECT_EQ(look.touches, step.look.touches);
        EXPECT_EQ(row.state(), step.state);
    }
    EXPECT_EQ(row.button()->currentTitleColor(), FormRows::red());
    // The fake server has recorded a code for this number.
    EXPECT_TRUE(server_.accounts().smsCode("13812345678"));
}

TEST_F(MessageCodeRowTest, ClosingTheFormStopsItsCountdown) {
    // Weak pointers watch the form and row without keeping them alive past the pop.
    std::weak_ptr<RegisterViewController> weakForm;
    std::weak_ptr<MessageCodeRow> weakRow;
    {
        auto form = askCode("13812345678");
        weakForm = form;
        weakRow = form->messageRow();
        advance(10);
        EXPECT_EQ(form->messageRow()->state(), MessageCodeRow::State::Counting);
        navigation_->popViewController(false);
        settle();
    }
    // The form and its row are gone; the remaining ticks find nothing (ASan would tell).
    EXPECT_TRUE(weakForm.expired());
    EXPECT_TRUE(weakRow.expired());
    // Advancing 60 s must not raise the pending task count; ticks that kept rescheduling for the
    // released row would.
    const std::size_t before = loop_->pendingTaskCount();
    advance(60);
    EXPECT_LE(loop_->pendingTaskCount(), before);
}

TEST_F(MessageCodeRowTest, WhatEachAnswerLeavesOnTheButtonAndInTheArchive) {
    struct Case {
        const char* name;
        std::string mobile;
        NewsServer::Fault fault;
        std::string toast;
        bool requested;
        bool archived;
        bool unwritable = false;  // a full disk, a home that cannot be written
    };
    const Case cases[] = {
        {"no number", "", NewsServer::Fault::None, Util::get("WARNING_MOBILE_BLANK"), false, false},
        // The number has an account: the server refuses, yet its cookies (none) are archived.
        {"refused", "13899912345", NewsServer::Fault::None, "بۇ نومۇر تىزىملىتىلغان", true, true},
        {"not JSON", "13812345678", NewsServer::Fault::NotJson, "", true, true},
        {"no answer", "13812345678", NewsServer::Fault::DropConnection,
         Util::get("content_canTload"), true, false},
        // A code whose session cannot be kept cannot be used: no countdown, and the form says that
        // it could not be saved.
        {"not kept", "13812345678", NewsServer::Fault::None, Util::get("content_canTsave"), true,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the setting first makes each case's archived check see only what that case
        // wrote.
        core::Settings::standard().remove("cookies");
        server_.setFault("/api/sms/register", c.fault);
        // The count is taken before the request so each case counts only its own requests.
        const std::size_t sent = server_.requestCount("/api/sms/register");
        std::optional<testsupport::UnwritableSettings> unwritable;
        // The unwritable settings stay in force until the end of this iteration, over the request
        // and the checks.
        if (c.unwritable) unwritable.emplace();
        auto form = askCode(c.mobile);
        EXPECT_EQ(toast(), c.toast);
        // A dropped connection may be tried once more by the transport itself.
        const std::size_t requests = server_.requestCount("/api/sms/register") - sent;
        if (c.requested) {
            EXPECT_GE(requests, 1u);
        } else {
            EXPECT_EQ(requests, 0u);
        }
        // Every case ends Ready: none of these answers starts a countdown.
        EXPECT_EQ(form->messageRow()->state(), MessageCodeRow::State::Ready);
        auto bytes = core::Settings::standard().data("cookies");
        EXPECT_EQ(bytes.has_value(), c.archived);
        if (bytes) {
            auto list = core::Archive::decode(*bytes, net::HttpCookie::archiveClasses());
            ASSERT_TRUE(list && list->asArray());
            // Where a case writes the archive, it holds an empty array, as the server set no
            // cookies.
            EXPECT_TRUE(list->asArray()->empty());
        }
        // Popping each form keeps them from stacking across cases.
        navigation_->popViewController(false);
        settle();
    }
}

TEST_F(MessageCodeRowTest, TheNumberTravelsEscapedAndEachFormAsksItsOwnAddress) {
    // A refused number is stored as it was typed before the field is emptied.
    auto form = push<ForgetPasswordViewController>();
    paste(*form, ForgetPasswordViewController::kMobileTag, "1381234+&56");
    EXPECT_EQ(toast(), Util::get("ERROR_MESSAGE_MOBILE_INCORRECT"));
    press(*form->messageRow()->button());
    settle();
    auto seen = server_.lastRequest("/api/sms/forget");
    ASSERT_TRUE(seen);
    // '+' and '&' travel as %2B and %26, lang=ug is added, and the recovery form asks
    // /api/sms/forget, never the registration path.
    EXPECT_EQ(seen->query, "mobile=1381234%2B%2656&lang=ug");
    EXPECT_EQ(server_.requestCount("/api/sms/register"), 0u);
}

TEST_F(MessageCodeRowTest, TheCodeFieldKeepsFourCharacters) {
    auto form = push<RegisterViewController>();
    // Six pasted digits keep only the first four.
    auto field = paste(*form, MessageCodeRow::kCodeFieldTag, "123456");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "1234");
    // Ending editing copies the field's text into the form's stored text.
    form->endEditing();
    EXPECT_EQ(form->storedText(MessageCodeRow::kCodeFieldTag), "1234");
}

}  // namespace message_code_row_test
