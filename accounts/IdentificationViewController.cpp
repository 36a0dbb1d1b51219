/*
 * Builds the account-identification form and sends it. init gives six text rows no length limit
 * and makes the two picture attachments. viewDidLoad then reads the signed-in user's record and
 * builds every row view into rows_, which is indexed by Row, before the table is made from them.
 * The person or organisation choice in isOrgan_ folds the three organisation rows to zero height
 * and makes sendAction skip their checks and values. While the screen is visible, keyboard
 * notifications slide the table so the edited row stays above the keyboard.
 */
#include "accounts/IdentificationViewController.hpp"

#include <algorithm>
#include <limits>

#include "accounts/FormChecks.hpp"
#include "accounts/ImageAttachment.hpp"
#include "accounts/LisenseViewController.hpp"
#include "accounts/MultiLevelMultiSelection.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/records/BaseModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/IMTextField.hpp"
#include "views/IMTextView.hpp"

namespace {

// The largest size_t as a field's rule, so these fields have no length cap.
constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();
constexpr double kFieldRowHeight = 40;
// Titles of this form are 100 points wide.
constexpr double kTitleWidth = 100;

// heightForRowAtIndexPath folds these rows away for a person; sendAction skips their values
// through isOrgan_ instead.
bool organRow(std::int64_t row) {
    return row == IdentificationViewController::kOrganNameRow ||
           row == IdentificationViewController::kOrganImageRow ||
           row == IdentificationViewController::kOrganAddressRow;
}

}  // namespace

// This must run before viewDidLoad, because createMainView dereferences both attachments made
// here.
void IdentificationViewController::init() {
    FormViewController::init();
    // Only the single-line fields get a rule; the introduction is a text view whose text is kept
    // in stringForIntroduction_.
    for (Row row : {kChanelNameRow, kOrganNameRow, kOrganAddressRow, kRealNameRow, kIDNumberRow,
                    kMobileRow}) {
        setFieldRule(row, {kUnlimited});
    }
    // The attachments hold the form weakly, so they do not keep it alive; they use it only to
    // present pickers and toasts.
    auto self = std::weak_ptr<ui::ViewController>(core::sharedFrom<ui::ViewController>(this));
    imgForID_ = ImageAttachment::make({ui::Color::rgb255(239, 129, 120), "UPLOAD_ID", true}, self);
    imgForOrgan_ = ImageAttachment::make({ui::Color::whiteColor(), "varok_logo", true}, self);
}

void IdentificationViewController::viewDidLoad() {
    FormViewController::viewDidLoad();
    // userModel_ may be null; every later use checks it, and then the form starts empty and as a
    // person.
    userModel_ = AppDelegate::shared()->userObject();
    // The record's industries become the chosen categories, which decide what the channel-type row
    // shows.
    if (userModel_) arrayForType_ = core::recordsOf<BaseModel>(userModel_->industries());
    // rows_ is filled here, before createTable makes the table that shows them.
    createMainView();
    createTable(contentTop());
    settingsForiOS7();
    createNavBar(Util::get("IDENTIFICATION"), Util::get("ME"));
}

void IdentificationViewController::createMainView() {
    // Calls the given UserObject getter on the record, or gives nullopt when there is no record,
    // so the field starts blank.
    const auto user = [this](auto field) -> std::optional<std::string> {
        if (!userModel_) return std::nullopt;
        return ((*userModel_).*field)();
    };
    // Built first because it sets isOrgan_ from the record, and showType colours the buttons from
    // that value.
    createViewForUserType();
    createViewForField(kChanelNameRow, "TITLE_CHANEL_NAME", "PLASE_HOLDER_CHANEL_NAME",
                       user(&UserObject::mediaName));
    createViewForChanelIntruduction();
    createViewForField(kOrganNameRow, "TITLE_ORGAN_NAME", "PLACE_HOLDER_ORGAN_NAME",
                       user(&UserObject::orgName));
    createViewForImage(kOrganImageRow, "TITLE_ORGAN_PAGE", *imgForOrgan_);
    createViewForField(kOrganAddressRow, "TITLE_ORGAN_ADDRESS", "PLACE_HOLDER_ORGAN_ADDRESS",
                       user(&UserObject::orgAddr));
    createViewForField(kRealNameRow, "TITLE_REAL_NAME", "PLASE_HOLDER_REAL_NAME",
                       user(&UserObject::realName));
    createViewForField(kIDNumberRow, "TITLE_ID_NUMBER", "PLASE_HOLDER_ID_NUMBER",
                       user(&UserObject::idCard));
    createViewForImage(kIDImageRow, "TITLE_ID_IMAGE", *imgForID_);
    createViewForField(kMobileRow, "TITLE_MOBILE", "PLASE_HOLDER_MOBILE_NUMBER",
                       user(&UserObject::contact));
    createViewForChanelType();
    createViewForLicense();
    createViewForSend();
}

