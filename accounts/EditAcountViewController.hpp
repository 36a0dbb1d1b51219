#pragma once

#include <memory>
#include <string>
#include <vector>

#include "accounts/FormViewController.hpp"

class IMTextView;
class ImageAttachment;

// Changes the signed-in account's avatar, channel name and introduction. It starts from the
// user's record, with the avatar loaded from the server; on a successful save the user record
// takes the new values, in memory and in the settings, and the form returns after 1.5 seconds.
class EditAcountViewController : public FormViewController {
public:
    enum Row : std::int64_t { kMarginRow, kHeaderRow, kChanelNameRow, kIntroductionRow, kSendRow };
    static constexpr std::int64_t kChanelNameTag = 2;
    static constexpr double kReturnDelay = 1.5;
    static constexpr std::size_t kNameLongest = 100;
    static constexpr std::size_t kSummaryLongest = 200;

    void init() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void sendAction();

    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;

    const std::shared_ptr<ImageAttachment>& imgForHeader() const { return imgForHeader_; }
    const std::shared_ptr<IMTextView>& introductionView() const { return introductionView_; }
    const std::string& stringForChanelSummary() const { return stringForChanelSummary_; }
    const std::shared_ptr<IMView>& viewForHeader() const { return viewForHeader_; }
    const std::shared_ptr<IMView>& viewForSend() const { return viewForSend_; }

protected:
    std::vector<std::shared_ptr<IMView>> tableRows() const override;
    void postSucceeded(const std::optional<core::Value>& answer) override;
    void postFailed(const std::optional<core::Value>& answer) override;

private:
    void createMainView();
    void createViewForHeader();
    void createViewForChanelIntruduction();
    void createViewForSend();

    std::shared_ptr<ImageAttachment> imgForHeader_;
    std::shared_ptr<IMTextView> introductionView_;
    std::string stringForChanelSummary_;
    std::shared_ptr<IMView> viewForMargin_;
    std::shared_ptr<IMView> viewForHeader_;
    std::shared_ptr<IMView> viewForChanelName_;
    std::shared_ptr<IMView> viewForChanleIntruduction_;
    std::shared_ptr<IMView> viewForSend_;
};
