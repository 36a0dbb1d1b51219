#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.hpp"

namespace kits {

// A web page as the chat app shows it in a conversation.
struct WeChatMessage {
    std::string title;
    std::string description;
    ui::ImagePtr thumbnail;
    std::string webpageUrl;
};

// The chat app's places a message can go to.
enum class WeChatScene { Session = 0, Timeline = 1, Favorite = 2 };

struct WeChatSendRequest {
    bool textOnly = false;
    WeChatMessage message;
    int scene = 0;
};

// What the chat app answers when it hands control back.
struct WeChatResponse {
    enum class Kind { SendMessage, Auth, Other };
    Kind kind = Kind::SendMessage;
    // 0 success, -2 cancelled by the user, anything else a failure.
    int errorCode = 0;
};

class WeChatDelegate {
public:
    virtual ~WeChatDelegate() = default;
    virtual void onResp(const WeChatResponse& response) = 0;
};

// Stand-in for the chat app's kit. There is no chat app on this platform: the kit records what
// the application hands it, and the app's part (whether it is installed, what it answers when it
// returns control by URL) is set by tests.
class WeChatKit {
public:
    static WeChatKit& shared();

    // Keeps the application's id; the chat app returns by a URL of the scheme named by it.
    bool registerApp(std::string appId);
    const std::string& appId() const { return appId_; }

    bool isWXAppInstalled() const { return installed_; }
    void setInstalledForTesting(bool installed) { installed_ = installed; }

    // Hands a request to the chat app; false (and nothing recorded) when it is not installed.
    bool sendReq(const WeChatSendRequest& request);
    const std::vector<WeChatSendRequest>& sentRequests() const { return sent_; }

    // The chat app returning control: a URL of the registered scheme ("<appId>://...") delivers
    // the pending answer, if any, to the delegate and is handled; any other URL is not.
    bool handleOpenURL(const std::string& url, const std::weak_ptr<WeChatDelegate>& delegate);
    // What the chat app answers on its next return.
    void setPendingResponseForTesting(std::optional<WeChatResponse> response) {
        pending_ = std::move(response);
    }
    const std::vector<std::string>& openedURLs() const { return opened_; }

    void resetForTesting() { *this = WeChatKit(); }

private:
    std::string appId_;
    bool installed_ = false;
    std::vector<WeChatSendRequest> sent_;
    std::optional<WeChatResponse> pending_;
    std::vector<std::string> opened_;
};

}  // namespace kits
