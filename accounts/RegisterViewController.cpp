/*
 * Runs the registration form. init sets each field's length rule, and viewDidLoad builds the rows,
 * with a message-code row tied to the mobile field. The industry chooser and the agreement tick
 * feed arrayForCatagory_ and isAgree_. The introduction text view keeps its text in
 * stringForChanelSummary_, shows a grey placeholder while blank and cuts its text to 200
 * characters as the user types. sendAction checks every entry in order, builds a UserObject and
 * posts it to API_REGISTER. A success shows the server's message and goes back after kReturnDelay.
 */
#include "accounts/RegisterViewController.hpp"

#include "accounts/FormChecks.hpp"
#include "accounts/LisenseViewController.hpp"
#include "accounts/MessageCodeRow.hpp"
#include "accounts/MultiLevelMultiSelection.hpp"
#include "frame/Util.hpp"
#include "frame/records/BaseModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Image.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMTextView.hpp"
#include "views/ToastView.hpp"

void RegisterViewController::init() {
    FormViewController::init();
    setFieldRule(kMobileTag, {11, true, Util::get("ERROR_MESSAGE_MOBILE_INCORRECT")});
    setFieldRule(kMessageTag, {4});
    // The password limit of 20 and the name limit of 100 match the upper bounds the send checks
    // use.
    setFieldRule(kPasswordTag, {20});
    setFieldRule(kPassword2Tag, {20});
    setFieldRule(kChanelNameTag, {100});
}

void RegisterViewController::viewDidLoad() {
    FormViewController::viewDidLoad();
    settingsForiOS7();
    createNavBar(Util::get("REGISTER"), stringForTitle());
    auto self = core::sharedFrom(this);
    // The code row holds only a weak reference to the form, and reads the number to send from the
    // field tagged kMobileTag.
    messageRow_ = std::make_shared<MessageCodeRow>(std::weak_ptr<FormViewController>(self),
                                                   "API_GET_MESSAGE_FOR_REGISTER", kMobileTag);

    FormRows::prepareRow(viewForMargin_, 15);
    createViewForRow(viewForMobile_, Util::get("TITLE_MOBILE"),
                     {Util::get("WARNING_MOBILE_BLANK"), ui::KeyboardType::NumberPad,
                      ui::ReturnKeyType::Done, false, kMobileTag});
    // The row is prepared at the code row's own height before the code row fills it.
    messageRow_->build(*FormRows::prepareRow(viewForMessage_, MessageCodeRow::kRowHeight));
    createViewForRow(viewForPassWord_, Util::get("TITLE_PASS_WORD"),
                     {Util::get("WARNING_PASS_WORD_BLANK"), ui::KeyboardType::AsciiCapable,
                      ui::ReturnKeyType::Done, true, kPasswordTag});
    createViewForRow(viewForPassWord2_, Util::get("TITLE_NEW_PASS_WORD_REPEAT"),
                     {Util::get("WARNING_PASS_WORD_BLANK"), ui::KeyboardType::AsciiCapable,
                      ui::ReturnKeyType::Done, true, kPassword2Tag});
    createViewForRow(viewForChanelName_, Util::get("TITLE_CHANEL_NAME"),
                     {Util::get("PLASE_HOLDER_CHANEL_NAME"), ui::KeyboardType::Default,
                      ui::ReturnKeyType::Done, false, kChanelNameTag});
    createViewForChanleIntruduction();
    createViewForCatagory();
    createViewForAssignment();
    createViewForSend();

    // The table is created only after every row exists.
    createTable(contentTop());
    createHUDManager();
}

std::vector<std::shared_ptr<IMView>> RegisterViewController::tableRows() const {
    return {viewForMargin_,
            viewForMobile_,
            viewForMessage_,
            viewForPassWord_,
            viewForPassWord2_,
            viewForChanelName_,
            viewForChanleIntruduction_,
            viewForCatagory_,
            viewForAssignment_,
            viewForSend_};
}

