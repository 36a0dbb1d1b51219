/*
 * Keeps one QQ session delegate per process and turns each delegate callback into a notification
 * on the default centre. getinstance builds the object and its session on first use, handing the
 * session only a weak reference back, so the session does not keep the object alive. resetSDK,
 * which the process-state reset also runs, drops the shared pointer. The answer to a call is
 * relayed only when notificationNameForApi knows that call, and received images are kept in two
 * parallel lists.
 */
#include "frame/sdkCall.hpp"

#include <map>

#include "frame/KitCredentials.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/ui/AlertView.hpp"

namespace {

std::shared_ptr<sdkCall>& instance() {
    // The reset hook is registered once, the first time instance() runs, so a process-state reset
    // clears the singleton through resetSDK.
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("sdkCall", [] { sdkCall::resetSDK(); });
    static std::shared_ptr<sdkCall> one;
    return one;
}

}  // namespace

std::shared_ptr<sdkCall> sdkCall::getinstance() {
    // Everything runs on the main loop, so the first use cannot race another.
    auto& one = instance();
    if (!one) {
        // The session is made only after the shared pointer exists, because a weak_ptr needs an
        // owning pointer to point into, so the constructor could not hand one out.
        one = std::make_shared<sdkCall>();
        one->oauth_ = std::make_shared<kits::QQSession>(
            KitCredentials::qqAppId(), std::weak_ptr<kits::QQSessionDelegate>(one));
    }
    return one;
}

void sdkCall::resetSDK() {
    instance().reset();
}

sdkCall::~sdkCall() = default;

std::string sdkCall::notificationNameForApi(const std::string& api) {
    static const std::map<std::string, std::string> names = {
        {"get_user_info", "getUserInfoResponse"},
        {"list_album", "getListResponse"},
        {"list_photo", "getListPhotoResponse"},
        {"check_page_fans", "kCheckPageFansResponse"},
        {"add_share", "addShareResponse"},
        {"add_album", "kAddAlbumResponse"},
        {"upload_pic", "uploadPicResponse"},
        {"add_one_blog", "kAddOneBlogResponse"},
        {"add_topic", "addTopicResponse"},
        {"set_user_headpic", "kSetUserHeadPicResponse"},
        {"get_vip_info", "kGetVipInfoResponse"},
        {"get_vip_rich_info", "kGetVipRichInfoResponse"},
        {"match_nick_tips_weibo", "kMatchNickTipsResponse"},
        {"get_intimate_friends_weibo", "kGetIntimateFriendResponse"},
    };
    auto it = names.find(api);
    // An unknown call yields an empty name, which didGetResponse takes as the signal to post
    // nothing.
    return it == names.end() ? std::string() : it->second;
}

void sdkCall::post(const std::string& name, std::optional<core::Value> userInfo) {
    core::NotificationCenter::defaultCenter().post(name, core::sharedFrom(this),
                                                   std::move(userInfo));
}

void sdkCall::tencentDidLogin() {
    post("loginSuccessed");
}

void sdkCall::tencentDidNotLogin(bool) {
    post("loginFailed");
}

void sdkCall::didGetResponse(const std::string& api, const core::Value& response) {
    const std::string name = notificationNameForApi(api);
    if (name.empty()) return;
    post(name, core::Value(core::Dictionary{{"kResponse", response}}));
}

void sdkCall::didReceiveResponse(const std::optional<core::Value>& response,
                                 const std::optional<std::string>& message) {
    // Both parts are required; if either is missing, nothing is posted.
    if (!response || !message) return;
    post("kResponseDidReceived",
         core::Value(core::Dictionary{{"kResponse", *response}, {"kMessage", *message}}));
}

void sdkCall::closeWindow() {
    post("kCloseWnd", core::Value(core::Dictionary{{"oauth", core::Value(oauth_)}}));
}

void sdkCall::onTencentResponse(const std::vector<ui::ImagePtr>& images) {
    for (const auto& image : images) {
        if (!image) continue;
        photos_.push_back(image);
        // Null images are skipped for both lists, so each thumbnail keeps the same index as its
        // photo.
        thumbPhotos_.push_back(image->withScale(0.4));
    }
    // The response itself stays with the kit; its number of images stands for it.
    post("kTencentApiResp", core::Value(core::Dictionary{
                                {"kTencentRespObj", static_cast<std::int64_t>(images.size())}}));
}

void sdkCall::showInvalidTokenOrOpenIDMessage() {
    // Shown with no delegate and a single "OK" button.
    auto alert = ui::create<ui::AlertView>("api调用失败", "可能授权已过期，请重新获取",
                                           std::weak_ptr<ui::AlertViewDelegate>(),
                                           std::string("OK"), std::vector<std::string>{});
    alert->show();
}
