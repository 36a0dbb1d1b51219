/*
 * Turns share actions into messages for the chat app, QZone and two microblogs. Pictures named by
 * address go through fetchBytes, which uses ServerRequest as a page fetch with its own failure
 * hand-off in place of the toast. The chat-app path also decodes the picture on a background task
 * and posts the send back to the main loop. The Weibo path sends an authorise request and then
 * hands the finished message to a call-back. QQ microblog posting reports its result with a HUD or
 * an alert.
 */
#include "frame/ShareManager.hpp"

#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/sdkCall.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Image.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"

namespace {

void send(kits::WeChatMessage message, std::int32_t scene) {
    kits::WeChatSendRequest request;
    // Not text-only: the message goes as a media message, and scene picks its destination.
    request.textOnly = false;
    request.message = std::move(message);
    request.scene = scene;
    kits::WeChatKit::shared().sendReq(request);
}

// Fetches the picture at address and hands its bytes on, or nothing when they cannot be read.
void fetchBytes(const std::string& address, std::function<void(std::optional<std::string>)> done) {
    // Without signedIn no stored cookies go along, but the shared client's session cookies are
    // still cleared before the fetch. A non-200 status or a transport error becomes nullopt, not
    // the toast.
    ServerRequest(address)
        .kind(net::BodyKind::Page)
        .onFailure([done] { done(std::nullopt); })
        .send([done](const net::HttpResponse& response) { done(response.body); });
}

}  // namespace

void ShareManager::weChatClickEventWithUrl(const std::string& url, const std::string& title,
                                           const std::optional<std::string>& imgUrl,
                                           const std::string& content, std::int64_t wechatType) {
    // The 64-bit type is passed on as the 32-bit scene.
    sendLinkContentWithUrl(url, title, imgUrl, content, static_cast<std::int32_t>(wechatType));
}

void ShareManager::sendLinkContentWithUrl(const std::string& url, const std::string& title,
                                          const std::optional<std::string>& imgUrl,
                                          const std::string& content, std::int32_t scene) {
    kits::WeChatMessage message;
    message.title = title;
    message.description = content;
    message.webpageUrl = url;
    // An empty address counts as no picture: the bundled icon is used and the message goes at
    // once.
    if (!imgUrl || imgUrl->empty()) {
        message.thumbnail = ui::Image::named("Icon-76@2x.png");
        send(std::move(message), scene);
        return;
    }
    // The message is copied into the call-back, so the caller's copy is untouched.
    fetchBytes(*imgUrl, [message, scene](std::optional<std::string> bytes) mutable {
        if (!bytes) {
            // A failed fetch still sends the message, with no thumbnail.
            send(std::move(message), scene);
            return;
        }
        // A picture from anywhere is decoded off the main loop, which goes on meanwhile.
        core::RunLoop& loop = core::RunLoop::main();
        // The main loop is captured by address so the finished message can be posted back there.
        loop.runStoppableInBackground([message = std::move(message), scene, loop = &loop,
                                       bytes = std::move(*bytes)](std::stop_token stop) mutable {
            ui::ImageDecodeError why = ui::ImageDecodeError::None;
            // The stop token lets the loop end the decode early.
            message.thumbnail = ui::Image::decode(bytes, 1, ui::ImageLimits{}, &why, stop);
            // Only a stopped decode drops the message; any other result, a failed decode included,
            // still posts the send with whatever decode returned.
            if (why == ui::ImageDecodeError::Stopped) return;
            loop->post([message = std::move(message), scene]() mutable {
                send(std::move(message), scene);
            });
        });
    });
}

void ShareManager::shareToQzoneWithTitle(const std::string& title, const std::string& description,
                                         const std::string& url, const std::string& imgUrl) {
    // The preview picture address goes to the kit as is; nothing is fetched here.
    kits::QQKit::shared().sendToQZone(kits::QQNewsObject{
        .url = url, .title = title, .description = description, .previewImageUrl = imgUrl});
}

