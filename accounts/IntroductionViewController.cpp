/*
 * Builds the about page once the view has loaded: a non-bouncing scroll area holding a black band
 * with the logo and version, the about label below it, and a check button fixed at the view's foot
 * outside the scroll. Each time the page appears with a blank label, loadDataForInfo drops any
 * pending request, turns the spinner and asks the server. A usable answer is stored under the
 * current language's key and shown. A failed or blank answer falls back to the stored text, or to
 * a toast when none is stored. Leaving the page cancels the request, stops the version check and
 * hides toasts.
 */
#include "accounts/IntroductionViewController.hpp"

#include "frame/FixedAddresses.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/VersionCheck.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TabBarController.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/IMView.hpp"
#include "views/ToastView.hpp"

namespace {

// Side in points of the square spinner, which is centred on the screen.
constexpr double kSpinnerSide = 30;

// The family name is looked up through Util::get on every call, so each font follows the app's
// configured face.
ui::Font appFont(double size) {
    return ui::Font::named(Util::get("font_app"), size);
}

}  // namespace

// The key is the about_info text, an underscore and the language, so "ug" and "zh-Hans" each get
// their own entry.
std::string IntroductionViewController::storedTextKey(const std::string& language) {
    return Util::get("about_info") + "_" + language;
}

IntroductionViewController::IntroductionViewController()
    : versionCheck_(std::make_shared<VersionCheck>(FixedAddresses::enterpriseManifest(), true)) {}

// A page going away mid-request drops it, so no answer can arrive for a destroyed page.
IntroductionViewController::~IntroductionViewController() {
    stopRequestInfo();
}

void IntroductionViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    settingsForiOS7();
    createTopView();
}

// v is the view's width and sizes the scroll, band and button; w is the screen's width and sizes
// only the version label.
void IntroductionViewController::createTopView() {
    createNavBar(Util::get("title_navigationbar_aboutvc"), std::string());
    const ui::Rect bounds = view()->bounds();
    const double v = bounds.width();
    const double top = contentTop();
    const double w = ui::Device::current().screenSize.width;
    const bool ug = Util::userLanguageIsUyghurInApp();

    // The scroll area leaves room for the tab bar's height and the button, as the page always
    // has, so the text scrolls well clear of the button.
    scrollView_ = ui::create<ui::ScrollView>(
        ui::Rect(0, top, v,
                 bounds.height() - top - ui::TabBarController::kTabBarHeight - 88 - kButtonHeight));
    scrollView_->setBackgroundColor(ui::Color::whiteColor());
    scrollView_->setBounces(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollView_);

    // The band takes a third of the scroll's height plus 40: a 450-point scroll gives a 190-point
    // band.
    const double bandHeight = scrollView_->frame().height() / 3 + 40;
    topView_ = IMView::initWithFrame(ui::Rect(0, 0, v, bandHeight), ui::Color::black(), 0,
                                     ui::Color::clear(), 0);
    scrollView_->addSubview(topView_);
    // The logo goes on the scroll rather than the band, drawn over it, 165 by 66 and centred; for
    // a 190-point band its y is (190 + 44 - 66 - 50) / 2 = 59.
    scrollView_->addSubview(IMImageView::initWithFrame(
        ui::Rect((v - 165) / 2, (bandHeight + 44 - 66 - 50) / 2, 165, 66),
        ui::Image::named("img_varok_media"), ui::Color::clear(), 0));
    // The version line sits 36 points above the band's foot: at 154 in a 190-point band.
    topView_->addSubview(IMLabel::initWithFrame(
        ui::Rect(0, bandHeight - 36, w, 24),
        core::Bundle::shortVersion() + " " + (ug ? "نەشىرى" : "版本"), ui::TextAlignment::Center,
        ui::Color{159 / 255.0, 159 / 255.0, 159 / 255.0, 1}, appFont(18), ui::Color::clear()));

    // The label starts with an empty frame; showText gives it its place and height once a text is
    // known.
    labelForAbout_ = IMLabel::initWithFrame(ui::Rect(), "",
                                            ug ? ui::TextAlignment::Right : ui::TextAlignment::Left,
                                            ui::Color::black(), appFont(16), ui::Color::clear());
    labelForAbout_->setNumberOfLines(0);
    scrollView_->addSubview(labelForAbout_);

    const std::string title = ug ? "يېڭى نەشىرنى تەكشۈرۈش" : "检查更新";
    // The button spans the view's full width at its very bottom, below the scroll area.
    checkButton_ = IMButton::initWithFrame(
        ui::Rect(0, bounds.height() - kButtonHeight, v, kButtonHeight), title, ui::Color::black(),
        title, ui::Color::gray(), appFont(14), nullptr, nullptr, nullptr, nullptr,
        ui::Color::whiteColor(), 0.5, ui::Color::black(), 0);
    // Without a shared pointer to this page no target is added, and the button does nothing.
    if (auto self = core::sharedFrom(this)) {
        checkButton_->addTarget(self, &IntroductionViewController::pressBackButton1,
                                ui::Control::TouchUpInside);
    }
    view()->addSubview(checkButton_);
}

