#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/ui/Image.hpp"

// The one session with the QQ platform (opened with the QQ application id of the credentials)
// and the relay of what the platform reports, as notifications of the default centre with the
// session as sender: "loginSuccessed", "loginFailed", each call's answer under "kResponse" (by
// the call: "getUserInfoResponse", "getListResponse", ...), "kResponseDidReceived" with
// "kResponse" and "kMessage", "kCloseWnd" with "oauth", and "kTencentApiResp" once the images
// of a response are kept (whole in photos, at scale 0.4 in thumbPhotos).
class sdkCall : public core::Object, public kits::QQSessionDelegate {
public:
    // The one instance, made on first use.
    static std::shared_ptr<sdkCall> getinstance();
    // Forgets the instance; the next getinstance opens a new session.
    static void resetSDK();

    const std::shared_ptr<kits::QQSession>& oauth() const { return oauth_; }
    // The permissions authorised, which the platform asks for back.
    const std::vector<std::string>& permissons() const { return permissons_; }
    void setPermissons(std::vector<std::string> permissions) {
        permissons_ = std::move(permissions);
    }
    const std::vector<ui::ImagePtr>& photos() const { return photos_; }
    const std::vector<ui::ImagePtr>& thumbPhotos() const { return thumbPhotos_; }

    // The alert of a refused call: the token or the user id is no longer valid.
    static void showInvalidTokenOrOpenIDMessage();

    // The name each call's answer is announced under; empty for a call not relayed.
    static std::string notificationNameForApi(const std::string& api);

    // --- kits::QQSessionDelegate ---
    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;
    void didGetResponse(const std::string& api, const core::Value& response) override;
    void didReceiveResponse(const std::optional<core::Value>& response,
                            const std::optional<std::string>& message) override;
    void closeWindow() override;
    void onTencentResponse(const std::vector<ui::ImagePtr>& images) override;

    sdkCall(const sdkCall&) = delete;
    sdkCall& operator=(const sdkCall&) = delete;
    sdkCall() = default;
    ~sdkCall() override;

private:
    void post(const std::string& name, std::optional<core::Value> userInfo = std::nullopt);

    std::shared_ptr<kits::QQSession> oauth_;
    std::vector<std::string> permissons_;
    std::vector<ui::ImagePtr> photos_;
    std::vector<ui::ImagePtr> thumbPhotos_;
};
