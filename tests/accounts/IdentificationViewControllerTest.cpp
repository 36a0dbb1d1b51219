/*
 * Drives the identification form through the accounts fixture. fill pushes a new form and switches
 * it to person or organisation as the entries ask. It then types the introduction, scrolls to and
 * types each non-empty row, and ticks the agreement. send presses the send area's button and
 * settles. The tests then read the toast, the fake server's recorded requests, the row heights and
 * the table's frame, and loops pop each form before pushing the next.
 */
#include "accounts/IdentificationViewController.hpp"

#include <gtest/gtest.h>

#include "accounts/ImageAttachment.hpp"
#include "accounts/LisenseViewController.hpp"
#include "frame/records/BaseModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/ui/Keyboard.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "views/IMButton.hpp"
#include "views/IMTextView.hpp"

namespace identification_view_controller_test {

using accountstest::AccountsFixture;
using Form = IdentificationViewController;

// The defaults describe a person with every required row filled and the agreement ticked. The
// first test changes one field per case so that a single check fails, and fill({}) uses them as a
// complete entry.
struct Entries {
    std::string name = "قانال";
    std::string introduction = "قانالنىڭ تونۇشتۇرۇشى";
    // organ selects the organisation rows. organName and address default to empty, so fill skips
    // those rows for a person.
    bool organ = false;
    std::string organName;
    std::string address;
    std::string realName = "ئەخمەت";
    std::string idNumber = "650102199001011234";
    std::string mobile = "13812345678";
    bool agree = true;
};

class IdentificationViewControllerTest : public AccountsFixture {
protected:
    // The kind button is pressed only when the form's starting kind differs from the wanted one.
    std::shared_ptr<Form> fill(const Entries& e) {
        auto form = push<Form>();
        if (e.organ != form->isOrgan()) {
            press(e.organ ? *form->organButton() : *form->personButton());
        }
        auto introduction = form->introductionView();
        // The introduction is a text view outside the row loop. The form must let it take focus
        // before its text is set, and editing is ended before any row is typed.
        EXPECT_TRUE(introduction->becomeFirstResponder());
        introduction->setText(e.introduction);
        form->endEditing();
        // Pairs each row tag with a pointer into e. The pointers stay valid because e outlives the
        // loop.
        const std::pair<std::int64_t, const std::string*> fields[] = {
            {Form::kChanelNameRow, &e.name},      {Form::kOrganNameRow, &e.organName},
            {Form::kOrganAddressRow, &e.address}, {Form::kRealNameRow, &e.realName},
            {Form::kIDNumberRow, &e.idNumber},    {Form::kMobileRow, &e.mobile},
        };
        for (const auto& [tag, text] : fields) {
            // An empty entry leaves its row as the form started it, so the organisation rows stay
            // untouched for a default person.
            if (text->empty()) continue;
            // Rows below the screen have their fields only once scrolled to.
            form->table()->scrollToRowAtIndexPath(ui::IndexPath{0, tag},
                                                  ui::TableViewScrollPosition::Top, false);
            // Settling lets the scrolled-to row's cell appear before enter looks up its field by
            // tag.
            settle();
            enter(*form, tag, *text);
        }
        // selectAction is called only when agree is set. With agree false, the agreement stays as
        // pushed, and the last case of the first test relies on that.
        if (e.agree) form->selectAction();
        return form;
    }

    void send(Form& form) {
        // The send button is the first subview of the send area. Settling lets the request and its
        // toast finish before the caller reads them.
        press(*std::dynamic_pointer_cast<IMButton>(form.viewForSend()->subviews().front()));
        settle();
    }