void IntroductionViewController::viewWillAppear(bool animated) {
    // Only a blank label fetches, so a page already showing its text keeps it across appearances;
    // after a failure with nothing stored, the next appearance tries again.
    if (labelForAbout_ && Util::isBlankString(std::string_view(labelForAbout_->text())))
        loadDataForInfo();
    BaseViewController::viewWillAppear(animated);
}

void IntroductionViewController::viewWillDisappear(bool animated) {
    stopRequestInfo();
    versionCheck_->stop();
    ToastView::hideAlltoast(view());
    BaseViewController::viewWillDisappear(animated);
}

void IntroductionViewController::stopRequestInfo() {
    if (requestInfo_) {
        // The callbacks are cleared before the cancel, so nothing the cancel triggers reaches this
        // page.
        requestInfo_->clearCallbacks();
        requestInfo_->cancel();
        requestInfo_.reset();
    }
    // The spinner exists only once a load has started.
    if (spinner_) spinner_->stopAnimating();
}

void IntroductionViewController::loadDataForInfo() {
    // Any earlier request is dropped first, so at most one answer can arrive.
    stopRequestInfo();
    // The spinner is made once, centred on the screen, and reused by later loads.
    if (!spinner_) {
        spinner_ = ui::create<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
        const ui::Size screen = ui::Device::current().screenSize;
        spinner_->setFrame(ui::Rect((screen.width - kSpinnerSide) / 2,
                                    (screen.height - kSpinnerSide) / 2, kSpinnerSide,
                                    kSpinnerSide));
        view()->addSubview(spinner_);
    }
    spinner_->startAnimating();
    // Each part is looked up twice: the first text names the key of the second.
    const std::string address =
        Util::get(Util::get("url_varokmedia_test")) + Util::get(Util::get("url_about_varokmedia"));
    // Both handlers are tied to this page: the failure one weakly, so a page that is gone runs
    // neither; failure stops the spinner and falls back to the stored text.
    requestInfo_ =
        ServerRequest(address)
            .timeout(core::seconds(kTimeout), kRetries)
            .onFailure(core::bindWeak(this,
                                      [](IntroductionViewController& self) {
                                          if (self.spinner_) self.spinner_->stopAnimating();
                                          self.loadTheLocalData();
                                      }))
            .send(this, [](IntroductionViewController& self, const net::HttpResponse& response) {
                if (self.spinner_) self.spinner_->stopAnimating();
                self.answered(response.body);
            });
}

void IntroductionViewController::answered(const std::string& body) {
    // Anything but a dictionary holding "about" leaves about null and takes the fallback below.
    auto json = core::Json::parse(body);
    const core::Value* about =
        json && json->asDictionary() ? json->asDictionary()->find("about") : nullptr;
    // Without a text the answer is as good as none: the stored text stays and shows.
    if (!about || about->isNull() || Util::isBlankString(*about)) {
        loadTheLocalData();
        return;
    }
    // The text is kept for the current language before it shows, so a later offline visit in that
    // language finds it.
    const std::string text = about->description();
    auto& settings = core::Settings::standard();
    settings.set(storedTextKey(Util::get("LANGUAGE")), text);
    settings.synchronize();
    showText(text, 1, 10);
}

void IntroductionViewController::loadTheLocalData() {
    std::optional<std::string> stored =
        core::Settings::standard().text(storedTextKey(Util::get("LANGUAGE")));
    // Blank or absent both count as nothing stored; the label stays blank, so the next appearance
    // fetches again.
    if (Util::isBlankString(stored)) {
        ToastView::toastInView(view(), Util::get("content_cantload"));
        return;
    }
    showText(*stored, 5, 8);
}

void IntroductionViewController::showText(const std::string& text, double gap,
                                          double bottomMargin) {
    // The height is measured for the label's width, screen width minus 20, with up to ten
    // view-heights of room; the label gets 5 points more.
    const double w = ui::Device::current().screenSize.width;
    const double h = static_cast<double>(Util::getHeightOfString(
        text, labelForAbout_->font(), ui::Size{w - 20, 10 * view()->bounds().height()}));
    labelForAbout_->setText(text);
    labelForAbout_->setFrame(ui::Rect(10, topView_->frame().maxY() + gap, w - 20, h + 5));
    // Example: band 190, gap 1, measured height 400 gives a label at y 191, 405 high, ending at
    // 596, and with a margin of 10 a content height of 606.
    scrollView_->setContentSize(ui::Size{w, labelForAbout_->frame().maxY() + bottomMargin});
}

void IntroductionViewController::pressBackButton1() {
    checkAppVersion(true);
}

// Toasts already showing go before the check, which shows its own results in the view; the check
// button passes fromUser as true.
void IntroductionViewController::checkAppVersion(bool fromUser) {
    ToastView::hideAlltoast(view());
    versionCheck_->checkAppVersion(view(), fromUser);
}
