#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.hpp"
#include "platform/ui/Image.hpp"

namespace kits {

// A web page as QZone shows it.
struct QQNewsObject {
    std::string url;
    std::string title;
    std::string description;
    std::string previewImageUrl;
};

// What the QQ platform's session reports. The default handlers ignore the report.
class QQSessionDelegate {
public:
    virtual ~QQSessionDelegate() = default;
    virtual void tencentDidLogin() {}
    virtual void tencentDidNotLogin(bool cancelled) { (void)cancelled; }
    // The answer of one of the platform's calls, named as the platform names it
    // ("get_user_info", "list_album", ...).
    virtual void didGetResponse(const std::string& api, const core::Value& response) {
        (void)api;
        (void)response;
    }
    // A general answer and its message; either may be missing.
    virtual void didReceiveResponse(const std::optional<core::Value>& response,
                                    const std::optional<std::string>& message) {
        (void)response;
        (void)message;
    }
    // The session asks to close the view it showed.
    virtual void closeWindow() {}
    // The QQ app handed back a response carrying images.
    virtual void onTencentResponse(const std::vector<ui::ImagePtr>& images) { (void)images; }
};

// Stand-in for the QQ platform's session (its sign-in and calls): there is no QQ platform here,
// so it records what it is asked, and tests deliver what the platform would report.
class QQSession : public core::Object {
public:
    QQSession(std::string appId, std::weak_ptr<QQSessionDelegate> delegate)
        : appId_(std::move(appId)), delegate_(std::move(delegate)) {}

    const std::string& appId() const { return appId_; }
    std::shared_ptr<QQSessionDelegate> delegate() const { return delegate_.lock(); }

    // Asks the user to grant permissions; the grant arrives through the delegate.
    void authorize(std::vector<std::string> permissions) {
        authorized_.push_back(std::move(permissions));
    }
    const std::vector<std::vector<std::string>>& authorizeRequests() const { return authorized_; }

    // Posts a picture message to the QQ microblog; false when the session refuses it (no valid
    // token), which tests set.
    bool sendPictureMessage(const std::string& content, const std::string& compatibleFlag);
    struct PictureMessage {
        std::string content;
        std::string compatibleFlag;
    };
    const std::vector<PictureMessage>& pictureMessages() const { return messages_; }
    void setRefusesForTesting(bool refuses) { refuses_ = refuses; }

private:
    std::string appId_;
    std::weak_ptr<QQSessionDelegate> delegate_;
    std::vector<std::vector<std::string>> authorized_;
    std::vector<PictureMessage> messages_;
    bool refuses_ = false;
};

// Stand-in for the QQ kit: whether QQ is installed is set by tests; the URLs it is handed when
// QQ returns control are recorded.
class QQKit {
public:
    static QQKit& shared();

    void registerApp(std::string appId) { appId_ = std::move(appId); }
    const std::string& appId() const { return appId_; }

    bool isQQInstalled() const { return installed_; }
    void setInstalledForTesting(bool installed) { installed_ = installed; }

    // Hands a news page to QZone; false (nothing recorded) when QQ is not installed.
    bool sendToQZone(const QQNewsObject& page);
    const std::vector<QQNewsObject>& qzoneShares() const { return qzone_; }

    // Handled when the URL has the scheme "tencent<appId>".
    bool handleOpenURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return opened_; }

    void resetForTesting() { *this = QQKit(); }

private:
    std::string appId_;
    bool installed_ = false;
    std::vector<std::string> opened_;
    std::vector<QQNewsObject> qzone_;
};

}  // namespace kits
