// The launch sequence, the first-start language sheet, the life-cycle handlers and the orderly
// exit of the application delegate.
#include "frame/AppDelegate.hpp"

#include "frame/KitCredentials.hpp"
#include "frame/Util.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/Analytics.hpp"
#include "platform/kits/PushService.hpp"
#include "platform/net/ResponseCache.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Window.hpp"
#include "views/IMImageView.hpp"

namespace {

constexpr const char* kUyghurButton = "ئۇيغۇرچە";
constexpr const char* kChineseButton = "中文";

}  // namespace

bool AppDelegate::didFinishLaunching(const core::Dictionary& options) {
    kits::Analytics& analytics = kits::Analytics::shared();
    analytics.startWithAppkey(KitCredentials::analyticsKey(), kAnalyticsChannel);
    analytics.setSessionContinueSeconds(kAnalyticsSessionSeconds);

    const ui::Size screen = ui::Device::current().screenSize;
    window_ = ui::create<ui::Window>(ui::Rect(0, 0, screen.width, screen.height));
    window_->setBackgroundColor(ui::Color::black());
    // The launch image and the splash fill the whole screen; the shell shows the bar again.
    ui::Application::shared().setStatusBarHidden(true);

    arrForAD_.clear();
    playback_->itemArray().clear();

    net::ResponseCache::installSharedUrlCache();
    KitCredentials::registerKits();

    kits::PushService& push = kits::PushService::shared();
    push.registerForRemoteNotificationTypes(kits::PushService::Badge | kits::PushService::Sound |
                                            kits::PushService::Alert);
    push.setupWithOption(options);

    // Only a setting that was never written counts as a first start: an empty one is a language
    // that initUserLanguage turns into Uyghur.
    if (!core::Settings::standard().contains("userlanguage")) {
        setAppUserLanguage();
        window_->makeKeyAndVisible();
        return true;
    }
    Util::initUserLanguage();
    setAD();
    restoreUserObjects();
    window_->makeKeyAndVisible();
    return true;
}

ui::ImagePtr AppDelegate::getAppLaunchImage() {
    const ui::Device& device = ui::Device::current();
    const double width = device.screenSize.width * device.scale;
    const double height = device.screenSize.height * device.scale;
    if (width == 640 && height == 960) return ui::Image::named("Default@2x.png");
    if (device.isPad) return ui::Image::named("Default-Portrait~ipad-1");
    return ui::Image::named("Default-568h@2x.png");
}

void AppDelegate::setAppUserLanguage() {
    imageView_ =
        IMImageView::initWithFrame(window_->bounds(), getAppLaunchImage(), ui::Color::clear(), 0);
    window_->addSubview(imageView_);
    core::RunLoop::main().postDelayed(core::seconds(kLanguageSheetDelay),
                                      core::bindWeak(this, &AppDelegate::showTheActionSheet), this);
}

void AppDelegate::showTheActionSheet() {
    auto sheet = ActionSheetView::initWithDelegate(
        std::weak_ptr<ActionSheetViewDelegate>(core::sharedFrom(this)), kUyghurButton,
        kChineseButton);
    // Uyghur is a language like Chinese, not a way out: the sheet waits for one of the two.
    sheet->setCancelRowIsAChoice(true);
    sheet->show();
}

void AppDelegate::actionSheetCancel(ActionSheetView& sheet) {
    (void)sheet;
    Util::initUserLanguage("ug");
    setAD();
    restoreUserObjects();
}

void AppDelegate::actionSheetClickedButtonAtIndex(ActionSheetView& sheet, std::int64_t index) {
    (void)sheet;
    (void)index;
    // The sheet has no other row than the Chinese one.
    Util::initUserLanguage("zh-Hans");
    setAD();
    restoreUserObjects();
}

void AppDelegate::willResignActive() {
    ui::Application::shared().setApplicationIconBadgeNumber(0);
}

void AppDelegate::didReceiveMemoryWarning() {
    net::ResponseCache::handleMemoryWarning();
}

void AppDelegate::exitApplication() {
    fadeOutAndExit(window_);
}

void AppDelegate::fadeOutAndExit(const std::shared_ptr<ui::Window>& window) {
    if (!window) {
        ui::Application::shared().exitProcess(0);
        return;
    }
    ui::Animation::animate(
        kExitFadeDuration, [window] { window->setAlpha(0); },
        [](bool) { ui::Application::shared().exitProcess(0); });
}
