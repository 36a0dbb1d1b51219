/*
 * Builds the "My account" screen as two tabs over one table: an information tab of read-only rows
 * plus an edit button, and a password tab whose send button posts the password change.
 * createMainView builds every row from the delegate's user record, and it runs again on each
 * viewWillAppear, which also resets the tabs to information. tabNumber_ decides which rows
 * tableRows hands to the base class's table and which cell identifiers it uses. A password change
 * the server accepts signs the account out through AccountSession before the screen goes back.
 */
#include "accounts/AcountViewController.hpp"

#include "accounts/AccountSession.hpp"
#include "accounts/EditAcountViewController.hpp"
#include "accounts/FormChecks.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/SaveFailure.hpp"
#include "frame/Util.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"

namespace {

// The tab strip's height; the table is placed this far below the content top so the strip stays
// visible above it.
constexpr double kTabHeight = 44;
constexpr double kFieldRowHeight = 44;

// Reads one optional text field of user through the given getter; an absent user or an absent
// value both give an empty string, so a row can always be built.
std::string valueOf(const std::shared_ptr<UserObject>& user,
                    const core::TextField& (UserObject::*field)() const) {
    return user ? ((*user).*field)().value_or("") : std::string();
}

}  // namespace

// Each password field gets the rule {20}, the same 20 that passwardAction accepts as the longest
// password.
void AcountViewController::init() {
    FormViewController::init();
    for (std::int64_t tag : {kOldTag, kNewTag, kNew2Tag}) setFieldRule(tag, {20});
}

// The edit button is made before the main view because createViewForTab unhides it when it already
// exists.
void AcountViewController::viewDidLoad() {
    FormViewController::viewDidLoad();
    settingsForiOS7();
    createNavBar(Util::get("MY_ACOUNT"), stringForTitle());
    createTopLeftView();
    createMainView();
    const double top = contentTop();
    createTable(top + kTabHeight);
    // Touches are not cancelled, so a tap on the table ends editing and still reaches the row's
    // own buttons and fields.
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->setCancelsTouchesInView(false);
    tap->addAction(core::bindWeak(this, &AcountViewController::tablePressed));
    table()->addGestureRecognizer(tap);
}

// Rebuilding also puts the tab strip back on the view, so the table is brought to the front before
// it reloads.
void AcountViewController::viewWillAppear(bool animated) {
    // The account may have been edited meanwhile: every row is built again from the user.
    createMainView();
    if (table()) {
        view()->bringSubviewToFront(table());
        table()->reloadData();
    }
    FormViewController::viewWillAppear(animated);
}

void AcountViewController::createTopLeftView() {
    const double w = FormRows::screenWidth();
    const double top = ui::Application::shared().applicationFrame().y();
    buttonForEdit_ = IMButton::initWithFrame(
        ui::Rect(w - 100, top, 100, 44), Util::get("EDIT_6.0"), ui::Color::whiteColor(),
        std::nullopt, ui::Color::gray(), FormRows::font(), nullptr, nullptr, nullptr, nullptr,
        ui::Color::clear(), 0, ui::Color::clear(), 0);
    // The edit action is wired only when a shared owner of this controller can be obtained;
    // otherwise the button is shown without an action.
    if (auto self = core::sharedFrom(this)) {
        buttonForEdit_->addTarget(self, &AcountViewController::editButton,
                                  ui::Control::TouchUpInside);
    }
    view()->addSubview(buttonForEdit_);
}

void AcountViewController::createMainView() {
    createViewForTab();
    auto user = AppDelegate::shared()->userObject();
    createViewForTitle(viewForBasicForMobile_, Util::get("TITLE_MOBILE"),
                       valueOf(user, &UserObject::userName), false);
    createViewForHeader();
    createViewForTitle(viewForChanelName_, Util::get("TITLE_CHANEL_NAME"),
                       valueOf(user, &UserObject::mediaName), false);
    createViewForTitle(viewForChanleIntruduction_, Util::get("TITLE_CHANEL_INTRUDUCTION"),
                       valueOf(user, &UserObject::mediaSummary), false);
    createViewForTitle(viewForPassWordForMobile_, Util::get("TITLE_MOBILE"),
                       valueOf(user, &UserObject::userName), true);
    createViewForRow(viewForPassWordOld_, Util::get("TITLE_OLD_PASS_WORD"),
                     Util::get("PLASE_HOLDER_OLD_PASSWORD"), kOldTag);
    createViewForRow(viewForPassWordNew_, Util::get("TITLE_NEW_PASS_WORD"),
                     Util::get("PLASE_HOLDER_NEW_PASSWORD"), kNewTag);
    createViewForRow(viewForPassWordNew2_, Util::get("TITLE_NEW_PASS_WORD_REPEAT"),
                     Util::get("PLASE_HOLDER_NEW_PASSWORD_REPEAT"), kNew2Tag);
    createViewForSend();
}

