/*
 * Sets the two field rules in init, then builds on load the register button, the mobile and
 * password rows, the login and forget buttons and the HUD; a tap anywhere ends editing.
 * loginAction gathers the stored field texts into a user record, sends it as JSON in the form's
 * "data" field, and answered checks the server's code before handing the reply and cookies to
 * AccountSession. Failures and refusals hide the HUD and toast; leaving the page cancels the
 * request.
 */
#include "accounts/LoginViewController.hpp"

#include "accounts/AccountSession.hpp"
#include "accounts/ForgetPasswordViewController.hpp"
#include "accounts/RegisterViewController.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "views/IMButton.hpp"
#include "views/IMTextField.hpp"

namespace {

constexpr double kRowHeight = 40;

}  // namespace

void LoginViewController::init() {
    FormViewController::init();
    setFieldRule(kMobileTag, {11, true, std::string(kMobileIncorrect)});
    setFieldRule(kPasswordTag, {20});
}

void LoginViewController::viewDidLoad() {
    FormViewController::viewDidLoad();
    settingsForiOS7();
    createNavBar(Util::get("LOGIN"), stringForTitle());
    createTopLeftView();
    createMainView();
    createHUDManager();
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The buttons and fields under it still take their touches.
    tap->setCancelsTouchesInView(false);
    // Bound weakly, so a tap after the page is gone calls nothing.
    tap->addAction(core::bindWeak(this, &LoginViewController::viewClicked));
    view()->addGestureRecognizer(tap);
}

void LoginViewController::createTopLeftView() {
    const double w = FormRows::screenWidth();
    // The top of the application frame, below the status bar, anchors the bar-level button and the
    // main view.
    const double top = ui::Application::shared().applicationFrame().y();
    // The register button fills the right 100 points of the 44-point bar strip.
    topButton_ = IMButton::initWithFrame(ui::Rect(w - 100, top, 100, 44), Util::get("REGISTER"),
                                         ui::Color::whiteColor(), std::nullopt, ui::Color::gray(),
                                         FormRows::font(), nullptr, nullptr, nullptr, nullptr,
                                         ui::Color::clear(), 0, ui::Color::clear(), 0);
    if (auto self = core::sharedFrom(this)) {
        topButton_->addTarget(self, &LoginViewController::registerButton,
                              ui::Control::TouchUpInside);
    }
    view()->addSubview(topButton_);
}

std::shared_ptr<ui::View> LoginViewController::createViewForRows(
    double y, const std::string& title, const FormRows::FieldLook& fieldLook) {
    auto row = ui::create<ui::View>(ui::Rect(0, y, FormRows::screenWidth(), kRowHeight));
    const double edge = FormRows::titleLabel(*row, title, true, 70, 10);
    auto field = makeField(FormRows::fieldFrame(edge, kRowHeight), fieldLook);
    row->addSubview(field);
    FormRows::line(*row, field->frame().maxY() + 10);
    mainView_->addSubview(row);
    return row;
}

