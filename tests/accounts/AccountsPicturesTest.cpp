// The account screens in both languages as the documentation shows them, with the real fonts and
// pictures. Set VAROK_DOCS_DIR to the repository's docs folder to refresh the committed pictures.

#include <gtest/gtest.h>

#include "accounts/AcountViewController.hpp"
#include "accounts/LoginViewController.hpp"
#include "accounts/MessageCodeRow.hpp"
#include "accounts/RegisterViewController.hpp"
#include "frame/ApplicationLook.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/TestSupport.hpp"

namespace accounts_pictures_test {

using accountstest::AccountsFixture;

// Renders with the application's own look instead of the fixture's fake measurer, at a screen
// scale of 2.
class AccountsPicturesTest : public AccountsFixture {
protected:
    void SetUp() override {
        AccountsFixture::SetUp();
        // Clearing the shared measurer undoes the fake one the fixture's environment installs, so
        // text is measured for the committed pictures.
        ui::TextMeasurer::setShared(nullptr);
        ApplicationLook::install();
        ui::Device device = ui::Device::current();
        device.scale = 2;
        ui::Device::setCurrent(device);
    }
};

TEST_F(AccountsPicturesTest, SignInRegistrationAndAccountInBothLanguages) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        // Picture names use "ug" for Uyghur and "zh" for any other language here, which is only
        // "zh-Hans".
        const std::string suffix = std::string(language) == "ug" ? "ug" : "zh";
        showRoot(language);

        // The sign-in with the server's refusal showing.
        auto login = push<LoginViewController>(Util::get("ME"));
        enter(*login, LoginViewController::kMobileTag, "13899912345");
        enter(*login, LoginViewController::kPasswordTag, "wrong12");
        // The settle lets the server's refusal arrive; the extra second lets the toast come on
        // screen before it is pictured.
        press(*login->loginButton());
        settle();
        advance(1);
        ASSERT_NE(toast(), "<none>");
        testsupport::expectMatchesPicture(*window_, "sign-in-" + suffix + ".png");
        navigation_->popViewController(false);
        settle();
        // Each screen's toasts are cleared so none carries into the next picture.
        ToastView::resetForTesting();

        // Registration with a code on its way and the first check's toast.
        auto form = push<RegisterViewController>(Util::get("ME"));
        enter(*form, RegisterViewController::kMobileTag, "13812345678");
        // The code request goes first so that the row shows a code on its way when the form is
        // pictured.
        press(*form->messageRow()->button());
        settle();
        enter(*form, RegisterViewController::kChanelNameTag,
              suffix == "ug" ? "تەڭرىتاغ خەۋەرلىرى" : "天山新闻");
        // Three seconds pass before sending, so the picture shows the code row partway through its
        // wait beside the first failing check's toast.
        advance(3);
        press(*std::dynamic_pointer_cast<IMButton>(form->viewForSend()->subviews().front()));
        settle();
        advance(1);
        testsupport::expectMatchesPicture(*window_, "register-" + suffix + ".png");
        navigation_->popViewController(false);
        settle();
        ToastView::resetForTesting();

        // The account of the signed-in sample user.
        signIn();
        auto user = AppDelegate::shared()->userObject();
        ASSERT_TRUE(user);
        // The sample user's names are set on the shared user object before the account page is
        // pushed, so the page shows them in the current language.
        user->setMediaName(suffix == "ug" ? "تەڭرىتاغ خەۋەرلىرى" : "天山新闻");
        user->setMediaSummary(suffix == "ug" ? "شىنجاڭنىڭ ھەر قايسى جايلىرىدىن ئەڭ يېڭى خەۋەرلەر"
                                             : "来自新疆各地的最新消息");
        push<AcountViewController>(Util::get("ME"));
        advance(1);
        testsupport::expectMatchesPicture(*window_, "account-" + suffix + ".png");
        // Signing out lets the next language start from the same signed-out state.
        root_->logout();
    }
}

}  // namespace accounts_pictures_test
