/*
 * Builds the "me" tab as a fixed stack of row views, which the form base class lists as table
 * rows, and sends taps on those rows or on the header's buttons to pushed screens or to sign-out.
 * viewDidLoad makes every row once through createMainView. viewWillAppear and logout rebuild only
 * the header and the account row, which change with the user, and then reload the table. Each row
 * view is kept in a member and emptied by prepare before it is filled again, so a rebuild replaces
 * the row's subviews instead of stacking new ones on old. The order in tableRows must match the
 * Row enum that rowSelected and rowHighlights switch on.
 */
#include "accounts/UserCenterViewController.hpp"

#include "accounts/AccountSession.hpp"
#include "accounts/AcountViewController.hpp"
#include "accounts/LoginViewController.hpp"
#include "accounts/RegisterViewController.hpp"
#include "accounts/SettingViewController.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/SaveFailure.hpp"
#include "frame/ScreenMakers.hpp"
#include "frame/Util.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/ToastView.hpp"

namespace {

// Background of the avatar's image view, shown around the logo or the loaded picture; each channel
// is 230 of 255.
ui::Color headerGrey() {
    return ui::Color{230 / 255.0, 230 / 255.0, 230 / 255.0, 1};
}

ui::Color lineColor() {
    return ui::Color{200 / 255.0, 200 / 255.0, 200 / 255.0, 1};
}

// A row view of the screen's width, made once and emptied for every rebuild.
IMView& prepare(std::shared_ptr<IMView>& row, double height) {
    return *FormRows::prepareRow(row, height);
}

}  // namespace

// createMainView runs before createTable, so the row members that tableRows returns are already
// filled when the table is made.
void UserCenterViewController::viewDidLoad() {
    FormViewController::viewDidLoad();
    settingsForiOS7();
    createNavBar(Util::get("ME"), std::nullopt);
    createMainView();
    const double top = contentTop();
    createTable(top);
    // The tab bar lies over the foot of the screen.
    const ui::Rect frame = table()->frame();
    // Only the height shrinks: the table keeps its top and width and ends kTabBarHeight above its
    // former foot, so the last row is not hidden.
    table()->setFrame(
        ui::Rect(0, top, frame.width(), frame.height() - ui::TabBarController::kTabBarHeight));
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The tap lets touches through, so rows and buttons still get their selection; the recognizer
    // only ends editing.
    tap->setCancelsTouchesInView(false);
    tap->addAction(core::bindWeak(this, &UserCenterViewController::tablePressed));
    table()->addGestureRecognizer(tap);
}

void UserCenterViewController::viewWillAppear(bool animated) {
    // Sign-in, registration and editing happen on the pushed screens: the return shows them.
    createViewForHeader();
    createViewForAcount();
    // Reloading also picks up the sign-out row, which tableRows adds or drops by the delegate's
    // user.
    if (table()) table()->reloadData();
    FormViewController::viewWillAppear(animated);
}

void UserCenterViewController::createMainView() {
    // The margin row is an empty strip, kMarginHeight (15) high, above the header.
    prepare(viewForMargin_, kMarginHeight);
    createViewForHeader();
    createViewForCollection();
    createViewForAcount();
    createViewForSettings();
    createViewForLogout();
}

