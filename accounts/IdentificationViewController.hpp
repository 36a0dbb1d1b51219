#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounts/FormViewController.hpp"
#include "accounts/MultiLevelMultiSelectDelegate.hpp"

class BaseModel;
class IMButton;
class IMImageView;
class IMTextView;
class ImageAttachment;
class UserObject;

// The request to verify the signed-in account, as a person or as an organisation: channel name
// and introduction, the organisation's name, certificate and address (organisations only), real
// name, identity-card number and picture, contact number, categories and the agreement. It
// starts from the user's record, checks the required entries in a fixed order and posts them as
// one record; a successful answer returns to the opener after 1.5 seconds.
class IdentificationViewController : public FormViewController,
                                     public MultiLevelMultiSelectDelegate {
public:
    // Each field's tag is its row.
    enum Row : std::int64_t {
        kUserTypeRow,
        kChanelNameRow,
        kIntroductionRow,
        kOrganNameRow,
        kOrganImageRow,
        kOrganAddressRow,
        kRealNameRow,
        kIDNumberRow,
        kIDImageRow,
        kMobileRow,
        kChanelTypeRow,
        kLicenseRow,
        kSendRow,
        kRowCount
    };
    static constexpr double kReturnDelay = 1.5;

    void init() override;
    void viewDidLoad() override;

    // The person (0) or organisation (1) button was pressed.
    void typeAction(IMButton& button);
    void selectAction();
    void sendAction();
    void saveValue(const std::vector<std::shared_ptr<BaseModel>>& list,
                   std::int64_t remark) override;
    // The categories' names joined by ", ", or the prompt to choose when there are none.
    std::string getCatagoryString() const;

    // The keyboard is taken to be this high, whatever it says of itself.
    static constexpr double kKeyboardHeight = 253;

    bool textFieldShouldBeginEditing(ui::TextField& textField) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The keyboard shown: the table rises so the edited row's foot sits 15 points below the
    // keyboard's top; it never moves down.
    void keyboardWillShown();
    // The table back under the title bar.
    void keyboardWillHidden();
    void textViewDidEndEditing(ui::TextView& textView) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    bool isOrgan() const { return isOrgan_; }
    bool isAgree() const { return isAgree_; }
    const std::string& stringForIntroduction() const { return stringForIntroduction_; }
    const std::shared_ptr<ImageAttachment>& idImage() const { return imgForID_; }
    const std::shared_ptr<ImageAttachment>& organImage() const { return imgForOrgan_; }
    const std::shared_ptr<IMButton>& personButton() const { return personButton_; }
    const std::shared_ptr<IMButton>& organButton() const { return organButton_; }
    const std::shared_ptr<IMTextView>& introductionView() const { return introductionView_; }
    const std::shared_ptr<IMView>& viewForSend() const { return rows_[kSendRow]; }
    const std::shared_ptr<IMView>& viewForLicense() const { return rows_[kLicenseRow]; }

protected:
    std::vector<std::shared_ptr<IMView>> tableRows() const override;
    void rowSelected(std::int64_t row) override;
    bool rowHighlights(std::int64_t row) const override { return row == kChanelTypeRow; }
    void postSucceeded(const std::optional<core::Value>& answer) override;
    void postFailed(const std::optional<core::Value>& answer) override;

private:
    void createMainView();
    void createViewForUserType();
    void createViewForField(Row row, const char* titleKey, const char* placeholderKey,
                            const std::optional<std::string>& userValue);
    void createViewForChanelIntruduction();
    void createViewForImage(Row row, const char* titleKey, ImageAttachment& attachment);
    void createViewForChanelType();
    void createViewForLicense();
    void createViewForSend();
    void showType();

    std::shared_ptr<UserObject> userModel_;
    std::shared_ptr<IMView> rows_[kRowCount];
    std::shared_ptr<ImageAttachment> imgForID_;
    std::shared_ptr<ImageAttachment> imgForOrgan_;
    std::shared_ptr<IMButton> personButton_;
    std::shared_ptr<IMButton> organButton_;
    std::shared_ptr<IMTextView> introductionView_;
    // The row of the field or text view being edited.
    std::int64_t currentRow_ = 0;
    std::vector<core::Subscription> keyboardObservations_;
    std::shared_ptr<IMImageView> viewForSelectImage_;
    std::vector<std::shared_ptr<BaseModel>> arrayForType_;
    std::string stringForIntroduction_;
    bool isOrgan_ = false;
    bool isAgree_ = false;
};
