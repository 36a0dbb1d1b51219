#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounts/FormViewController.hpp"

class IMButton;
class IMImageView;

// The "me" tab: the account header (the verification button for a signed-in user, the
// registration and sign-in buttons for a visitor) over the rows of the favourites, the account,
// the settings and, signed in, the sign-out. The one place where a user signs out.
//
// Two tests of being signed in are used, each for its own part: the header follows the stored
// record (the settings hold one under "USER_INFO"), the rows follow the delegate's record.
class UserCenterViewController : public FormViewController {
public:
    static constexpr double kMarginHeight = 15;
    static constexpr double kHeaderHeight = 140;
    static constexpr double kRowHeight = 40;
    static constexpr double kAvatarSide = 100;
    enum Row : std::int64_t {
        kMarginRow = 0,
        kHeaderRow = 1,
        kCollectionRow = 2,
        kAcountRow = 3,
        kSettingsRow = 4,
        kLogoutRow = 5,
    };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Signs the user out at once, with no question and no request: the whole session goes
    // (AccountSession::signOut) and the header and the account row show the visitor.
    void logout();

    void identificationAction();
    void loginAction();
    void registerAction();
    // Ends editing (taps on the page and scrolling).
    void tablePressed();

    const std::shared_ptr<IMView>& viewForHeader() const { return viewForHeader_; }
    const std::shared_ptr<IMView>& viewForAcount() const { return viewForAcount_; }
    const std::shared_ptr<IMButton>& buttonForIdentification() const {
        return buttonForIdentification_;
    }
    const std::shared_ptr<IMButton>& buttonForLogin() const { return buttonForLogin_; }
    const std::shared_ptr<IMButton>& buttonForRegister() const { return buttonForRegister_; }
    const std::shared_ptr<IMImageView>& avatar() const { return avatar_; }

protected:
    std::vector<std::shared_ptr<IMView>> tableRows() const override;
    void rowSelected(std::int64_t row) override;
    bool rowHighlights(std::int64_t row) const override;

private:
    void createMainView();
    void createViewForHeader();
    void createViewForCollection();
    void createViewForAcount();
    void createViewForSettings();
    void createViewForLogout();
    // A row's title, arrow and value, laid out for the language, and its line.
    void createViewForRow(IMView& row, const std::string& title, ui::TextAlignment alignment,
                          const std::string& value);
    static void createLineView(IMView& view);
    void openAcount();
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen);

    std::shared_ptr<IMView> viewForMargin_;
    std::shared_ptr<IMView> viewForHeader_;
    std::shared_ptr<IMView> viewForCollection_;
    std::shared_ptr<IMView> viewForAcount_;
    std::shared_ptr<IMView> viewForSettings_;
    std::shared_ptr<IMView> viewForLogout_;
    std::shared_ptr<IMImageView> avatar_;
    std::shared_ptr<IMButton> buttonForIdentification_;
    std::shared_ptr<IMButton> buttonForLogin_;
    std::shared_ptr<IMButton> buttonForRegister_;
};
