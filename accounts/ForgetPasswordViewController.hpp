#pragma once

#include <memory>
#include <vector>

#include "accounts/FormViewController.hpp"

class MessageCodeRow;

// Password recovery: the mobile number, an SMS code for it and the new password twice. The
// server's answer shows as a toast; on success the screen returns to the sign-in a second later.
class ForgetPasswordViewController : public FormViewController {
public:
    enum Tag : std::int64_t {
        kMobileTag = 1,
        kMessageTag = 2,
        kPasswordTag = 3,
        kPassword2Tag = 4,
    };
    static constexpr double kReturnDelay = 1.0;

    void init() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void sendAction();
    // The agreement page.
    void look();
    void textViewDidChange(ui::TextView& textView) override;

    const std::shared_ptr<MessageCodeRow>& messageRow() const { return messageRow_; }
    const std::shared_ptr<IMView>& viewForSend() const { return viewForSend_; }

protected:
    std::vector<std::shared_ptr<IMView>> tableRows() const override;
    void postSucceeded(const std::optional<core::Value>& answer) override;
    void postFailed(const std::optional<core::Value>& answer) override;

private:
    void createMainView();

    std::shared_ptr<IMView> viewForMargin_;
    std::shared_ptr<IMView> viewForMobile_;
    std::shared_ptr<IMView> viewForMessage_;
    std::shared_ptr<IMView> viewForPassWord_;
    std::shared_ptr<IMView> viewForPassWord2_;
    std::shared_ptr<IMView> viewForSend_;
    std::shared_ptr<MessageCodeRow> messageRow_;
};
