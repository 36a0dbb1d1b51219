/*
 * Resets a forgotten password: the user gives a mobile number, an SMS code fetched through
 * MessageCodeRow, and a new password typed twice. init sets the typing rules for each field tag,
 * and createMainView builds the rows that tableRows lists in order. sendAction checks the stored
 * texts and posts them; a success shows the server's message and goes back.
 */
#include "accounts/ForgetPasswordViewController.hpp"

#include "accounts/FormChecks.hpp"
#include "accounts/LisenseViewController.hpp"
#include "accounts/MessageCodeRow.hpp"
#include "frame/Util.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/ui/Application.hpp"
#include "views/IMButton.hpp"
#include "views/ToastView.hpp"

void ForgetPasswordViewController::init() {
    FormViewController::init();
    // The mobile field's rule carries the incorrect-number message that the check while typing
    // shows.
    setFieldRule(kMobileTag, {11, true, Util::get("ERROR_MESSAGE_MOBILE_INCORRECT")});
    setFieldRule(kMessageTag, {4});
    setFieldRule(kPasswordTag, {20});
    setFieldRule(kPassword2Tag, {20});
}

void ForgetPasswordViewController::viewDidLoad() {
    FormViewController::viewDidLoad();
    settingsForiOS7();
    createNavBar(Util::get("FIND_PASSWORD"), stringForTitle());
    createMainView();
    createTable(contentTop());
}

void ForgetPasswordViewController::createMainView() {
    auto self = core::sharedFrom(this);
    // The code row gets a weak reference to this controller and the mobile field's tag, so the
    // code request can use the number entered in that field.
    messageRow_ = std::make_shared<MessageCodeRow>(std::weak_ptr<FormViewController>(self),
                                                   "API_GET_MESSAGE_FOR_FORGET", kMobileTag);
    FormRows::prepareRow(viewForMargin_, 15);
    createViewForRow(viewForMobile_, Util::get("TITLE_MOBILE"),
                     {Util::get("WARNING_MOBILE_BLANK"), ui::KeyboardType::NumberPad,
                      ui::ReturnKeyType::Done, false, kMobileTag});
    messageRow_->build(*FormRows::prepareRow(viewForMessage_, MessageCodeRow::kRowHeight));
    createViewForRow(viewForPassWord_, Util::get("TITLE_PASS_WORD"),
                     {Util::get("WARNING_PASS_WORD_BLANK"), ui::KeyboardType::AsciiCapable,
                      ui::ReturnKeyType::Done, true, kPasswordTag});
    createViewForRow(viewForPassWord2_, Util::get("TITLE_NEW_PASS_WORD_REPEAT"),
                     {Util::get("WARNING_PASS_WORD_BLANK"), ui::KeyboardType::AsciiCapable,
                      ui::ReturnKeyType::Done, true, kPassword2Tag});
    FormRows::prepareRow(viewForSend_, 100);
    auto send =
        FormRows::sendButton(ui::Rect(10, 16, FormRows::screenWidth() - 20, 44), Util::get("SEND"));
    if (self) {
        send->addTarget(self, &ForgetPasswordViewController::sendAction,
                        ui::Control::TouchUpInside);
    }
    viewForSend_->addSubview(send);
}

std::vector<std::shared_ptr<IMView>> ForgetPasswordViewController::tableRows() const {
    return {viewForMargin_,   viewForMobile_,    viewForMessage_,
            viewForPassWord_, viewForPassWord2_, viewForSend_};
}

// Any text view's text is cut back to 200 characters when it grows past that.
void ForgetPasswordViewController::textViewDidChange(ui::TextView& textView) {
    if (FormChecks::length(textView.text()) > 200) {
        textView.setText(FormChecks::cutToLength(textView.text(), 200));
    }
}

void ForgetPasswordViewController::look() {
    LisenseViewController::openFrom(core::sharedFrom<ui::ViewController>(this));
}

void ForgetPasswordViewController::sendAction() {
    // Ignored while a post is running, so a double tap sends once. The posted record holds the
    // user name, the code and the password; a password of "abcdef" with a repeat "abcdeg" fails
    // with WARNING_PASS_WORD2_SAME.
    if (isPosting()) return;
    endEditing();
    UserObject user;
    const std::string mobile = storedText(kMobileTag);
    const std::string code = storedText(kMessageTag);
    const std::string password = storedText(kPasswordTag);
    const std::string password2 = storedText(kPassword2Tag);
    // The mobile number's pattern was checked while typing; here only that one was given.
    const std::vector<FormCheck> checks = {
        {"WARNING_MOBILE_BLANK", [&] { return FormChecks::isBlank(mobile); },
         [&] { user.setUserName(mobile); }},
        {"WARNING_VERIFY_CODE_BLANK", [&] { return FormChecks::isBlank(code); },
         [&] { user.setCode(code); }},
        {"WARNING_PASS_WORD_BLANK", [&] { return FormChecks::isBlank(password); }},
        {"WARNING_PASS_WORD_6", [&] { return FormChecks::lengthOutside(password, 6, 20); }},
        {"WARNING_PASS_WORD2_BLANK", [&] { return FormChecks::isBlank(password2); }},
        {"WARNING_PASS_WORD2_SAME", [&] { return password != password2; },
         [&] { user.setPassword(password); }},
    };
    if (!FormChecks::run(checks, view())) return;
    postJson(core::Mapper::dictionaryOf(user), "API_FORGET");
}

void ForgetPasswordViewController::postSucceeded(const std::optional<core::Value>& answer) {
    showToast(messageOf(answer));
    // The screen goes back after a delay, leaving time for the server's message to be read.
    goBackAfter(kReturnDelay);
}

void ForgetPasswordViewController::postFailed(const std::optional<core::Value>& answer) {
    showToast(failureText(answer));
}

void ForgetPasswordViewController::viewWillDisappear(bool animated) {
    FormViewController::viewWillDisappear(animated);
    ToastView::hideAlltoast(view());
}