void LoginViewController::createMainView() {
    const double w = FormRows::screenWidth();
    const double top = ui::Application::shared().applicationFrame().y();
    // The main view starts 44 below the top with no height; the end of createMainView grows it to
    // the forget button's foot.
    mainView_ = ui::create<ui::View>(ui::Rect(0, top + 44, w, 0));
    view()->addSubview(mainView_);

    auto mobile = createViewForRows(20, Util::get("TITLE_MOBILE"),
                                    {Util::get("WARNING_MOBILE_BLANK"), ui::KeyboardType::NumberPad,
                                     ui::ReturnKeyType::Done, false, kMobileTag, false});
    // The mobile row ends at 20 + 40 = 60, so the password row starts at 90 and ends at 130.
    auto password =
        createViewForRows(mobile->frame().maxY() + 30, Util::get("TITLE_PASS_WORD"),
                          {Util::get("WARNING_PASS_WORD_BLANK"), ui::KeyboardType::AsciiCapable,
                           ui::ReturnKeyType::Done, true, kPasswordTag, false});

    // The strip starts 40 below the password row, at 170, and ends at 210; the forget button then
    // sits at 220 to 250.
    auto strip = ui::create<ui::View>(ui::Rect(0, password->frame().maxY() + 40, w, 40));
    loginButton_ = FormRows::sendButton(ui::Rect(10, 0, w - 20, 40), Util::get("LOGIN"));
    auto self = core::sharedFrom(this);
    if (self) {
        loginButton_->addTarget(self, &LoginViewController::loginAction,
                                ui::Control::TouchUpInside);
    }
    strip->addSubview(loginButton_);
    mainView_->addSubview(strip);

    const bool ug = FormRows::uyghur();
    // The forget button goes at the right end in Uyghur and the left in Chinese, 100 points wide.
    forgetButton_ = IMButton::initWithFrame(
        ui::Rect(ug ? w - 120 : 20, strip->frame().maxY() + 10, 100, 30),
        std::string(ug ? "پارولنى قايتۇرۇش" : "忘记密码"), ui::Color::black(), std::nullopt,
        std::nullopt, FormRows::font(), nullptr, nullptr, nullptr, nullptr, ui::Color::clear(), 0,
        ui::Color::clear(), 0);
    if (self) {
        forgetButton_->addTarget(self, &LoginViewController::forgetAction,
                                 ui::Control::TouchUpInside);
    }
    mainView_->addSubview(forgetButton_);
    ui::Rect frame = mainView_->frame();
    // With the rows above, the main view's height becomes 250.
    mainView_->setFrame(
        ui::Rect(frame.x(), frame.y(), frame.width(), forgetButton_->frame().maxY()));
}

void LoginViewController::viewClicked() {
    endEditing();
}

void LoginViewController::registerButton() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto form = ui::create<RegisterViewController>();
    form->setStringForTitle(Util::get("LOGIN"));
    navigation->pushViewController(form, true);
}

void LoginViewController::forgetAction() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto form = ui::create<ForgetPasswordViewController>();
    form->setStringForTitle(std::string());
    navigation->pushViewController(form, true);
}

// Callbacks are cleared before the cancel, so a dropped request reports nothing to the form.
void LoginViewController::cancelRequest() {
    if (!requestForInfo_) return;
    requestForInfo_->clearCallbacks();
    requestForInfo_->cancel();
    requestForInfo_.reset();
}

// Editing ends first, then the HUD shows and any earlier request is dropped, so at most one answer
// arrives.
void LoginViewController::loginAction() {
    endEditing();
    showHUD();
    cancelRequest();

    UserObject user;
    // Untouched fields send no key at all, as the record's dictionary form leaves them out.
    if (hasStoredText(kMobileTag)) user.setUserName(storedText(kMobileTag));
    if (hasStoredText(kPasswordTag)) user.setPassword(storedText(kPasswordTag));
    std::string data = core::Json::write(core::Value(core::Mapper::dictionaryOf(user)), true);

    // The record goes as a form field named "data"; both handlers are tied to this page, failure
    // weakly.
    requestForInfo_ = ServerRequest(Util::get("API_LOGIN"))
                          .timeout(requestTimeout_, kRetries)
                          .action()
                          .form({{"data", std::move(data)}})
                          .onFailure(core::bindWeak(this, &LoginViewController::failed))
                          .send(this, &LoginViewController::answered);
}

void LoginViewController::answered(const net::HttpResponse& response) {
    auto answer = core::Json::parse(response.body);
    // An unreadable or non-dictionary reply is treated like a failed request.
    if (!answer || !answer->asDictionary()) {
        failed();
        return;
    }
    // A missing code counts as 0; any code other than the success one shows the server's message.
    if ((*answer)["code"].toInteger().value_or(0) != kServerSuccessCode) {
        showToast(messageOf(answer));
        hideHUD();
        return;
    }
    // A session that cannot be kept is no sign-in: nobody is signed in, and the form says so.
    if (!AccountSession::signIn(*answer->asDictionary(), response.cookies)) {
        hideHUD();
        showToast(Util::get("content_canTsave"));
        return;
    }
    // Only a kept session leads back, after kReturnDelay.
    goBackAfter(kReturnDelay);
    hideHUD();
}

// Serves both a failed request and an unreadable reply.
void LoginViewController::failed() {
    hideHUD();
    showToast(Util::get("content_canTload"));
}

// A pending sign-in is dropped when the page leaves, before the base class runs.
void LoginViewController::viewWillDisappear(bool animated) {
    cancelRequest();
    FormViewController::viewWillDisappear(animated);
}