void RegisterViewController::createViewForChanleIntruduction() {
    FormRows::prepareRow(viewForChanleIntruduction_, 100);
    auto& row = *viewForChanleIntruduction_;
    const double w = FormRows::screenWidth();
    const bool ug = FormRows::uyghur();
    const double edge = FormRows::titleLabel(row, Util::get("TITLE_CHANEL_INTRUDUCTION"), false);
    const bool blank = FormChecks::isBlank(stringForChanelSummary_);
    // With w 375 and edge 100, the non-Uyghur frame is (100, 5, 265, 90). In Uyghur it is (10, 5,
    // 90, 90).
    ui::Rect frame = ug ? ui::Rect(10, 5, edge - 10, 90) : ui::Rect(edge, 5, w - 10 - edge, 90);
    summaryView_ = IMTextView::initWithFrame(
        frame, std::weak_ptr<ui::TextViewDelegate>(core::sharedFrom(this)),
        ui::KeyboardType::Default, ui::ReturnKeyType::Done,
        blank ? Util::get("PLASE_HOLDER_CHANEL_INTRODUCTION") : stringForChanelSummary_,
        ug ? ui::TextAlignment::Right : ui::TextAlignment::Left,
        blank ? FormRows::promptGrey() : ui::Color::black(), FormRows::font(),
        ui::Color::whiteColor(), ui::Color::clear());
    row.addSubview(summaryView_);
    FormRows::bottomLine(row);
}

void RegisterViewController::createViewForCatagory() {
    FormRows::prepareRow(viewForCatagory_, 44);
    std::optional<std::string> value;
    // The value stays nullopt while no category is chosen, and the row gets the select-category
    // text alongside.
    if (!arrayForCatagory_.empty()) value = getCatagoryString();
    FormRows::choiceRow(*viewForCatagory_, Util::get("TITLE_CHANEL_TYPE"), value,
                        Util::get("WARNING_SELECT_CATAGORY"));
}

void RegisterViewController::createViewForAssignment() {
    FormRows::prepareRow(viewForAssignment_, 44);
    // The tick image is kept so that selectAction can swap its picture without rebuilding the row.
    viewForSelectImage_ =
        FormRows::agreementRow(*viewForAssignment_, view()->bounds().width(), isAgree_,
                               core::bindWeak(this, &RegisterViewController::look),
                               core::bindWeak(this, &RegisterViewController::selectAction));
}

void RegisterViewController::createViewForSend() {
    FormRows::prepareRow(viewForSend_, 100);
    const double w = FormRows::screenWidth();
    auto send = FormRows::sendButton(ui::Rect(10, 16, w - 20, 44), Util::get("SEND"));
    if (auto self = core::sharedFrom(this)) {
        send->addTarget(self, &RegisterViewController::sendAction, ui::Control::TouchUpInside);
    }
    viewForSend_->addSubview(send);
}

void RegisterViewController::selectAction() {
    // Flips the agreement and shows the matching tick; the send check reads isAgree_.
    isAgree_ = !isAgree_;
    if (viewForSelectImage_) {
        viewForSelectImage_->setImage(FormRows::agreementTick(isAgree_));
    }
}

void RegisterViewController::look() {
    LisenseViewController::openFrom(core::sharedFrom<ui::ViewController>(this));
}

void RegisterViewController::rowSelected(std::int64_t row) {
    // Only the category row opens the chooser, with this controller as its delegate.
    if (row != kCatagoryRow) return;
    auto self = core::sharedFrom(this);
    MultiLevelMultiSelection::pushFrom(self, self);
}

void RegisterViewController::saveValue(const std::vector<std::shared_ptr<BaseModel>>& list,
                                       std::int64_t) {
    // The remark is not used; the list alone replaces the categories.
    saveValue(list);
}

void RegisterViewController::saveValue(const std::vector<std::shared_ptr<BaseModel>>& categories) {
    arrayForCatagory_ = categories;
    // The row is rebuilt so it shows the new names before the reload.
    createViewForCatagory();
    if (table()) table()->reloadData();
}