void AcountViewController::createViewForTab() {
    const double w = FormRows::screenWidth();
    const double top = contentTop();
    // On a rebuild the existing strip is emptied and reused, so repeated calls never stack a
    // second pair of buttons.
    if (viewForTab_) {
        auto subviews = viewForTab_->subviews();
        for (const auto& child : subviews) child->removeFromSuperview();
    } else {
        viewForTab_ = ui::create<IMView>(ui::Rect(0, top, w, kTabHeight));
    }
    auto makeButton = [&](const std::string& title, std::optional<ui::Color> background,
                          std::int64_t tag) {
        auto button = IMButton::initWithFrame(ui::Rect(0, 0, w / 2, kTabHeight), title,
                                              ui::Color::black(), std::nullopt, ui::Color::black(),
                                              FormRows::font(), nullptr, nullptr, nullptr, nullptr,
                                              background, 0, ui::Color::clear(), 0);
        button->setTag(tag);
        if (auto self = core::sharedFrom(this)) {
            button->addTarget(self, &AcountViewController::switchTab, ui::Control::TouchUpInside);
        }
        return button;
    };
    auto password = makeButton(Util::get("CHANGE_PASS_WORD"), FormRows::tabGrey(), kPasswordTab);
    auto information =
        makeButton(Util::get("BASIC_INFORMATION"), ui::Color::clear(), kInformationTab);
    // The tabs read from the language's start: information first.
    const bool ug = FormRows::uyghur();
    password->setFrame(ui::Rect(ug ? 0 : w / 2, 0, w / 2, kTabHeight));
    information->setFrame(ui::Rect(ug ? w / 2 : 0, 0, w / 2, kTabHeight));
    viewForTab_->addSubview(password);
    viewForTab_->addSubview(information);
    view()->addSubview(viewForTab_);
    // Every build starts on the information tab: the information button is clear, the password
    // button grey, and the edit button is shown, matching this tab number.
    tabNumber_ = kInformationTab;
    if (buttonForEdit_) buttonForEdit_->setHidden(false);
}

// The pressed button turns clear and the other one grey. The edit button shows only on the
// information tab, and the reload makes tableRows return the other tab's rows.
void AcountViewController::switchTab(ui::Button& button) {
    button.setBackgroundColor(ui::Color::clear());
    const bool information = button.tag() == kInformationTab;
    tabNumber_ = information ? kInformationTab : kPasswordTab;
    // The search stays within the tab strip, which holds only the two tab buttons, so text fields
    // tagged 1 or 2 elsewhere are not found.
    if (auto other = viewForTab_->viewWithTag(information ? kPasswordTab : kInformationTab)) {
        other->setBackgroundColor(FormRows::tabGrey());
    }
    buttonForEdit_->setHidden(!information);
    if (table()) table()->reloadData();
}

void AcountViewController::createViewForTitle(std::shared_ptr<IMView>& row,
                                              const std::string& title, const std::string& value,
                                              bool withLine) {
    FormRows::prepareRow(row, kFieldRowHeight);
    const double w = FormRows::screenWidth();
    const bool ug = FormRows::uyghur();
    const double edge = FormRows::titleLabel(*row, title, true);
    // With a right-to-left layout the value sits left of the title's edge, starting at 10;
    // otherwise it runs from the edge to 10 short of the screen's right side.
    const double width = ug ? edge - 15 : w - edge - 10;
    double h = static_cast<double>(
                   Util::getHeightOfString(value, FormRows::font(), ui::Size{width, 2000})) +
               3;
    // Each row is at least 44 high. A value measured at 60 gives h = 63 and a row 65 high; one
    // measured at 20 gives 23, raised to 44, and a row 46 high.
    if (h < 44) h = 44;
    auto label = IMLabel::initWithFrame(ui::Rect(ug ? 10 : edge, 2, width, h), value,
                                        ug ? ui::TextAlignment::Right : ui::TextAlignment::Left,
                                        ui::Color::black(), FormRows::font(), ui::Color::clear());
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    row->addSubview(label);
    ui::Rect frame = row->frame();
    row->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), 2 + h));
    if (withLine) FormRows::bottomLine(*row);
}