    double rowHeight(Form& form, std::int64_t row) {
        // Asks the form's table delegate for the row height. Collapsed rows report 0, and that is
        // how the tests tell shown rows from hidden ones.
        return *form.heightForRowAtIndexPath(*form.table(), ui::IndexPath{0, row});
    }
};

// Eight cases each fail one check and must show that check's localized toast. Across the whole
// loop the server may see no identification request at all.
TEST_F(IdentificationViewControllerTest, EachCheckStopsTheSendWithItsOwnToast) {
    signIn();
    struct Case {
        Entries entries;
        const char* key;
    };
    // with copies the defaults and applies one change, so each case differs from a passing entry
    // in one place.
    auto with = [](auto change) {
        Entries e;
        change(e);
        return e;
    };
    const Case cases[] = {
        {with([](Entries& e) { e.name = " "; }), "PLASE_HOLDER_CHANEL_NAME"},
        {with([](Entries& e) { e.introduction = ""; }), "PLASE_HOLDER_CHANEL_INTRODUCTION"},
        {with([](Entries& e) { e.organ = true; }), "PLACE_HOLDER_ORGAN_NAME"},
        {with([](Entries& e) {
             // The organisation flag alone fails on the organisation name. Adding a name moves the
             // failure on to the address, so the name is checked first.
             e.organ = true;
             e.organName = "ئورگان";
         }),
         "PLACE_HOLDER_ORGAN_ADDRESS"},
        {with([](Entries& e) { e.realName = "null"; }), "PLASE_HOLDER_REAL_NAME"},
        {with([](Entries& e) { e.idNumber = ""; }), "PLASE_HOLDER_ID_NUMBER"},
        // The contact is not checked for its form, only for being there.
        {with([](Entries& e) { e.mobile = ""; }), "ERROR_MESSAGE_MOBILE_INCORRECT"},
        {with([](Entries& e) { e.agree = false; }), "WARNING_SELECT_AGREEMENT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto form = fill(c.entries);
        send(*form);
        EXPECT_EQ(toast(), Util::get(c.key));
        // Popping without animation and settling returns to the root, so the next case pushes a
        // fresh form.
        navigation_->popViewController(false);
        settle();
    }
    EXPECT_EQ(server_.requestCount("/api/user/identification"), 0u);
}

// A company user's record sets the form up as an organisation with its picture row shown. Only the
// identity card gets a picture before sending.
TEST_F(IdentificationViewControllerTest, AnOrganisationStartsFromItsRecordAndSendsItsPicture) {
    signIn();
    auto user = AppDelegate::shared()->userObject();
    ASSERT_TRUE(user);
    user->setIsCompany(true);
    user->setMediaName("قانال");
    user->setMediaSummary("تونۇشتۇرۇش");
    user->setOrgName("ئورگان");
    user->setOrgAddr("ئۈرۈمچى");
    user->setRealName("ئەخمەت");
    user->setIdCard("650102199001011234");
    user->setContact("13812345678");
    auto form = push<Form>();
    EXPECT_TRUE(form->isOrgan());
    EXPECT_GT(rowHeight(*form, Form::kOrganImageRow), 0);

    // The identity card's preview takes the picture; the certificate's stays empty.
    auto file = env.home() / "card.jpg";
    accountstest::writeTurnedPhoto(file);
    attach(*form->idImage(), file);
    EXPECT_TRUE(form->idImage()->image());
    EXPECT_FALSE(form->organImage()->image());
    form->selectAction();
    send(*form);
    EXPECT_EQ(toast(), "دەلىللەش ئىلتىماسى يوللاندى");
    // The received request keeps data fields and pictures apart. The certificate picture, never
    // attached, is absent from the data.
    auto received = server_.forms().lastReceived("/api/user/identification");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->data.find("orgAddr")->description(), "ئۈرۈمچى");
    EXPECT_EQ(received->data.find("contact")->description(), "13812345678");
    EXPECT_EQ(received->data.find("isCompany")->toBool(), true);
    ASSERT_TRUE(received->pictures.count("idCardImage"));
    EXPECT_FALSE(received->data.contains("orgCertificateImage"));
    auto picture = ui::Image::decode(received->pictures.at("idCardImage"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 20);
    EXPECT_EQ(picture->pixelHeight(), 20);
    // The attachment's working copy no longer exists once the send has gone through.
    EXPECT_FALSE(std::filesystem::exists(ImageAttachment::copyPath()));
    // A successful send pops the form after the return delay plus the slide.
    advance(Form::kReturnDelay + SwipeNavigationController::kSlideDuration);
    EXPECT_EQ(top(), root_);
    // The form changes nothing of the user's own record.
    EXPECT_EQ(user->verifyStatusCodeUG(), 0);
}

// Organisation rows are typed first and the form is then switched to person. Their heights fall to
// 0 and none of their values is sent.
TEST_F(IdentificationViewControllerTest, APersonSendsNoneOfTheOrganisationRows) {
    signIn();
    Entries e;
    e.organ = true;
    e.organName = "ئورگان";
    e.address = "ئۈرۈمچى";
    auto form = fill(e);
    press(*form->personButton());
    EXPECT_FALSE(form->isOrgan());
    EXPECT_EQ(rowHeight(*form, Form::kOrganNameRow), 0);
    EXPECT_EQ(rowHeight(*form, Form::kOrganAddressRow), 0);
    send(*form);
    auto received = server_.forms().lastReceived("/api/user/identification");
    ASSERT_TRUE(received);
    EXPECT_FALSE(received->data.contains("orgName"));
    EXPECT_FALSE(received->data.contains("orgAddr"));
    EXPECT_FALSE(received->data.contains("idCardImage"));
    // The values stay in the form for a change of mind.
    EXPECT_EQ(form->storedText(Form::kOrganNameRow), "ئورگان");
}

// Each refusal or fault shows its toast and keeps the form on top past the return delay plus the
// slide, where a success would have popped it.
TEST_F(IdentificationViewControllerTest, RefusalsAndFaultsLeaveTheFormToSendAgain) {
    struct Case {
        bool signedIn;
        NewsServer::Fault fault;
        std::string toast;
    };
    const Case cases[] = {
        {false, NewsServer::Fault::None, "ئالدى بىلەن ھېساباتىڭىزغا كىرىڭ"},
        {true, NewsServer::Fault::ServerError, Util::get("content_canTload")},
        {true, NewsServer::Fault::DropConnection, Util::get("content_canTload")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        // The signed-out case is listed first, because nothing in the loop signs out again.
        if (c.signedIn) signIn();
        server_.setFault("/api/user/identification", c.fault);
        auto form = fill({});
        send(*form);
        EXPECT_EQ(toast(), c.toast);
        advance(Form::kReturnDelay + SwipeNavigationController::kSlideDuration);
        EXPECT_EQ(top(), form);
        navigation_->popViewController(false);
        settle();
    }
}

TEST_F(IdentificationViewControllerTest, TheTableRisesAboveTheKeyboardForALowRowOnly) {
    struct Case {
        bool keyboardOnScreen;
        std::int64_t row;
        double tableY;
    };
    // The real name's row ends 240 points into the table: 64 + 240 is 77 points below the
    // keyboard's top at 480 - 253, so the table rises by that and 15 more. A desktop's keyboard
    // is on the desk, and the form stays where it is.
    const Case cases[] = {{true, Form::kChanelNameRow, 64},
                          {true, Form::kRealNameRow, 64 - 77 + 15},
                          {false, Form::kChanelNameRow, 64},
                          {false, Form::kRealNameRow, 64}};
    auto form = push<Form>();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.row << (c.keyboardOnScreen ? " on screen" : " on the desk"));
        ui::Keyboard::setOnScreen(c.keyboardOnScreen);
        // Focusing the row's field raises the keyboard when it is on screen. advance(1) lets the
        // table's move finish before its frame is read.
        ASSERT_TRUE(form->fieldWithTag(c.row)->becomeFirstResponder());
        advance(1);
        EXPECT_EQ(form->table()->frame().y(), c.tableY);
        EXPECT_EQ(ui::Keyboard::isVisible(), c.keyboardOnScreen);
        // Ending editing returns the table to 64, the bottom of the bar, in every case.
        form->endEditing();
        advance(1);
        EXPECT_EQ(form->table()->frame().y(), 64);
    }
}

TEST_F(IdentificationViewControllerTest, TheLookButtonOpensTheAgreement) {
    auto form = push<Form>();
    // The look button is the first subview of the license area. Pressing it pushes the agreement
    // page with the agreement URL.
    auto look = std::dynamic_pointer_cast<IMButton>(form->viewForLicense()->subviews().front());
    ASSERT_TRUE(look);
    press(*look);
    advance(1);
    auto page = std::dynamic_pointer_cast<LisenseViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), Util::get("API_LISENSE"));
}

}  // namespace identification_view_controller_test
