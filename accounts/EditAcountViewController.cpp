/*
 * Lets the signed-in user change their avatar, channel name and channel introduction, and posts
 * them to the server. init fills the form from the delegate's user record before any view exists:
 * the name goes into the stored text for its field tag, the introduction into
 * stringForChanelSummary_, and the avatar into the image attachment. The introduction's text view
 * shows a grey prompt while the summary is blank, and its three delegate methods keep the text
 * view, the prompt and stringForChanelSummary_ in step. sendAction checks every value and posts
 * them; only an answer with code 99 updates the stored user record.
 */
#include "accounts/EditAcountViewController.hpp"

#include "accounts/AccountSession.hpp"
#include "accounts/FormChecks.hpp"
#include "accounts/ImageAttachment.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/Util.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/Settings.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMTextField.hpp"
#include "views/IMTextView.hpp"
#include "views/ToastView.hpp"

void EditAcountViewController::init() {
    FormViewController::init();
    setFieldRule(kChanelNameTag, {kNameLongest});
    // The attachment gets a weak reference to this controller, so it does not keep the controller
    // alive.
    imgForHeader_ = ImageAttachment::make(
        {FormRows::lineGrey(), "img_camera", false},
        std::weak_ptr<ui::ViewController>(core::sharedFrom<ui::ViewController>(this)));
    auto user = AppDelegate::shared()->userObject();
    // Without a signed-in user the form starts empty, but the attachment is still made so that
    // sending can ask for a picture.
    if (!user) return;
    // Absent values start the form empty.
    setStoredText(kChanelNameTag, user->mediaName().value_or(""));
    stringForChanelSummary_ = user->mediaSummary().value_or("");
    if (!Util::isBlankString(user->avatar())) {
        imgForHeader_->loadPicture(Util::get("UPLOAD_FILE") + *user->avatar());
    }
}

void EditAcountViewController::viewDidLoad() {
    FormViewController::viewDidLoad();
    settingsForiOS7();
    createNavBar(Util::get("BASIC_INFORMATION"), stringForTitle());
    createMainView();
    const double top = contentTop();
    createTable(top);
    const ui::Size screen = ui::Device::current().screenSize;
    // The table runs from the content top to 49 short of the screen's bottom, e.g. a 568-high
    // screen with top 64 gives a 455-high table.
    table()->setFrame(ui::Rect(0, top, screen.width, screen.height - top - 49));
    createHUDManager();
}

void EditAcountViewController::viewWillDisappear(bool animated) {
    FormViewController::viewWillDisappear(animated);
    // Toasts still showing on this view are removed so none outlive the screen.
    ToastView::hideAlltoast(view());
}

void EditAcountViewController::createMainView() {
    FormRows::prepareRow(viewForMargin_, 15);
    createViewForHeader();
    auto field = createViewForRow(
        viewForChanelName_, Util::get("TITLE_CHANEL_NAME"),
        {.placeholder = Util::get("PLASE_HOLDER_CHANEL_NAME"), .tag = kChanelNameTag}, {50, 0, 2});
    // The field shows the stored text, so the name typed so far or loaded in init survives a
    // rebuild of the rows.
    field->setText(storedText(kChanelNameTag));
    createViewForChanelIntruduction();
    createViewForSend();
}

std::vector<std::shared_ptr<IMView>> EditAcountViewController::tableRows() const {
    return {viewForMargin_, viewForHeader_, viewForChanelName_, viewForChanleIntruduction_,
            viewForSend_};
}

void EditAcountViewController::createViewForHeader() {
    auto& row = *FormRows::prepareRow(viewForHeader_, 110);
    const double edge = FormRows::titleLabel(row, Util::get("TITLE_HEADER_IMAGE"), false);
    // Anywhere on the row opens the sheet once the camera button is gone.
    imgForHeader_->placeIn(row, ImageAttachment::previewFrame(edge, 5), &row);
}

void EditAcountViewController::createViewForChanelIntruduction() {
    auto& row = *FormRows::prepareRow(viewForChanleIntruduction_, 100);
    const double w = FormRows::screenWidth();
    const bool ug = FormRows::uyghur();
    const double edge = FormRows::titleLabel(row, Util::get("TITLE_CHANEL_INTRUDUCTION"), false);
    // A blank summary is shown as the grey prompt text, never as an empty view; the begin and end
    // editing handlers swap it.
    const bool blank = FormChecks::isBlank(stringForChanelSummary_);
    introductionView_ = IMTextView::initWithFrame(
        ug ? ui::Rect(10, 5, edge - 10, 90) : ui::Rect(edge, 5, w - edge - 10, 90),
        std::weak_ptr<ui::TextViewDelegate>(core::sharedFrom(this)), ui::KeyboardType::Default,
        ui::ReturnKeyType::Done,
        blank ? Util::get("PLASE_HOLDER_CHANEL_INTRODUCTION") : stringForChanelSummary_,
        ug ? ui::TextAlignment::Right : ui::TextAlignment::Left,
        blank ? FormRows::promptGrey() : ui::Color::black(), FormRows::font(),
        ui::Color::whiteColor(), ui::Color::clear());
    row.addSubview(introductionView_);
    FormRows::bottomLine(row);
}

