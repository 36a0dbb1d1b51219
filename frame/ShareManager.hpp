#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Sends web-page messages to the chat app. The answer reaches the application delegate, which
// shows the outcome.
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
};