// The three button members are reset first, so after a rebuild only the buttons of the branch
// taken are non-null.
void UserCenterViewController::createViewForHeader() {
    IMView& header = prepare(viewForHeader_, kHeaderHeight);
    const double w = FormRows::screenWidth();
    auto logo = ui::Image::named("varok_logo");
    // Centred at the header's top; on a 320-wide screen x is (320 - 100) / 2 = 110.
    avatar_ = IMImageView::initWithFrame(
        ui::Rect((w - kAvatarSide) / 2, 0, kAvatarSide, kAvatarSide), logo, ui::Color::clear(), 0);
    avatar_->setBackgroundColor(headerGrey());
    header.addSubview(avatar_);
    auto user = AppDelegate::shared()->userObject();
    // A blank or missing avatar keeps the logo; otherwise the logo stays as the placeholder while
    // the picture at UPLOAD_FILE plus the user's path loads.
    if (user && !Util::isBlankString(user->avatar())) {
        kits::RemoteImageLoader::shared().setImage(avatar_,
                                                   Util::get("UPLOAD_FILE") + *user->avatar(), logo,
                                                   kits::kRemoteImageRefreshCached);
    }
    const double y = avatar_->frame().maxY();
    // When no shared pointer can be had, the buttons are still shown but get no targets, so
    // tapping them does nothing.
    auto self = core::sharedFrom(this);
    buttonForIdentification_.reset();
    buttonForLogin_.reset();
    buttonForRegister_.reset();
    // The header tests the settings key, not the delegate's user, so it can show a signed-in
    // header while the rows show a visitor, or the reverse.
    if (core::Settings::standard().contains(Util::get("USER_INFO"))) {
        buttonForIdentification_ = IMButton::initWithFrame(
            ui::Rect((w - 100) / 2, y, 100, 40), Util::get("IDENTIFICATION_NOW"), FormRows::red(),
            std::nullopt, ui::Color::gray(), FormRows::font(), nullptr, nullptr, nullptr, nullptr,
            ui::Color::clear(), 0, ui::Color::clear(), 0);
        if (self) {
            buttonForIdentification_->addTarget(
                self, &UserCenterViewController::identificationAction, ui::Control::TouchUpInside);
        }
        // Verified (2) or under review (1) in the language shown: nothing left to ask for.
        if (user) {
            // The status code is read for the app's current language, so the button can be hidden
            // in one language and shown in the other.
            const std::int64_t status = Util::userLanguageIsUyghurInApp()
                                            ? user->verifyStatusCodeUG()
                                            : user->verifyStatusCodeZH();
            if (status == 1 || status == 2) buttonForIdentification_->setHidden(true);
        }
        header.addSubview(buttonForIdentification_);
    } else {
        auto button = [&](double x, const std::string& title) {
            return IMButton::initWithFrame(ui::Rect(x, y, 60, 40), title, ui::Color::black(),
                                           std::nullopt, ui::Color::gray(), FormRows::font(),
                                           nullptr, nullptr, nullptr, nullptr, ui::Color::clear(),
                                           0, ui::Color::clear(), 0);
        };
        // The pair stands centred, in the same order in both languages.
        buttonForRegister_ = button((w - 120) / 2, Util::get("REGISTER"));
        // The login button starts where the register button ends; with w = 320 the register button
        // spans 100 to 160 and the login button 160 to 220, a 120-wide pair centred.
        buttonForLogin_ = button(buttonForRegister_->frame().maxX(), Util::get("LOGIN"));
        if (self) {
            buttonForRegister_->addTarget(self, &UserCenterViewController::registerAction,
                                          ui::Control::TouchUpInside);
            buttonForLogin_->addTarget(self, &UserCenterViewController::loginAction,
                                       ui::Control::TouchUpInside);
        }
        header.addSubview(buttonForRegister_);
        header.addSubview(buttonForLogin_);
    }
    // Every row, including the header, ends with a half-point line along its foot.
    createLineView(header);
}

void UserCenterViewController::createViewForCollection() {
    createViewForRow(prepare(viewForCollection_, kRowHeight), Util::get("BUTTON_TITLE_COLLECTOR"),
                     ui::TextAlignment::Right, "");
}

void UserCenterViewController::createViewForAcount() {
    std::string status;
    if (auto user = AppDelegate::shared()->userObject()) {
        // A missing status name becomes "", which makes createViewForRow treat the account row as
        // having no value.
        status = (Util::userLanguageIsUyghurInApp() ? user->verifyStatusNameUG()
                                                    : user->verifyStatusNameZH())
                     .value_or("");
    }
    createViewForRow(prepare(viewForAcount_, kRowHeight), Util::get("MY_ACOUNT"),
                     ui::TextAlignment::Right, status);
}

void UserCenterViewController::createViewForSettings() {
    createViewForRow(prepare(viewForSettings_, kRowHeight), Util::get("BUTTON_TITLE_SETTING"),
                     ui::TextAlignment::Right, "");
}

void UserCenterViewController::createViewForLogout() {
    createViewForRow(prepare(viewForLogout_, kRowHeight), Util::get("LOGOUT"),
                     ui::TextAlignment::Right, "");
}

