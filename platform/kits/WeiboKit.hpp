#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.hpp"

namespace kits {

// A request to authorise the application with the microblog.
struct WeiboAuthorizeRequest {
    std::string redirectURI;
    std::string scope;
    core::Dictionary userInfo;
};

// A web page as the microblog shows it.
struct WeiboWebpage {
    std::string objectID;
    std::string title;
    std::string description;
    // The thumbnail's bytes as they were read; empty for none.
    core::Bytes thumbnailData;
    std::string webpageUrl;
};

struct WeiboMessage {
    std::string text;
    std::optional<WeiboWebpage> mediaObject;
};

struct WeiboResponse {
    // 0 success; anything else a failure or a cancel.
    int statusCode = 0;
};

class WeiboDelegate {
public:
    virtual ~WeiboDelegate() = default;
    virtual void didReceiveWeiboResponse(const WeiboResponse& response) = 0;
    virtual void didReceiveWeiboRequest() {}
};

// Stand-in for the microblog's kit: whether its app is installed and what it answers when it
// hands control back are set by tests.
class WeiboKit {
public:
    static WeiboKit& shared();

    bool registerApp(std::string appKey);
    const std::string& appKey() const { return appKey_; }

    bool isWeiboAppInstalled() const { return installed_; }

    // The kit's own redirect address for authorising.
    static constexpr const char* kDefaultRedirectURI =
        "https://api.weibo.example/oauth2/default.html";
    // Hands a request or a message to the microblog's app; false (nothing recorded) when it is
    // not installed.
    bool sendRequest(const WeiboAuthorizeRequest& request);
    bool sendRequest(const WeiboMessage& message);
    const std::vector<WeiboAuthorizeRequest>& authorizeRequests() const { return authorize_; }
    const std::vector<WeiboMessage>& sentMessages() const { return messages_; }
    void setInstalledForTesting(bool installed) { installed_ = installed; }

    // A URL of the scheme "wb<appKey>://" delivers the pending answer, if any, and is handled.
    bool handleOpenURL(const std::string& url, const std::weak_ptr<WeiboDelegate>& delegate);
    void setPendingResponseForTesting(std::optional<WeiboResponse> response) {
        pending_ = std::move(response);
    }
    const std::vector<std::string>& openedURLs() const { return opened_; }

    void resetForTesting() { *this = WeiboKit(); }

private:
    std::string appKey_;
    bool installed_ = false;
    std::optional<WeiboResponse> pending_;
    std::vector<std::string> opened_;
    std::vector<WeiboAuthorizeRequest> authorize_;
    std::vector<WeiboMessage> messages_;
};

}  // namespace kits
