#pragma once

#include <memory>
#include <string>
#include <vector>

#include "accounts/FormViewController.hpp"
#include "accounts/MultiLevelMultiSelectDelegate.hpp"

class BaseModel;
class IMImageView;
class IMTextView;
class MessageCodeRow;

// Registration of a media account: mobile number, SMS code, password twice, channel name and
// introduction, categories and the agreement, checked in a fixed order and posted as one
// record. Registration does not sign in: success shows the server's message and the form closes
// a second later.
class RegisterViewController : public FormViewController, public MultiLevelMultiSelectDelegate {
public:
    enum Tag : std::int64_t {
        kMobileTag = 1,
        kMessageTag = 2,
        kPasswordTag = 3,
        kPassword2Tag = 4,
        kChanelNameTag = 5,
    };
    static constexpr double kReturnDelay = 1.0;
    static constexpr std::int64_t kCatagoryRow = 7;

    void init() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void sendAction();
    // A tap on the agreement row toggles the tick.
    void selectAction();
    // The agreement page's button.
    void look();
    // The industry chooser's answer: replaces the categories, in the chooser's order.
    void saveValue(const std::vector<std::shared_ptr<BaseModel>>& categories);
    void saveValue(const std::vector<std::shared_ptr<BaseModel>>& list,
                   std::int64_t remark) override;
    // The category names joined by ", ".
    std::string getCatagoryString() const;

    // --- The introduction's text view ---
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;

    bool isAgree() const { return isAgree_; }
    const std::string& stringForChanelSummary() const { return stringForChanelSummary_; }
    const std::shared_ptr<MessageCodeRow>& messageRow() const { return messageRow_; }
    const std::shared_ptr<IMTextView>& summaryView() const { return summaryView_; }
    const std::shared_ptr<IMView>& viewForAssignment() const { return viewForAssignment_; }
    const std::shared_ptr<IMView>& viewForSend() const { return viewForSend_; }

protected:
    std::vector<std::shared_ptr<IMView>> tableRows() const override;
    void rowSelected(std::int64_t row) override;
    bool rowHighlights(std::int64_t row) const override { return row == kCatagoryRow; }
    void postSucceeded(const std::optional<core::Value>& answer) override;
    void postFailed(const std::optional<core::Value>& answer) override;

private:
    void createViewForChanleIntruduction();
    void createViewForCatagory();
    void createViewForAssignment();
    void createViewForSend();

    std::shared_ptr<IMView> viewForMargin_;
    std::shared_ptr<IMView> viewForMobile_;
    std::shared_ptr<IMView> viewForMessage_;
    std::shared_ptr<IMView> viewForPassWord_;
    std::shared_ptr<IMView> viewForPassWord2_;
    std::shared_ptr<IMView> viewForChanelName_;
    std::shared_ptr<IMView> viewForChanleIntruduction_;
    std::shared_ptr<IMView> viewForCatagory_;
    std::shared_ptr<IMView> viewForAssignment_;
    std::shared_ptr<IMView> viewForSend_;
    std::shared_ptr<IMImageView> viewForSelectImage_;
    std::shared_ptr<IMTextView> summaryView_;
    std::shared_ptr<MessageCodeRow> messageRow_;
    std::vector<std::shared_ptr<BaseModel>> arrayForCatagory_;
    std::string stringForChanelSummary_;
    bool isAgree_ = false;
};
