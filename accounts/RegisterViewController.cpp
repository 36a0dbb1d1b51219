#include "accounts/RegisterViewController.hpp"

#include "accounts/FormChecks.hpp"
#include "accounts/MessageCodeRow.hpp"
#include "frame/Util.hpp"
#include "frame/records/BaseModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMTextView.hpp"
#include "views/ToastView.hpp"

void RegisterViewController::init() {
    FormViewController::init();
    setFieldRule(kMobileTag, {11, true, Util::get("ERROR_MESSAGE_MOBILE_INCORRECT")});
    setFieldRule(kMessageTag, {4});
    setFieldRule(kPasswordTag, {20});
    setFieldRule(kPassword2Tag, {20});
    setFieldRule(kChanelNameTag, {100});
}

void RegisterViewController::viewDidLoad() {
    FormViewController::viewDidLoad();
    settingsForiOS7();
    createNavBar(Util::get("REGISTER"), stringForTitle());
    auto self = core::sharedFrom(this);
    messageRow_ = std::make_shared<MessageCodeRow>(std::weak_ptr<FormViewController>(self),
                                                   "API_GET_MESSAGE_FOR_REGISTER", kMobileTag);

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
    createViewForRow(viewForChanelName_, Util::get("TITLE_CHANEL_NAME"),
                     {Util::get("PLASE_HOLDER_CHANEL_NAME"), ui::KeyboardType::Default,
                      ui::ReturnKeyType::Done, false, kChanelNameTag});
    createViewForChanleIntruduction();
    createViewForCatagory();
    createViewForAssignment();
    createViewForSend();

    createTable(ui::Application::shared().applicationFrame().y() + kNavBarHeight);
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
    if (!arrayForCatagory_.empty()) value = getCatagoryString();
    FormRows::choiceRow(*viewForCatagory_, Util::get("TITLE_CHANEL_TYPE"), value,
                        Util::get("WARNING_SELECT_CATAGORY"));
}

void RegisterViewController::createViewForAssignment() {
    FormRows::prepareRow(viewForAssignment_, 44);
    auto& row = *viewForAssignment_;
    const double w = FormRows::screenWidth();
    const std::string agree = Util::get("TITLE_AGREE_LISENSE");
    const double textWidth =
        static_cast<double>(Util::getWidthOfString(agree, FormRows::font(), ui::Size{w - 95, 44}));
    const double g = textWidth + 20;
    const double m = (view()->bounds().width() - g - 60) / 2;
    auto self = core::sharedFrom(this);
    auto look = IMButton::initWithFrame(ui::Rect(m, 0, 60, 44), Util::get("TITLE_LOOK"),
                                        FormRows::red(), Util::get("TITLE_LOOK"), ui::Color::gray(),
                                        FormRows::font(), nullptr, nullptr, nullptr, nullptr,
                                        ui::Color::clear(), 0, ui::Color::clear(), 5);
    if (self) look->addTarget(self, &RegisterViewController::look, ui::Control::TouchUpInside);
    row.addSubview(look);
    auto holder = ui::create<ui::View>(ui::Rect(m + 60, 0, g, 44));
    holder->addSubview(IMLabel::initWithFrame(ui::Rect(0, 0, g - 15, 44), agree,
                                              ui::TextAlignment::Left, ui::Color::black(),
                                              FormRows::font(), ui::Color::clear()));
    viewForSelectImage_ = IMImageView::initWithFrame(
        ui::Rect(g - 12.5, 14, 15, 15), ui::Image::named(isAgree_ ? "SELECTED" : "SELECTION"),
        ui::Color::clear(), 0);
    holder->addSubview(viewForSelectImage_);
    row.addSubview(holder);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The buttons and fields under it still take their touches.
    tap->setCancelsTouchesInView(false);
    tap->addAction([weak = std::weak_ptr<RegisterViewController>(self)](ui::GestureRecognizer&) {
        if (auto form = weak.lock()) form->selectAction();
    });
    row.addGestureRecognizer(tap);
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
    isAgree_ = !isAgree_;
    if (viewForSelectImage_) {
        viewForSelectImage_->setImage(ui::Image::named(isAgree_ ? "SELECTED" : "SELECTION"));
    }
}

void RegisterViewController::look() {
    // The agreement page is another screen's; until it exists the button opens nothing.
}

void RegisterViewController::rowSelected(std::int64_t row) {
    // The industry chooser answers through saveValue; it is another screen's to open.
    (void)row;
}

void RegisterViewController::saveValue(const std::vector<std::shared_ptr<BaseModel>>& categories) {
    arrayForCatagory_ = categories;
    createViewForCatagory();
    if (table()) table()->reloadData();
}

std::string RegisterViewController::getCatagoryString() const {
    std::string joined;
    for (const auto& category : arrayForCatagory_) {
        if (!joined.empty()) joined += ", ";
        joined += category->propName().value_or("");
    }
    return joined;
}

void RegisterViewController::textViewDidBeginEditing(ui::TextView& textView) {
    if (FormChecks::isBlank(stringForChanelSummary_)) {
        textView.setText("");
        textView.setTextColor(ui::Color::black());
    }
}

void RegisterViewController::textViewDidChange(ui::TextView& textView) {
    if (FormChecks::length(textView.text()) > 200) {
        textView.setText(FormChecks::cutToLength(textView.text(), 200));
    }
}

void RegisterViewController::textViewDidEndEditing(ui::TextView& textView) {
    stringForChanelSummary_ = textView.text();
    if (FormChecks::isBlank(stringForChanelSummary_)) {
        textView.setText(Util::get("PLASE_HOLDER_CHANEL_INTRODUCTION"));
        textView.setTextColor(FormRows::promptGrey());
    }
}

void RegisterViewController::sendAction() {
    endEditing();
    UserObject user;
    const std::string mobile = storedText(kMobileTag);
    const std::string code = storedText(kMessageTag);
    const std::string password = storedText(kPasswordTag);
    const std::string password2 = storedText(kPassword2Tag);
    const std::string name = storedText(kChanelNameTag);
    const std::string& summary = stringForChanelSummary_;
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
             for (const auto& category : arrayForCatagory_) {
                 industries.emplace_back(core::ObjectPtr(category));
             }
             user.setIndustries(std::move(industries));
         }},
        {"WARNING_SELECT_AGREEMENT", [&] { return !isAgree_; }},
    };
    if (!FormChecks::run(checks, view())) return;
    showHUD();
    postJson(core::Mapper::dictionaryOf(user), "API_REGISTER");
}

void RegisterViewController::postSucceeded(const std::optional<core::Value>& answer) {
    hideHUD();
    showToast(messageOf(answer));
    goBackAfter(kReturnDelay);
}

void RegisterViewController::postFailed(const std::optional<core::Value>& answer) {
    hideHUD();
    showToast(failureText(answer));
}

void RegisterViewController::viewWillDisappear(bool animated) {
    FormViewController::viewWillDisappear(animated);
    ToastView::hideAlltoast(view());
}