// Copies the fixed array in Row order, so a row's table index equals its Row value; field tags and
// currentRow_ rely on this.
std::vector<std::shared_ptr<IMView>> IdentificationViewController::tableRows() const {
    return std::vector<std::shared_ptr<IMView>>(std::begin(rows_), std::end(rows_));
}

std::optional<double> IdentificationViewController::heightForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // A person has no organisation: its rows fold away, keeping what was typed in them.
    if (!isOrgan_ && organRow(indexPath.row)) return 0.0;
    return FormViewController::heightForRowAtIndexPath(tableView, indexPath);
}

std::shared_ptr<ui::TableViewCell> IdentificationViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Clipping keeps the subviews of a folded, zero-height organisation row from drawing over the
    // rows below it.
    auto cell = FormViewController::cellForRowAtIndexPath(tableView, indexPath);
    cell->setClipsToBounds(true);
    return cell;
}

void IdentificationViewController::createViewForUserType() {
    auto& row = *FormRows::prepareRow(rows_[kUserTypeRow], kFieldRowHeight);
    FormRows::titleLabel(row, Util::get("TITLE_USER_TYPE"), true, kTitleWidth);
    const double w = FormRows::screenWidth();
    const bool ug = FormRows::uyghur();
    auto self = core::sharedFrom(this);
    // Makes one 70-by-40 choice button whose tag tells typeAction which choice was pressed.
    auto make = [&](const char* key, std::int64_t tag, double x) {
        auto button = IMButton::initWithFrame(ui::Rect(x, 0, 70, 40), Util::get(key),
                                              ui::Color::gray(), Util::get(key), ui::Color::gray(),
                                              FormRows::font(), nullptr, nullptr, nullptr, nullptr,
                                              ui::Color::clear(), 0, ui::Color::clear(), 0);
        button->setTag(tag);
        // When no shared owner exists, the buttons are still shown but do nothing.
        if (self) {
            button->addTarget(self, &IdentificationViewController::typeAction,
                              ui::Control::TouchUpInside);
        }
        row.addSubview(button);
        return button;
    };
    // In Uyghur the buttons sit at the left, at 10 and 80. Otherwise they end 10 points from the
    // right: on a page 320 wide, they sit at 160 and 240, and the second ends at 310.
    personButton_ = make("PERSON", 0, ug ? 10 : w - 160);
    organButton_ = make("ORGAN", 1, ug ? 80 : w - 80);
    // Starts as an organisation only when a record exists and says it is a company.
    isOrgan_ = userModel_ && userModel_->isCompany();
    showType();
}

void IdentificationViewController::showType() {
    // The chosen kind's title is black and the other one's is grey.
    personButton_->setTitleColor(isOrgan_ ? ui::Color::gray() : ui::Color::black(),
                                 ui::Control::Normal);
    organButton_->setTitleColor(isOrgan_ ? ui::Color::black() : ui::Color::gray(),
                                ui::Control::Normal);
}

void IdentificationViewController::typeAction(IMButton& button) {
    // Tag 1 means organisation; any other tag means person.
    const bool organ = button.tag() == 1;
    // Pressing the choice already made neither recolours nor reloads.
    if (organ == isOrgan_) return;
    isOrgan_ = organ;
    showType();
    // Reloading makes heightForRowAtIndexPath fold or unfold the organisation rows.
    if (table()) table()->reloadData();
}

void IdentificationViewController::createViewForField(Row row, const char* titleKey,
                                                      const char* placeholderKey,
                                                      const std::optional<std::string>& userValue) {
    // A value the user has not given yet starts from the record.
    if (FormChecks::isBlank(storedText(row)) && !Util::isBlankString(userValue)) {
        // Stored text survives rebuilds, so a rebuilt field keeps what was typed rather than
        // taking the record's value again.
        setStoredText(row, *userValue);
    }
    // The tag is the row, so textFieldShouldBeginEditing can set currentRow_ from it.
    auto field = createViewForRow(rows_[row], Util::get(titleKey),
                                  {.placeholder = Util::get(placeholderKey), .tag = row},
                                  {kFieldRowHeight, 0, 2, kTitleWidth});
    field->setText(storedText(row));
}