void EditAcountViewController::createViewForSend() {
    FormRows::prepareRow(viewForSend_, 60);
    auto send =
        FormRows::sendButton(ui::Rect(10, 16, FormRows::screenWidth() - 20, 44), Util::get("SEND"));
    if (auto self = core::sharedFrom(this)) {
        send->addTarget(self, &EditAcountViewController::sendAction, ui::Control::TouchUpInside);
    }
    viewForSend_->addSubview(send);
}

// The prompt is cleared only while the stored summary is blank; a real introduction stays for
// editing.
void EditAcountViewController::textViewDidBeginEditing(ui::TextView& textView) {
    if (FormChecks::isBlank(stringForChanelSummary_)) {
        textView.setText("");
        textView.setTextColor(ui::Color::black());
    }
}

void EditAcountViewController::textViewDidChange(ui::TextView& textView) {
    // Text typed or pasted past 200 characters is cut back to 200, e.g. 203 becomes 200, matching
    // the send check's upper bound.
    if (FormChecks::length(textView.text()) > kSummaryLongest) {
        textView.setText(FormChecks::cutToLength(textView.text(), kSummaryLongest));
    }
}

void EditAcountViewController::textViewDidEndEditing(ui::TextView& textView) {
    // The summary is taken when editing ends, so sendAction reads the last text even though the
    // view is not consulted there.
    stringForChanelSummary_ = textView.text();
    if (FormChecks::isBlank(stringForChanelSummary_)) {
        textView.setText(Util::get("PLASE_HOLDER_CHANEL_INTRODUCTION"));
        textView.setTextColor(FormRows::promptGrey());
    }
}

void EditAcountViewController::sendAction() {
    if (isPosting()) return;
    endEditing();
    UserObject user;
    const std::string name = storedText(kChanelNameTag);
    const std::string& summary = stringForChanelSummary_;
    // The server wants the avatar on every save: the one loaded from it counts, encoded again.
    std::optional<std::string> avatar;
    // The avatar check comes first and fills avatar as it runs; no encoded picture fails with
    // WARNING_SELECT_HEADER. The name must then be 3 to 100 characters and the introduction 3 to
    // 200.
    const std::vector<FormCheck> checks = {
        {"WARNING_SELECT_HEADER",
         [&] {
             avatar = imgForHeader_->encoded();
             return !avatar;
         },
         [&] { user.setAvatar(*avatar); }},
        {"PLASE_HOLDER_CHANEL_NAME", [&] { return FormChecks::isBlank(name); }},
        {"WARNING_CHANEL_NAME_LENGTH",
         [&] { return FormChecks::lengthOutside(name, 3, kNameLongest); },
         [&] { user.setMediaName(name); }},
        {"PLASE_HOLDER_CHANEL_INTRODUCTION", [&] { return FormChecks::isBlank(summary); }},
        {"WARNING_CHANEL_SUMMARY_LENGTH",
         [&] { return FormChecks::lengthOutside(summary, 3, kSummaryLongest); },
         [&] { user.setMediaSummary(summary); }},
    };
    if (!FormChecks::run(checks, view())) return;
    showHUD();
    postJson(core::Mapper::dictionaryOf(user), "API_USER_EDIT");
}

void EditAcountViewController::postSucceeded(const std::optional<core::Value>& answer) {
    hideHUD();
    showToast(messageOf(answer));
    // Only code 99 counts as saved; any other answer shows its message and keeps the form open.
    if (!answer || (*answer)["code"].toInteger() != 99) return;
    auto user = AppDelegate::shared()->userObject();
    if (user) {
        user->setMediaName(storedText(kChanelNameTag));
        user->setMediaSummary(stringForChanelSummary_);
        // The server keeps the picture under a path of its own; the uploaded text is not a path.
        user->setAvatar("/avatar/" + std::to_string(user->userId()) + "/90x90.jpg");
        auto& settings = core::Settings::standard();
        settings.set(Util::get("USER_INFO"), AccountSession::storableForm(*user));
        // The write's result is not checked; the in-memory record holds the new values either way.
        settings.synchronize();
    }
    goBackAfter(kReturnDelay);
}

void EditAcountViewController::postFailed(const std::optional<core::Value>& answer) {
    hideHUD();
    showToast(failureText(answer));
}
