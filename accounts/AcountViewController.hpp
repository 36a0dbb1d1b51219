#pragma once

#include <memory>
#include <string>
#include <vector>

#include "accounts/FormViewController.hpp"

class IMButton;
class IMImageView;

// "My account": the information tab shows the signed-in user's mobile number, avatar, channel
// name and introduction, with an edit button; the password tab changes the password, and a
// change that succeeds ends the session.
class AcountViewController : public FormViewController {
public:
    enum Tag : std::int64_t {
        kOldTag = 1,
        kNewTag = 2,
        kNew2Tag = 3,
    };
    static constexpr int kInformationTab = 1;
    static constexpr int kPasswordTab = 2;
    static constexpr double kReturnDelay = 1.0;

    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int tabNumber() const { return tabNumber_; }
    // A tab button: its tag is the tab it shows.
    void switchTab(ui::Button& button);
    void editButton();
    void passwardAction();
    void tablePressed();

    const std::shared_ptr<IMView>& viewForTab() const { return viewForTab_; }
    const std::shared_ptr<IMButton>& buttonForEdit() const { return buttonForEdit_; }
    const std::shared_ptr<IMView>& viewForSend() const { return viewForSend_; }

    // The avatar's picture on the information tab (the logo until the user's has come).
    const std::shared_ptr<IMImageView>& avatarView() const { return avatarView_; }

protected:
    std::vector<std::shared_ptr<IMView>> tableRows() const override;
    std::string cellIdentifier(std::int64_t row) const override;
    void postSucceeded(const std::optional<core::Value>& answer) override;
    void postFailed(const std::optional<core::Value>& answer) override;

private:
    void createTopLeftView();
    void createMainView();
    void createViewForTab();
    // A read-only row: the title and the value, as tall as the value needs.
    void createViewForTitle(std::shared_ptr<IMView>& row, const std::string& title,
                            const std::string& value, bool withLine);
    void createViewForHeader();
    void createViewForRow(std::shared_ptr<IMView>& row, const std::string& title,
                          const std::string& placeholder, std::int64_t tag);
    void createViewForSend();

    int tabNumber_ = kInformationTab;
    std::shared_ptr<IMView> viewForTab_;
    std::shared_ptr<IMButton> buttonForEdit_;
    std::shared_ptr<IMView> viewForBasicForMobile_;
    std::shared_ptr<IMView> viewForHeader_;
    std::shared_ptr<IMImageView> avatarView_;
    std::shared_ptr<IMView> viewForChanelName_;
    std::shared_ptr<IMView> viewForChanleIntruduction_;
    std::shared_ptr<IMView> viewForPassWordForMobile_;
    std::shared_ptr<IMView> viewForPassWordOld_;
    std::shared_ptr<IMView> viewForPassWordNew_;
    std::shared_ptr<IMView> viewForPassWordNew2_;
    std::shared_ptr<IMView> viewForSend_;
};