void IdentificationViewController::createViewForChanelIntruduction() {
    // This is the same rule as for the fields: the record's summary is used only while nothing has
    // been typed.
    if (FormChecks::isBlank(stringForIntroduction_) && userModel_ &&
        !Util::isBlankString(userModel_->mediaSummary())) {
        stringForIntroduction_ = *userModel_->mediaSummary();
    }
    auto& row = *FormRows::prepareRow(rows_[kIntroductionRow], 120);
    const double w = FormRows::screenWidth();
    const bool ug = FormRows::uyghur();
    const double edge =
        FormRows::titleLabel(row, Util::get("TITLE_CHANEL_INTRUDUCTION"), false, kTitleWidth);
    // When blank, the view shows the grey placeholder. textViewDidBeginEditing clears it and
    // textViewDidEndEditing puts it back.
    const bool blank = FormChecks::isBlank(stringForIntroduction_);
    // Uyghur places the text from 10 up to the title's edge. Otherwise it runs from the edge to 10
    // points short of the right: with a width of 320 and an edge of 110, it is 200 wide.
    introductionView_ = IMTextView::initWithFrame(
        ug ? ui::Rect(10, 5, edge - 10, 100) : ui::Rect(edge, 10, w - edge - 10, 100),
        std::weak_ptr<ui::TextViewDelegate>(core::sharedFrom(this)), ui::KeyboardType::Default,
        ui::ReturnKeyType::Done,
        blank ? Util::get("PLASE_HOLDER_CHANEL_INTRODUCTION") : stringForIntroduction_,
        ug ? ui::TextAlignment::Right : ui::TextAlignment::Left,
        blank ? FormRows::promptGrey() : ui::Color::black(), FormRows::font(),
        ui::Color::whiteColor(), ui::Color::clear());
    introductionView_->setTag(kIntroductionRow);
    row.addSubview(introductionView_);
    FormRows::bottomLine(row);
}

void IdentificationViewController::createViewForImage(Row which, const char* titleKey,
                                                      ImageAttachment& attachment) {
    auto& row = *FormRows::prepareRow(rows_[which], 120);
    const double edge = FormRows::titleLabel(row, Util::get(titleKey), false, kTitleWidth);
    // previewFrame places the square to the right of the edge, or to its left in Uyghur.
    attachment.placeIn(row, ImageAttachment::previewFrame(edge, 10));
    if (which == kIDImageRow) {
        // The note under the identity card's picture says what picture is wanted.
        const double w = FormRows::screenWidth();
        const bool ug = FormRows::uyghur();
        const std::string note = Util::get("WARNING_IMAGE_STATE");
        const double width = ug ? edge - 10 : w - edge - 10;
        // Measured in a box 2000 high, so the note wraps freely; 2 points are added as a margin.
        const double height = static_cast<double>(
            Util::getHeightOfString(note, FormRows::font(), ui::Size{width, 2000}) + 2);
        auto label =
            IMLabel::initWithFrame(ui::Rect(ug ? 10 : edge, 110, width, height), note,
                                   ug ? ui::TextAlignment::Right : ui::TextAlignment::Left,
                                   ui::Color::gray(), FormRows::font(), ui::Color::clear());
        label->setNumberOfLines(0);
        label->setLineBreakMode(ui::LineBreakMode::WordWrap);
        row.addSubview(label);
        ui::Rect frame = row.frame();
        // The row grows to fit the note, which starts at 110, plus a 5-point margin. A note 30
        // high gives a row 145 high.
        row.setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), 115 + height));
    }
    FormRows::bottomLine(row);
}

void IdentificationViewController::createViewForChanelType() {
    FormRows::prepareRow(rows_[kChanelTypeRow], kFieldRowHeight);
    std::optional<std::string> value;
    // With no categories the value stays empty and choiceRow gets only the prompt.
    if (!arrayForType_.empty()) value = getCatagoryString();
    FormRows::choiceRow(*rows_[kChanelTypeRow], Util::get("TITLE_CHANEL_TYPE"), value,
                        Util::get("WARNING_SELECT_CATAGORY"));
}

std::string IdentificationViewController::getCatagoryString() const {
    std::string joined;
    // Names are joined in list order: "A" and "B" give "A, B", and a missing name adds an empty
    // entry.
    for (const auto& industry : arrayForType_) {
        if (!joined.empty()) joined += ", ";
        joined += industry->propName().value_or("");
    }
    // When the joined names are blank, the prompt to choose is returned instead.
    return FormChecks::isBlank(joined) ? Util::get("WARNING_SELECT_CATAGORY") : joined;
}