const std::vector<std::string>& ShareManager::tencentWeiboPermissionList() {
    // The order here is the order the session asks for them.
    static const std::vector<std::string> permissions = {"get_user_info",
                                                         "get_simple_userinfo",
                                                         "add_album",
                                                         "add_idol",
                                                         "add_one_blog",
                                                         "add_pic_t",
                                                         "add_share",
                                                         "add_topic",
                                                         "check_page_fans",
                                                         "del_idol",
                                                         "del_t",
                                                         "get_fanslist",
                                                         "get_idollist",
                                                         "get_info",
                                                         "get_other_info",
                                                         "get_repost_list",
                                                         "list_album",
                                                         "upload_pic",
                                                         "get_vip_info",
                                                         "get_vip_rich_info",
                                                         "get_intimate_friends_weibo",
                                                         "match_nick_tips_weibo"};
    return permissions;
}

void ShareManager::tencentWeiboPermissions() {
    auto session = sdkCall::getinstance();
    // The session gets the same list twice: first as its permissions, then for the authorise call.
    session->setPermissons(tencentWeiboPermissionList());
    session->oauth()->authorize(tencentWeiboPermissionList());
}

void ShareManager::shareToSinaWeibo(const std::string& text, const std::string& title,
                                    const std::string& description, const std::string& imgUrl,
                                    const std::string& webpageUrl) {
    messageToShare(text, title, description, imgUrl, webpageUrl, [](kits::WeiboMessage message) {
        // The message arrives here only after any picture fetch has finished.
        kits::WeiboKit::shared().sendRequest(message);
    });
}

void ShareManager::messageToShare(const std::string& text, const std::string& title,
                                  const std::string& description, const std::string& imgUrl,
                                  const std::string& webpageUrl,
                                  std::function<void(kits::WeiboMessage)> done) {
    kits::WeiboAuthorizeRequest authorize;
    authorize.redirectURI = kits::WeiboKit::kDefaultRedirectURI;
    authorize.scope = "all";
    authorize.userInfo =
        core::Dictionary{{"SSO_From", "ShareManager"},
                         {"Other_Info_1", 123},
                         {"Other_Info_2", core::ValueArray{"obj1", "obj2"}},
                         {"Other_Info_3", core::Dictionary{{"key1", "obj1"}, {"key2", "obj2"}}}};
    // The authorise request goes out first, but the message is built and handed on without waiting
    // for its answer.
    kits::WeiboKit::shared().sendRequest(authorize);

    kits::WeiboMessage message;
    message.text = text;
    kits::WeiboWebpage page;
    page.objectID = "identifier1";
    // A title "News" with address "u" becomes "News  u".
    page.title = title + "  " + webpageUrl;
    page.description = description;
    page.webpageUrl = webpageUrl;
    message.mediaObject = std::move(page);
    if (imgUrl.empty()) {
        // With no picture address, done runs before messageToShare returns.
        done(std::move(message));
        return;
    }
    fetchBytes(imgUrl, [message, done](std::optional<std::string> bytes) mutable {
        // A failed fetch leaves the thumbnail data unset, and the message still goes.
        if (bytes) message.mediaObject->thumbnailData.assign(bytes->begin(), bytes->end());
        done(std::move(message));
    });
}

void ShareManager::loginSuccessed(const std::string& text, const std::string& url) {
    // Text "a" and address "u" give the transliteration of "a", then two blanks, then "u".
    const std::string content = Util::convertToUly(text) + "  " + url;
    if (!sdkCall::getinstance()->oauth()->sendPictureMessage(content, "0x2|0x4|0x8|0x20")) {
        // A false return shows the invalid-token alert and skips the HUD.
        sdkCall::showInvalidTokenOrOpenIDMessage();
        return;
    }
    MySingletonClass::showHUD(Util::get("ALERT_SHARE_SUCCESS"),
                              static_cast<int>(ProgressHUDMode::Text), std::nullopt, 0, 10, 2.0f);
}
