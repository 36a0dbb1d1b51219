#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kits/WeiboKit.hpp"

// Sends web-page messages to the chat app, QZone and the microblogs. The chat app's and the
// microblog's answers reach the application delegate, which shows the outcome. Pictures named by
// address are fetched first (the run loop is never blocked on them), and a message goes without
// its picture when it cannot be read.
class ShareManager {
public:
    ShareManager() = delete;

    // The same as sendLinkContentWithUrl; the callers have checked that the chat app is there.
    static void weChatClickEventWithUrl(const std::string& url, const std::string& title,
                                        const std::optional<std::string>& imgUrl,
                                        const std::string& content, std::int64_t wechatType);
    // A web-page message titled title with content as its description, to scene (0 a chat, 1 the
    // moments, 2 the favourites). Without a picture address the application icon is the
    // thumbnail; with one the picture is fetched first (the run loop is never blocked on it)
    // and the message goes when it arrives, without a thumbnail when it cannot be read.
    static void sendLinkContentWithUrl(const std::string& url, const std::string& title,
                                       const std::optional<std::string>& imgUrl,
                                       const std::string& content, std::int32_t scene);

    // A news page (address, title, description, preview picture address) to QZone.
    static void shareToQzoneWithTitle(const std::string& title, const std::string& description,
                                      const std::string& url, const std::string& imgUrl);
    // The permissions the QQ session asks the user for, in the order asked.
    static const std::vector<std::string>& tencentWeiboPermissionList();
    // Asks the QQ session to authorise tencentWeiboPermissionList.
    static void tencentWeiboPermissions();
    // Sends the message of messageToShare to the microblog.
    static void shareToSinaWeibo(const std::string& text, const std::string& title,
                                 const std::string& description, const std::string& imgUrl,
                                 const std::string& webpageUrl);
    // Asks the microblog to authorise the application, then makes the message: text, and the web
    // page "identifier1" titled title and webpageUrl joined by two blanks, with description, the
    // picture read from imgUrl as its thumbnail, and webpageUrl; done gets it once the picture is
    // read (or failed).
    static void messageToShare(const std::string& text, const std::string& title,
                               const std::string& description, const std::string& imgUrl,
                               const std::string& webpageUrl,
                               std::function<void(kits::WeiboMessage)> done);
    // Posts the Latin transliteration of text and url, two blanks apart, as a QQ microblog
    // picture message. Accepted: the success HUD for 2 seconds; refused (no valid token): the
    // invalid-token alert instead.
    static void loginSuccessed(const std::string& text, const std::string& url);
};