void UserCenterViewController::createViewForRow(IMView& row, const std::string& title,
                                                ui::TextAlignment alignment,
                                                const std::string& value) {
    const double w = FormRows::screenWidth();
    const double h = row.frame().height();
    const bool ug = FormRows::uyghur();
    // A row without a value gives its title the room up to the arrow, so that a long title
    // (the sign-out's) is not cut.
    const double titleWidth = value.empty() ? w - 45 : 80;
    auto titleLabel = IMLabel::initWithFrame(
        ug ? ui::Rect(w - 10 - titleWidth, 0, titleWidth, h) : ui::Rect(10, 0, titleWidth, h),
        title, ug ? alignment : ui::TextAlignment::Left, ui::Color::black(), FormRows::font(),
        ui::Color::clear());
    auto arrow = IMImageView::initWithFrame(
        ug ? ui::Rect(3, 7, 27, 26) : ui::Rect(w - 35, 7, 27, 26),
        ui::Image::named(ug ? "CELL_ACCESSORY_LEFT" : "CELL_ACCESSORY_RIGHT"), ui::Color::clear(),
        0);
    auto valueLabel =
        IMLabel::initWithFrame(ug ? ui::Rect(35, 0, w - 135, h) : ui::Rect(100, 0, w - 150, h),
                               value, ug ? ui::TextAlignment::Left : ui::TextAlignment::Right,
                               ui::Color::black(), FormRows::font(), ui::Color::clear());
    row.addSubview(titleLabel);
    row.addSubview(arrow);
    row.addSubview(valueLabel);
    createLineView(row);
}

void UserCenterViewController::createLineView(IMView& view) {
    // A 0.5-high strip across the full screen width, placed in the view's last half point.
    auto line = ui::create<ui::View>(
        ui::Rect(0, view.frame().height() - 0.5, FormRows::screenWidth(), 0.5));
    line->setBackgroundColor(lineColor());
    view.addSubview(line);
}

std::vector<std::shared_ptr<IMView>> UserCenterViewController::tableRows() const {
    // The vector's order is the Row enum's order; kLogoutRow (5) exists only while the delegate
    // holds a user.
    std::vector<std::shared_ptr<IMView>> rows = {viewForMargin_, viewForHeader_, viewForCollection_,
                                                 viewForAcount_, viewForSettings_};
    if (AppDelegate::shared()->userObject()) rows.push_back(viewForLogout_);
    return rows;
}

bool UserCenterViewController::rowHighlights(std::int64_t row) const {
    // The margin and header rows never highlight; every other index does.
    return row != kMarginRow && row != kHeaderRow;
}

void UserCenterViewController::rowSelected(std::int64_t row) {
    switch (row) {
        case kCollectionRow:
            pushScreen(ScreenMakers::make(ScreenMakers::Screen::Favourites));
            break;
        case kAcountRow:
            openAcount();
            break;
        case kSettingsRow:
            pushScreen(ui::create<SettingViewController>());
            break;
        case kLogoutRow:
            logout();
            break;
        default:
            break;
    }
}

void UserCenterViewController::openAcount() {
    auto user = AppDelegate::shared()->userObject();
    // With no user, the account row only shows a toast and pushes nothing.
    if (!user) {
        showToast(Util::get("WARNING_NOT_LOGIN"));
        return;
    }
    // A channel without a name has not been set up yet: editing comes first.
    if (Util::isBlankString(user->mediaName())) {
        pushScreen(ScreenMakers::make(ScreenMakers::Screen::AccountEditing));
    } else {
        pushScreen(ui::create<AcountViewController>());
    }
}

void UserCenterViewController::logout() {
    // signOut's result only decides the save-failure notice; the header, account row and table are
    // rebuilt either way.
    const bool written = AccountSession::signOut();
    createViewForHeader();
    createViewForAcount();
    if (table()) table()->reloadData();
    // Signed out for this run, but the next start would find the session.
    if (!written) SaveFailure::show();
}

void UserCenterViewController::identificationAction() {
    pushScreen(ScreenMakers::make(ScreenMakers::Screen::Identification));
}

void UserCenterViewController::loginAction() {
    pushScreen(ui::create<LoginViewController>());
}

void UserCenterViewController::registerAction() {
    pushScreen(ui::create<RegisterViewController>());
}

void UserCenterViewController::tablePressed() {
    endEditing();
}

void UserCenterViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = navigationController();
    // Does nothing when the screen is null or this controller has no navigation controller.
    if (!screen || !navigation) return;
    // Only screens that are FormViewControllers get the "ME" title; other screens keep their own.
    if (auto form = std::dynamic_pointer_cast<FormViewController>(screen)) {
        form->setStringForTitle(Util::get("ME"));
    }
    navigation->pushViewController(screen, true);
}
