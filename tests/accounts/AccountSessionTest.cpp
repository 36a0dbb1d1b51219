#include "accounts/AccountSession.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "accounts/AcountViewController.hpp"
#include "accounts/ForgetPasswordViewController.hpp"
#include "accounts/FormChecks.hpp"
#include "accounts/LoginViewController.hpp"
#include "accounts/RegisterViewController.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Archive.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/IMButton.hpp"

namespace account_session_test {

using namespace std::chrono_literals;
using accountstest::AccountsFixture;

class AccountSessionTest : public AccountsFixture {};

TEST(FormChecksTest, LengthsCountUtf16UnitsAndCutsKeepCharactersWhole) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string kept;
        std::size_t units;
    };
    const Case cases[] = {
        {"abcdef", 4, "abcd", 6},
        {"ئۇيغۇر", 3, "ئۇي", 6},
        // A character outside the basic plane is two units: cut before it, never through it.
        {"ab😀", 3, "ab", 4},
        {"ab😀", 4, "ab😀", 4},
        {"😀😀😀", 5, "😀😀", 6},
        {"", 4, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormChecks::cutToLength(c.text, c.limit), c.kept);
        EXPECT_EQ(FormChecks::length(c.text), c.units);
    }
}

TEST(FormChecksTest, TheFirstFailingCheckWinsAfterThePassesBeforeIt) {
    std::vector<std::string> passed;
    const std::vector<FormCheck> checks = {
        {"A", [] { return false; }, [&] { passed.push_back("A"); }},
        {"B", [] { return true; }, [&] { passed.push_back("B"); }},
        {"C", [] { return true; }},
    };
    EXPECT_EQ(FormChecks::firstFailure(checks), "B");
    EXPECT_EQ(passed, std::vector<std::string>{"A"});
    EXPECT_FALSE(FormChecks::firstFailure({}));
}

TEST_F(AccountSessionTest, SignOutRemovesTheWholeSession) {
    signIn();
    auto& settings = core::Settings::standard();
    ASSERT_TRUE(settings.contains("cookies"));
    ASSERT_TRUE(settings.contains("Cookie"));
    ASSERT_FALSE(net::HttpClient::shared().sessionCookies().cookies().empty());
    root_->logout();
    for (const char* key : {"cookies", "Cookie", "USER_INFO", "USER_INFO_VERSE"}) {
        EXPECT_FALSE(settings.contains(key)) << key;
    }
    EXPECT_FALSE(AppDelegate::shared()->userObject());
    EXPECT_TRUE(net::HttpClient::shared().sessionCookies().cookies().empty());
    // The next post carries no session: the server no longer knows the user.
    Util::postJson({{"password", "secret1"}, {"passwordNew", "secret3"}},
                   Util::get("API_EDIT_PASSWORD"));
    settle();
    EXPECT_TRUE(server_.accounts().passwordIs("13899912345", "secret1"));
}

TEST_F(AccountSessionTest, AnAnswerWithoutARecordStoresNothingForIt) {
    core::Settings::standard().set("USER_INFO_VERSE", core::Dictionary{{"userId", 7}});
    core::Dictionary answer{{"code", 99},
                            {"KEY_USER_INFO", core::Dictionary{{"userId", 5},
                                                               {"userName", "13800000000"},
                                                               {"password", "leaked1"},
                                                               {"code", "1234"}}}};
    ASSERT_TRUE(AccountSession::signIn(answer, {}));
    auto& settings = core::Settings::standard();
    auto stored = settings.dictionary("USER_INFO");
    ASSERT_TRUE(stored);
    for (const char* secret : {"password", "passwordNew", "code"}) {
        EXPECT_FALSE(stored->find(secret)) << secret;
    }
    EXPECT_FALSE(AppDelegate::shared()->userObject()->password());
    EXPECT_FALSE(settings.contains("USER_INFO_VERSE"));
    EXPECT_FALSE(AppDelegate::shared()->userObjectVerse());
    // An answer without cookies archives an empty list.
    auto list = core::Archive::decode(*settings.data("cookies"), net::HttpCookie::archiveClasses());
    ASSERT_TRUE(list && list->asArray());
    EXPECT_TRUE(list->asArray()->empty());

    AppDelegate::shared()->setUserObject(nullptr);
    AppDelegate::shared()->restoreUserObjects();
    ASSERT_TRUE(AppDelegate::shared()->userObject());
    EXPECT_EQ(AppDelegate::shared()->userObject()->userId(), 5);
}

// While a post of one form is in flight, another form comes on screen: the answer belongs to the
// first form alone, and the second acts only on its own.
TEST_F(AccountSessionTest, EachFormActsOnlyOnTheAnswersToItsOwnPosts) {
    signIn();
    server_.setFault("/api/user/forget", NewsServer::Fault::Delay, 100ms);
    auto recovery = push<ForgetPasswordViewController>("");
    enter(*recovery, ForgetPasswordViewController::kMobileTag, "13899912345");
    enter(*recovery, ForgetPasswordViewController::kMessageTag, "1234");
    enter(*recovery, ForgetPasswordViewController::kPasswordTag, "newpass1");
    enter(*recovery, ForgetPasswordViewController::kPassword2Tag, "newpass1");
    press(*std::dynamic_pointer_cast<IMButton>(recovery->viewForSend()->subviews().front()));

    // The account page comes up over it before the refusal arrives; it shows nothing of it.
    auto account = push<AcountViewController>();
    EXPECT_EQ(toast(), "<none>");
    EXPECT_TRUE(AppDelegate::shared()->userObject());

    // Its own post is answered, and it acts on that: the password changes and the user is out.
    server_.clearFaults();
    press(*std::dynamic_pointer_cast<IMButton>(account->viewForTab()->viewWithTag(2)));
    enter(*account, AcountViewController::kOldTag, "secret1");
    enter(*account, AcountViewController::kNewTag, "secret2");
    enter(*account, AcountViewController::kNew2Tag, "secret2");
    press(*std::dynamic_pointer_cast<IMButton>(account->viewForSend()->subviews().front()));
    settle();
    EXPECT_EQ(toast(), "پارول ئۆزگەرتىلدى، قايتا كىرىڭ");
    EXPECT_FALSE(AppDelegate::shared()->userObject());

    // Back on the recovery form, which missed its answer while covered: it stays as it was.
    advance(AcountViewController::kReturnDelay + SwipeNavigationController::kSlideDuration);
    EXPECT_EQ(top(), recovery);
    advance(2);
    EXPECT_EQ(top(), recovery);
}

// The walk a user takes: signs in from the user centre, opens the account page, signs out.
TEST_F(AccountSessionTest, TheWalkSignsInSeesTheAccountAndSignsOut) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    signIn();
    ASSERT_EQ(top(), root_);
    auto user = AppDelegate::shared()->userObject();
    ASSERT_TRUE(user);
    auto account = push<AcountViewController>();
    const std::string dump = ui::ViewDump::dump(*account->view());
    EXPECT_NE(dump.find("13899912345"), std::string::npos);
    navigation_->popViewController(false);
    settle();
    root_->logout();
    EXPECT_FALSE(AppDelegate::shared()->userObject());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Nothing secret reaches a log: no password, and no cookie value of the session.
    for (const std::string& printed : {out, err}) {
        EXPECT_EQ(printed.find("secret1"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("session="), std::string::npos) << printed;
    }
    const std::string file = testsupport::readFile(core::Settings::standard().file());
    EXPECT_EQ(file.find("secret1"), std::string::npos);
}

}  // namespace account_session_test
