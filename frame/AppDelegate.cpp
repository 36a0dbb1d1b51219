/*
 * Keeps one process-wide AppDelegate, created on the first call to shared() and dropped by
 * resetForTesting, which ProcessState learns of under "AppDelegate" the first time instance()
 * runs. restoreUserObjects reloads the two stored user records from settings. openURL hands an
 * incoming URL to each share kit in turn. The response callbacks report the outcome of a share in
 * a text HUD.
 */
#include "frame/AppDelegate.hpp"

#include <optional>

#include "frame/AudioPlayer.hpp"
#include "frame/FixedAddresses.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/Analytics.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Button.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"

namespace {

// Runs once, on the first call, so the reset hook is registered before any delegate exists. After
// a reset the slot is empty, and the next shared() builds a new delegate.
std::shared_ptr<AppDelegate>& instance() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("AppDelegate", &AppDelegate::resetForTesting);
    static std::shared_ptr<AppDelegate> delegate;
    return delegate;
}

}  // namespace

AppDelegate::AppDelegate() : playback_(std::make_unique<Playback>()) {}

AppDelegate::~AppDelegate() = default;

// A key with no stored dictionary yields null, which replaces any record held before.
void AppDelegate::restoreUserObjects() {
    auto& settings = core::Settings::standard();
    auto read = [&settings](const std::string& key) -> std::shared_ptr<UserObject> {
        auto stored = settings.dictionary(key);
        if (!stored) return nullptr;
        return core::Mapper::recordFromValue<UserObject>(core::Value(*stored));
    };
    userObject_ = read(Util::get("USER_INFO"));
    userObjectVerse_ = read(Util::get("USER_INFO_VERSE"));
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    if (!instance()) instance() = std::make_shared<AppDelegate>();
    return instance();
}

void AppDelegate::resetForTesting() {
    instance() = nullptr;
}

std::weak_ptr<AppDelegate> AppDelegate::weakSelf() {
    return core::sharedFrom(this);
}

bool AppDelegate::openURL(const std::string& url, const std::string& sourceApplication) {
    (void)sourceApplication;
    // sharedFrom(this) needs the delegate to be owned by a shared_ptr, which shared() provides.
    auto self = core::sharedFrom(this);
    kits::QQKit::shared().handleOpenURL(url);
    kits::ShareKit::shared().handleOpenURL(url, std::weak_ptr<kits::WeChatDelegate>(self));
    // Every kit sees the URL, but only the last kit's answer is returned.
    return kits::WeChatKit::shared().handleOpenURL(url, std::weak_ptr<kits::WeChatDelegate>(self));
}

void AppDelegate::onResp(const kits::WeChatResponse& response) {
    // Only send-message responses with error code 0 show the success HUD and log the event; all
    // others pass without notice.
    if (response.kind != kits::WeChatResponse::Kind::SendMessage || response.errorCode != 0) return;
    MySingletonClass::showHUD(Util::get("ALERT_SHARE_SUCCESS"),
                              static_cast<int>(ProgressHUDMode::Text), std::nullopt, 0, 10, 2);
    kits::Analytics::shared().event("WXShare", {"arg0"});
}

// Any status other than 0 shows the failure text.
void AppDelegate::didReceiveWeiboResponse(const kits::WeiboResponse& response) {
    MySingletonClass::showHUD(
        Util::get(response.statusCode == 0 ? "ALERT_SHARE_SUCCESS" : "ALERT_SHARE_FAIL"),
        static_cast<int>(ProgressHUDMode::Text), std::nullopt, 0, 10);
}