// Categories "A" and "B" give "A, B". A category with no name adds nothing but can still leave a
// trailing ", ".
std::string RegisterViewController::getCatagoryString() const {
    std::string joined;
    for (const auto& category : arrayForCatagory_) {
        if (!joined.empty()) joined += ", ";
        joined += category->propName().value_or("");
    }
    return joined;
}

void RegisterViewController::textViewDidBeginEditing(ui::TextView& textView) {
    // When nothing is stored yet, the view holds the placeholder, so it is cleared and turned
    // black for typing.
    if (FormChecks::isBlank(stringForChanelSummary_)) {
        textView.setText("");
        textView.setTextColor(ui::Color::black());
    }
}

void RegisterViewController::textViewDidChange(ui::TextView& textView) {
    // Longer text is cut back to 200 as it is typed, matching the 200 upper bound of the summary
    // check.
    if (FormChecks::length(textView.text()) > 200) {
        textView.setText(FormChecks::cutToLength(textView.text(), 200));
    }
}

void RegisterViewController::textViewDidEndEditing(ui::TextView& textView) {
    // Stores the text on every end; a blank one puts back the grey placeholder.
    stringForChanelSummary_ = textView.text();
    if (FormChecks::isBlank(stringForChanelSummary_)) {
        textView.setText(Util::get("PLASE_HOLDER_CHANEL_INTRODUCTION"));
        textView.setTextColor(FormRows::promptGrey());
    }
}

void RegisterViewController::sendAction() {
    if (isPosting()) return;
    // Ending editing first stores the introduction before the checks read it.
    endEditing();
    UserObject user;
    const std::string mobile = storedText(kMobileTag);
    const std::string code = storedText(kMessageTag);
    const std::string password = storedText(kPasswordTag);
    const std::string password2 = storedText(kPassword2Tag);
    const std::string name = storedText(kChanelNameTag);
    const std::string& summary = stringForChanelSummary_;
    // The checks run in order. A blank check precedes its length check, so an empty entry gets its
    // own message. The password is written only after the repeat matches, and a password of "abc"
    // fails WARNING_PASS_WORD_6 because 3 is below 6. The agreement check comes last and writes
    // nothing.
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
        {"WARNING_MEDIA_NAME_BLANK", [&] { return FormChecks::isBlank(name); }},
        {"WARNING_CHANEL_NAME_LENGTH", [&] { return FormChecks::lengthOutside(name, 6, 100); },
         [&] { user.setMediaName(name); }},
        {"WARNING_MEDIA_SUMMARY_BLANK", [&] { return FormChecks::isBlank(summary); }},
        {"WARNING_CHANEL_SUMMARY_LENGTH",
         [&] { return FormChecks::lengthOutside(summary, 6, 200); },
         [&] { user.setMediaSummary(summary); }},
        {"WARNING_SELECT_CATAGORY", [&] { return arrayForCatagory_.empty(); },
         [&] {
             core::ValueArray industries;
             // Each chosen category goes into the record as an object value.
             for (const auto& category : arrayForCatagory_) {
                 industries.emplace_back(core::ObjectPtr(category));
             }
             user.setIndustries(std::move(industries));
         }},
        {"WARNING_SELECT_AGREEMENT", [&] { return !isAgree_; }},
    };
    if (!FormChecks::run(checks, view())) return;
    showHUD();
    // The whole UserObject is posted as one dictionary.
    postJson(core::Mapper::dictionaryOf(user), "API_REGISTER");
}

void RegisterViewController::postSucceeded(const std::optional<core::Value>& answer) {
    hideHUD();
    showToast(messageOf(answer));
    // After the server's message, the form goes back after kReturnDelay.
    goBackAfter(kReturnDelay);
}

void RegisterViewController::postFailed(const std::optional<core::Value>& answer) {
    hideHUD();
    // The form stays as filled, so the user can correct it and send again.
    showToast(failureText(answer));
}

void RegisterViewController::viewWillDisappear(bool animated) {
    FormViewController::viewWillDisappear(animated);
    // Toasts shown over this view are removed, so none stays when the screen goes.
    ToastView::hideAlltoast(view());
}
