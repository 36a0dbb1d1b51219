#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/FormViewController.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/HttpRequest.hpp"

class IMButton;

// The sign-in screen: mobile number and password, posted as one JSON record. A successful answer
// starts the session (AccountSession::signIn) and the screen returns to the one below a second
// later. The title bar's button opens registration, the button under the form opens password
// recovery.
class LoginViewController : public FormViewController {
public:
    static constexpr std::int64_t kMobileTag = 20;
    static constexpr std::int64_t kPasswordTag = 21;
    // One attempt's time-out and the attempts after a time-out.
    static constexpr double kTimeoutSeconds = 5;
    static constexpr int kRetries = 10;
    static constexpr double kReturnDelay = 1.0;

    void init() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void registerButton();
    void forgetAction();
    void loginAction();
    // A tap on the page ends editing.
    void viewClicked();

    // The sign-in request kept (in flight or finished); none before the first and after leaving.
    const std::shared_ptr<net::HttpRequest>& requestForInfo() const { return requestForInfo_; }
    const std::shared_ptr<ui::View>& mainView() const { return mainView_; }
    const std::shared_ptr<IMButton>& loginButton() const { return loginButton_; }
    const std::shared_ptr<IMButton>& forgetButton() const { return forgetButton_; }
    const std::shared_ptr<IMButton>& topButton() const { return topButton_; }

    // One attempt's wait: kTimeoutSeconds unless set (tests shorten it, so that ten time-outs
    // take a moment).
    core::Duration requestTimeout() const { return requestTimeout_; }
    void setRequestTimeout(core::Duration timeout) { requestTimeout_ = timeout; }

private:
    void createTopLeftView();
    void createMainView();
    std::shared_ptr<ui::View> createViewForRows(double y, const std::string& title,
                                                const FormRows::FieldLook& fieldLook);
    void cancelRequest();
    void answered(const net::HttpResponse& response);
    void failed();

    std::shared_ptr<net::HttpRequest> requestForInfo_;
    std::shared_ptr<ui::View> mainView_;
    std::shared_ptr<IMButton> loginButton_;
    std::shared_ptr<IMButton> forgetButton_;
    std::shared_ptr<IMButton> topButton_;
    core::Duration requestTimeout_ = core::seconds(kTimeoutSeconds);
};