void IdentificationViewController::createViewForLicense() {
    FormRows::prepareRow(rows_[kLicenseRow], kFieldRowHeight);
    // The returned tick image is kept so selectAction can redraw it. Both callbacks are bound
    // weakly, so the row does not keep the form alive.
    viewForSelectImage_ = FormRows::agreementRow(
        *rows_[kLicenseRow], view()->bounds().width(), isAgree_,
        core::bindWeak(this,
                       [](IdentificationViewController& form) {
                           // Opens the agreement's text from this form.
                           LisenseViewController::openFrom(core::sharedFrom(&form));
                       }),
        core::bindWeak(this, &IdentificationViewController::selectAction));
}

void IdentificationViewController::createViewForSend() {
    // A 100-high row with a 44-high button at y 16 and 10-point side margins.
    FormRows::prepareRow(rows_[kSendRow], 100);
    auto send =
        FormRows::sendButton(ui::Rect(10, 16, FormRows::screenWidth() - 20, 44), Util::get("SEND"));
    if (auto self = core::sharedFrom(this)) {
        send->addTarget(self, &IdentificationViewController::sendAction,
                        ui::Control::TouchUpInside);
    }
    rows_[kSendRow]->addSubview(send);
}

void IdentificationViewController::selectAction() {
    // Toggles the agreement that the last send check requires, and updates the tick to match.
    isAgree_ = !isAgree_;
    if (viewForSelectImage_) viewForSelectImage_->setImage(FormRows::agreementTick(isAgree_));
}

void IdentificationViewController::rowSelected(std::int64_t row) {
    // Only the channel-type row opens a chooser, matching rowHighlights.
    if (row != kChanelTypeRow) return;
    auto self = core::sharedFrom(this);
    // This form both presents the chooser and receives its result in saveValue.
    MultiLevelMultiSelection::pushFrom(self, self);
}

void IdentificationViewController::saveValue(const std::vector<std::shared_ptr<BaseModel>>& list,
                                             std::int64_t) {
    // The chosen list replaces the old one, the row is rebuilt with the new names, and the table
    // is redrawn.
    arrayForType_ = list;
    createViewForChanelType();
    if (table()) table()->reloadData();
}

void IdentificationViewController::viewWillAppear(bool animated) {
    FormViewController::viewWillAppear(animated);
    auto& center = core::NotificationCenter::defaultCenter();
    // Cleared first, so appearing again keeps a single pair of observations; viewWillDisappear
    // clears them too.
    keyboardObservations_.clear();
    keyboardObservations_.push_back(
        center.addObserver(this, std::string(ui::Keyboard::kDidShowNotification), nullptr,
                           core::bindWeak(this, &IdentificationViewController::keyboardWillShown)));
    keyboardObservations_.push_back(center.addObserver(
        this, std::string(ui::Keyboard::kWillHideNotification), nullptr,
        core::bindWeak(this, &IdentificationViewController::keyboardWillHidden)));
}

void IdentificationViewController::viewWillDisappear(bool animated) {
    FormViewController::viewWillDisappear(animated);
    keyboardObservations_.clear();
}

namespace {

double tableTop() {
    return BaseViewController::contentTop();
}

void moveTable(ui::TableView& table, double y, double duration) {
    ui::Animation::animate(duration, [&table, y] {
        const ui::Rect frame = table.frame();
        table.setFrame(ui::Rect(frame.x(), y, frame.width(), frame.height()));
    });
}

}  // namespace

void IdentificationViewController::keyboardWillShown() {
    if (!table()) return;
    const double top = tableTop();
    // The foot of the edited row, in the table's content coordinates.
    const double rowFoot = table()->rectForRowAtIndexPath(ui::IndexPath{0, currentRow_}).maxY();
    // Converts to screen coordinates: the table's top, less the scroll offset, plus the row's
    // foot.
    const double bottom = top - table()->contentOffset().y + rowFoot;
    const double screenHeight = ui::Device::current().screenSize.height;
    // Top 64, offset 0 and foot 400 give a bottom of 464. A screen 568 high puts the keyboard's
    // top at 315, so y = 64 − 149 + 15 = −70 and the foot lands at 330.
    const double y = top - (bottom - (screenHeight - kKeyboardHeight)) + 15;
    // The min keeps the table from moving below its place when the row is already clear of the
    // keyboard.
    moveTable(*table(), std::min(y, top), 0.5);
}

void IdentificationViewController::keyboardWillHidden() {
    if (table()) moveTable(*table(), tableTop(), 0.3);
}

bool IdentificationViewController::textFieldShouldBeginEditing(ui::TextField& textField) {
    currentRow_ = textField.tag();
    // The table returns to its place; the next show notice moves it for the newly edited row.
    keyboardWillHidden();
    return FormViewController::textFieldShouldBeginEditing(textField);
}