void AcountViewController::createViewForHeader() {
    FormRows::prepareRow(viewForHeader_, 110);
    const bool ug = FormRows::uyghur();
    const double edge =
        FormRows::titleLabel(*viewForHeader_, Util::get("TITLE_HEADER_IMAGE"), false);
    auto logo = ui::Image::named("varok_logo");
    // The 100 by 100 picture goes 10 past the title's edge, or 110 before it when right to left;
    // it starts as the logo.
    auto avatar = IMImageView::initWithFrame(ui::Rect(ug ? edge - 110 : edge + 10, 5, 100, 100),
                                             logo, ui::Color::clear(), 0);
    viewForHeader_->addSubview(avatar);
    avatarView_ = avatar;
    auto user = AppDelegate::shared()->userObject();
    // A remote load starts only for a non-empty avatar path, fetched from the upload address
    // followed by that path, with the logo kept as the placeholder.
    if (user && user->avatar() && !user->avatar()->empty()) {
        kits::RemoteImageLoader::shared().setImage(avatar,
                                                   Util::get("UPLOAD_FILE") + *user->avatar(), logo,
                                                   kits::kRemoteImageRefreshCached);
    }
}

void AcountViewController::createViewForRow(std::shared_ptr<IMView>& row, const std::string& title,
                                            const std::string& placeholder, std::int64_t tag) {
    FormViewController::createViewForRow(
        row, title, {placeholder, ui::KeyboardType::Default, ui::ReturnKeyType::Done, true, tag},
        {kFieldRowHeight, 3, 5});
}

void AcountViewController::createViewForSend() {
    FormRows::prepareRow(viewForSend_, 60);
    auto send =
        FormRows::sendButton(ui::Rect(10, 16, FormRows::screenWidth() - 20, 44), Util::get("SEND"));
    if (auto self = core::sharedFrom(this)) {
        send->addTarget(self, &AcountViewController::passwardAction, ui::Control::TouchUpInside);
    }
    viewForSend_->addSubview(send);
}

// The information tab shows four rows and the password tab five; which set is returned depends
// only on tabNumber_.
std::vector<std::shared_ptr<IMView>> AcountViewController::tableRows() const {
    if (tabNumber_ == kInformationTab) {
        return {viewForBasicForMobile_, viewForHeader_, viewForChanelName_,
                viewForChanleIntruduction_};
    }
    return {viewForPassWordForMobile_, viewForPassWordOld_, viewForPassWordNew_,
            viewForPassWordNew2_, viewForSend_};
}

// The tab is part of the identifier so that a cell built for one tab is not reused for the same
// row index on the other, e.g. row 2 on the information tab is "cellLine-2-1".
std::string AcountViewController::cellIdentifier(std::int64_t row) const {
    return "cellLine-" + std::to_string(row) + "-" + std::to_string(tabNumber_);
}

void AcountViewController::tablePressed() {
    endEditing();
}

// Without a navigation controller the button does nothing.
void AcountViewController::editButton() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto edit = ui::create<EditAcountViewController>();
    edit->setStringForTitle(Util::get("MY_ACOUNT"));
    navigation->pushViewController(edit, true);
}

void AcountViewController::passwardAction() {
    // Ignored while a post is running, so a second tap cannot send the change twice.
    if (isPosting()) return;
    endEditing();
    UserObject user;
    const std::string old = storedText(kOldTag);
    const std::string fresh = storedText(kNewTag);
    const std::string repeat = storedText(kNew2Tag);
    // The checks run in order and stop at the first one that fails. The posted record gets the old
    // password as password and the new one as passwordNew; for example an old password "abc" fails
    // with WARNING_PASS_WORD_6 because 3 is under 6.
    const std::vector<FormCheck> checks = {
        {"PLASE_HOLDER_OLD_PASSWORD", [&] { return FormChecks::isBlank(old); }},
        {"WARNING_PASS_WORD_6", [&] { return FormChecks::lengthOutside(old, 6, 20); },
         [&] { user.setPassword(old); }},
        {"PLASE_HOLDER_NEW_PASSWORD", [&] { return FormChecks::isBlank(fresh); }},
        {"WARNING_PASS_WORD_6", [&] { return FormChecks::lengthOutside(fresh, 6, 20); }},
        {"PLASE_HOLDER_NEW_PASSWORD_REPEAT", [&] { return FormChecks::isBlank(repeat); }},
        {"WARNING_PASS_WORD2_SAME", [&] { return fresh != repeat; },
         [&] { user.setPasswordNew(fresh); }},
    };
    if (!FormChecks::run(checks, view())) return;
    postJson(core::Mapper::dictionaryOf(user), "API_EDIT_PASSWORD");
}

void AcountViewController::postSucceeded(const std::optional<core::Value>& answer) {
    showToast(messageOf(answer));
    // The old password's session is over: nothing of it may stay behind.
    if (!AccountSession::signOut()) SaveFailure::show();
    goBackAfter(kReturnDelay);
}

void AcountViewController::postFailed(const std::optional<core::Value>& answer) {
    showToast(failureText(answer));
}
