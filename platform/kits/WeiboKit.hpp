#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kits {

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
};

}  // namespace kits