void IdentificationViewController::textViewDidBeginEditing(ui::TextView& textView) {
    currentRow_ = kIntroductionRow;
    keyboardWillHidden();
    // The placeholder is cleared only when no text is stored; typed text stays.
    if (FormChecks::isBlank(stringForIntroduction_)) {
        textView.setText("");
        textView.setTextColor(ui::Color::black());
    }
}

void IdentificationViewController::textViewDidEndEditing(ui::TextView& textView) {
    // Whatever is left in the view, the placeholder included if untouched, is stored here.
    stringForIntroduction_ = textView.text();
    if (FormChecks::isBlank(stringForIntroduction_)) {
        textView.setText(Util::get("PLASE_HOLDER_CHANEL_INTRODUCTION"));
        textView.setTextColor(FormRows::promptGrey());
    }
}

void IdentificationViewController::sendAction() {
    // A send already in flight makes further presses do nothing.
    if (isPosting()) return;
    // Ending editing runs textViewDidEndEditing, so stringForIntroduction_, read below through a
    // reference, holds the latest text.
    endEditing();
    UserObject user;
    const std::string name = storedText(kChanelNameRow);
    const std::string& summary = stringForIntroduction_;
    const std::string organName = storedText(kOrganNameRow);
    const std::string address = storedText(kOrganAddressRow);
    const std::string realName = storedText(kRealNameRow);
    const std::string idNumber = storedText(kIDNumberRow);
    const std::string mobile = storedText(kMobileRow);
    // A person's send neither checks nor carries what the organisation rows hold.
    const bool organ = isOrgan_;
    // Listed in the order they are checked. Each entry pairs a message key, a test that is true
    // when the entry is missing, and the step that copies its value into user.
    std::vector<FormCheck> checks = {
        {"PLASE_HOLDER_CHANEL_NAME", [&] { return FormChecks::isBlank(name); },
         [&] { user.setMediaName(name); }},
        {"PLASE_HOLDER_CHANEL_INTRODUCTION", [&] { return FormChecks::isBlank(summary); },
         [&] { user.setMediaSummary(summary); }},
        {"PLACE_HOLDER_ORGAN_NAME", [&] { return organ && FormChecks::isBlank(organName); },
         [&] {
             // A person sends no organisation name or certificate.
             if (!organ) return;
             user.setOrgName(organName);
             // A picture goes along only when the preview holds one; otherwise the field stays
             // unset.
             if (auto picture = imgForOrgan_->encodedPick()) user.setOrgCertificateImage(*picture);
         }},
        {"PLACE_HOLDER_ORGAN_ADDRESS", [&] { return organ && FormChecks::isBlank(address); },
         [&] {
             if (organ) user.setOrgAddr(address);
         }},
        {"PLASE_HOLDER_REAL_NAME", [&] { return FormChecks::isBlank(realName); },
         [&] { user.setRealName(realName); }},
        {"PLASE_HOLDER_ID_NUMBER", [&] { return FormChecks::isBlank(idNumber); },
         [&] {
             user.setIdCard(idNumber);
             if (auto picture = imgForID_->encodedPick()) user.setIdCardImage(*picture);
         }},
        {"ERROR_MESSAGE_MOBILE_INCORRECT", [&] { return FormChecks::isBlank(mobile); },
         [&] { user.setContact(mobile); }},
        // As registration does, the request goes only with the agreement accepted.
        {"WARNING_SELECT_AGREEMENT", [&] { return !isAgree_; },
         [&] {
             // The choices made on the form go with it: the kind of account and its categories.
             user.setIsCompany(organ);
             // With no categories, industries stays unset in the request.
             if (!arrayForType_.empty()) {
                 core::ValueArray industries;
                 for (const auto& industry : arrayForType_) {
                     industries.emplace_back(core::ObjectPtr(industry));
                 }
                 user.setIndustries(std::move(industries));
             }
         }},
    };
    // A failed check stops here and nothing is posted.
    if (!FormChecks::run(checks, view())) return;
    postJson(core::Mapper::dictionaryOf(user), "API_IDENTIFICATION");
    // The picked picture's file copy is deleted once the request has been posted.
    ImageAttachment::removeCopy();
}

void IdentificationViewController::postSucceeded(const std::optional<core::Value>& answer) {
    showToast(messageOf(answer));
    // The server's message is always shown; the screen goes back only when the answer carries the
    // success code.
    if (answer && (*answer)["code"].toInteger() == kServerSuccessCode) goBackAfter(kReturnDelay);
}

void IdentificationViewController::postFailed(const std::optional<core::Value>& answer) {
    showToast(failureText(answer));
}
