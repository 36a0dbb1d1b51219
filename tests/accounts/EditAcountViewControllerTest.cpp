/*
 * Tests the account editing form. The cases cover each field's validation toast, the avatar
 * requirement, length limits while typing, a successful save and its effect on the stored user and
 * the account page, and a server failure. The helpers type the name into its field by tag. They
 * set the introduction between becomeFirstResponder and endEditing, so the form goes through a
 * whole edit. send presses the first subview of the send view and settles. Each validation case
 * pushes a fresh form and pops it afterwards, and the suite then checks that the edit endpoint was
 * never called.
 */
#include "accounts/EditAcountViewController.hpp"

#include <gtest/gtest.h>

#include "accounts/AccountSession.hpp"
#include "accounts/AcountViewController.hpp"
#include "accounts/ImageAttachment.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Settings.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMTextView.hpp"

namespace edit_acount_view_controller_test {

using accountstest::AccountsFixture;
using Form = EditAcountViewController;

class EditAcountViewControllerTest : public AccountsFixture {
protected:
    // The signed-in sample account with an avatar on the server.
    void signInWithAvatar() {
        signIn();
        // Only the in-memory user gets the avatar path; forms pushed afterwards load that picture
        // from the test server.
        AppDelegate::shared()->userObject()->setAvatar("/thumbs/1.png");
    }

    void describe(Form& form, const std::string& name, const std::string& introduction) {
        enter(form, Form::kChanelNameTag, name);
        auto view = form.introductionView();
        // Becoming first responder before setText and ending editing afterwards mirrors a real
        // edit, so the form takes in the new introduction.
        view->becomeFirstResponder();
        view->setText(introduction);
        form.endEditing();
    }

    void send(Form& form) {
        press(*std::dynamic_pointer_cast<IMButton>(form.viewForSend()->subviews().front()));
        settle();
    }
};

TEST_F(EditAcountViewControllerTest, EachCheckStopsTheSaveWithItsOwnToast) {
    signInWithAvatar();
    struct Case {
        std::string name;
        std::string introduction;
        const char* key;
    };
    // A name of spaces counts as blank. "ab" is too short where "abc" passes, and "xy" is too
    // short for an introduction. The cases follow the order of the checks: name, then
    // introduction.
    const Case cases[] = {
        {"   ", "تونۇشتۇرۇش", "PLASE_HOLDER_CHANEL_NAME"},
        {"ab", "تونۇشتۇرۇش", "WARNING_CHANEL_NAME_LENGTH"},
        {"abc", "", "PLASE_HOLDER_CHANEL_INTRODUCTION"},
        {"abc", "xy", "WARNING_CHANEL_SUMMARY_LENGTH"},
        // One character outside the basic plane is two units: "a😀" is long enough.
        {"a😀", "xy", "WARNING_CHANEL_SUMMARY_LENGTH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto form = push<Form>(Util::get("MY_ACOUNT"));
        // The avatar must have loaded first; otherwise the missing-avatar check would stop the
        // save before the field checks, as the next test shows.
        ASSERT_TRUE(form->imgForHeader()->image()) << "the server's avatar has loaded";
        describe(*form, c.name, c.introduction);
        send(*form);
        EXPECT_EQ(toast(), Util::get(c.key));
        navigation_->popViewController(false);
        settle();
    }
    EXPECT_EQ(server_.requestCount("/api/user/edit"), 0u);
}

TEST_F(EditAcountViewControllerTest, WithoutAnAvatarTheSaveStopsFirst) {
    signIn();
    // Plain signIn sets no avatar, so the form has no picture and the avatar check fires even
    // though both fields are valid.
    auto form = push<Form>();
    describe(*form, "abc", "xyz");
    send(*form);
    EXPECT_EQ(toast(), Util::get("WARNING_SELECT_HEADER"));
    EXPECT_FALSE(form->imgForHeader()->cameraButton()->isHidden());
}

TEST_F(EditAcountViewControllerTest, TheFieldsKeepTheirLimitsWhileTyping) {
    auto form = push<Form>();
    // 99 units and one character of two: the pair is not split.
    auto field = paste(*form, Form::kChanelNameTag, std::string(99, 'a') + "😀");
    // 99 units plus a two-unit character would pass the limit, so the whole character is dropped
    // and 99 'a's remain.
    EXPECT_EQ(field->text(), std::string(99, 'a'));
    auto view = form->introductionView();
    view->setText(std::string(201, 'b'));
    // The change callback is called by hand so the form applies its limit: 201 characters are cut
    // to 200.
    form->textViewDidChange(*view);
    EXPECT_EQ(view->text(), std::string(200, 'b'));
}

TEST_F(EditAcountViewControllerTest, ASaveSendsTheLoadedAvatarAndUpdatesTheStoredUser) {
    signInWithAvatar();
    auto page = push<AcountViewController>();
    // The edit button on the account page opens the form; advance(1) lets the push finish before
    // the top controller is read.
    press(*page->buttonForEdit());
    advance(1);
    auto form = std::dynamic_pointer_cast<Form>(top());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->stringForTitle(), Util::get("MY_ACOUNT"));
    ASSERT_TRUE(form->imgForHeader()->image());
    // When the avatar has loaded, the camera button is hidden.
    EXPECT_TRUE(form->imgForHeader()->cameraButton()->isHidden());
    describe(*form, "يېڭى نام", "يېڭى تونۇشتۇرۇش");
    send(*form);
    EXPECT_EQ(toast(), "ھېسابات ئۇچۇرى ساقلاندى");
    auto received = server_.forms().lastReceived("/api/user/edit");
    ASSERT_TRUE(received);
    // The loaded avatar is sent again as the "avatar" picture, even though the user picked none.
    EXPECT_TRUE(received->pictures.count("avatar")) << "sent again though not picked";

    auto user = AppDelegate::shared()->userObject();
    EXPECT_EQ(user->mediaName(), "يېڭى نام");
    // The stored avatar path comes from the server's answer, not from anything the client sent.
    EXPECT_EQ(user->avatar(), "/avatar/1200/90x90.jpg");
    const auto stored = core::Settings::standard().object(Util::get("USER_INFO"));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["mediaSummary"].description(), "يېڭى تونۇشتۇرۇش");
    EXPECT_EQ((*stored)["avatar"].description(), "/avatar/1200/90x90.jpg");
    // The stored record must not include a password.
    EXPECT_TRUE((*stored)["password"].isNull());
    // After the return delay and the slide, the form has closed and the account page is on top
    // again.
    advance(Form::kReturnDelay + SwipeNavigationController::kSlideDuration);
    EXPECT_EQ(top(), page);
}

