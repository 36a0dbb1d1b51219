// The user centre, the settings, the choice list and the about page in both languages as the
// documentation shows them, with the real fonts and pictures. Set VAROK_DOCS_DIR to the
// repository's docs folder to refresh the committed pictures.

#include <gtest/gtest.h>

#include "accounts/IntroductionViewController.hpp"
#include "accounts/SettingViewController.hpp"
#include "accounts/SingleSelectionController.hpp"
#include "frame/ApplicationLook.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/WindowProgressHUD.hpp"

namespace {

using accountstest::AccountsFixture;

class SettingsPicturesTest : public AccountsFixture {
protected:
    // Clears the shared text measurer and installs the application look, so drawing uses the real
    // fonts and pictures. A device scale of 2 sets the pixel density the committed pictures are
    // compared at.
    void SetUp() override {
        AccountsFixture::SetUp();
        ui::TextMeasurer::setShared(nullptr);
        ApplicationLook::install();
        ui::Device device = ui::Device::current();
        device.scale = 2;
        ui::Device::setCurrent(device);
    }

    // Pushes without animation, settles and advances one step, so the compared picture shows the
    // screen at rest.
    void showOnTop(const ui::ViewControllerPtr& screen) {
        navigation_->pushViewController(screen, false);
        settle();
        advance(1);
    }
};

TEST_F(SettingsPicturesTest, TheSettingsScreensInBothLanguages) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const std::string suffix = std::string(language) == "ug" ? "ug" : "zh";
        // Reset before each language's window, as the window HUD is made over the newest window.
        WindowProgressHUD::resetForTesting();
        showRoot(language);
        signIn();
        // Refreshes the root after signing in, so the user-centre picture shows the signed-in
        // rows.
        root_->viewWillAppear(false);
        advance(1);
        testsupport::expectMatchesPicture(*window_, "user-centre-" + suffix + ".png");

        auto settings = ui::create<SettingViewController>();
        showOnTop(settings);
        testsupport::expectMatchesPicture(*window_, "settings-" + suffix + ".png");

        auto list = ui::create<SingleSelectionController>();
        list->setSingleSelectionMode(SingleSelectionController::kLanguageMode);
        showOnTop(list);
        testsupport::expectMatchesPicture(*window_, "choice-list-" + suffix + ".png");
        // The list is popped so the about page is pushed over the settings screen.
        navigation_->popViewController(false);

        auto about = ui::create<IntroductionViewController>();
        showOnTop(about);
        testsupport::expectMatchesPicture(*window_, "about-" + suffix + ".png");
        // Back to the root and signed out, so the next language starts as a visitor.
        navigation_->popToRootViewController(false);
        root_->logout();
        settle();
    }
}

}  // namespace