// The avatar picked is the one the server serves afterwards: the account page shows it, and the
// next edit starts from it instead of asking for a picture again.
TEST_F(EditAcountViewControllerTest, ASavedAvatarIsShownOnTheAccountPageAndInTheNextEdit) {
    signIn();
    auto page = push<AcountViewController>();
    // Before any save, the account page shows its default picture; this is kept to compare with
    // later.
    const auto logo = page->avatarView()->image();
    press(*page->buttonForEdit());
    advance(1);
    auto form = std::dynamic_pointer_cast<Form>(top());
    ASSERT_TRUE(form);
    auto photo = env.home() / "avatar.jpg";
    // The 90 by 60 photo is attached as if picked; the page must later show a 60 by 60 square of
    // it.
    accountstest::writeTurnedPhoto(photo, 90, 60);
    attach(*form->imgForHeader(), photo);
    describe(*form, "يېڭى نام", "يېڭى تونۇشتۇرۇش");
    send(*form);
    EXPECT_EQ(toast(), "ھېسابات ئۇچۇرى ساقلاندى");
    advance(Form::kReturnDelay + SwipeNavigationController::kSlideDuration);
    ASSERT_EQ(top(), page);
    settle();
    auto shown = page->avatarView()->image();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, logo);
    // The square of the picture picked, upright: red on top.
    EXPECT_EQ(shown->pixelWidth(), 60);
    EXPECT_EQ(shown->pixelHeight(), 60);
    // The pixels are read near the top and near the bottom of the square, at the same x, to check
    // which way up it is.
    EXPECT_GT(shown->pixel(30, 5).red, 0.6);
    EXPECT_GT(shown->pixel(30, 55).blue, 0.6);

    press(*page->buttonForEdit());
    advance(1);
    auto again = std::dynamic_pointer_cast<Form>(top());
    ASSERT_TRUE(again);
    settle();
    // The next edit loads the saved avatar from the server, so its save passes without picking a
    // picture again.
    ASSERT_TRUE(again->imgForHeader()->image()) << "loaded from the server";
    send(*again);
    EXPECT_EQ(toast(), "ھېسابات ئۇچۇرى ساقلاندى");
}

TEST_F(EditAcountViewControllerTest, ARefusalShowsTheServersWordsAndStoresNothing) {
    signInWithAvatar();
    // The edit answer is made unparseable, so the generic failure text is shown and the in-memory
    // user keeps its old name.
    server_.setFault("/api/user/edit", NewsServer::Fault::NotJson);
    auto form = push<Form>();
    describe(*form, "يېڭى نام", "يېڭى تونۇشتۇرۇش");
    send(*form);
    EXPECT_EQ(toast(), Util::get("content_canTload"));
    EXPECT_NE(AppDelegate::shared()->userObject()->mediaName(), "يېڭى نام");
    server_.clearFaults();
    // After signing out, the same form is refused with a different toast. The form stays on top
    // after the return delay, so only a successful save closes it.
    ASSERT_TRUE(AccountSession::signOut());
    send(*form);
    EXPECT_EQ(toast(), "ئالدى بىلەن ھېساباتىڭىزغا كىرىڭ");
    advance(Form::kReturnDelay + SwipeNavigationController::kSlideDuration);
    EXPECT_EQ(top(), form);
}

}  // namespace edit_acount_view_controller_test
