/*
 * Tests the sign-in form against the fake news server that AccountsFixture provides. Each test
 * pushes a LoginViewController, types or pastes into its tagged fields and taps the login button.
 * It then settles the run loop and checks the toast, the standard settings, the app delegate's
 * user objects and the navigation stack. signInWith bundles that sequence, and nothingStored is
 * the shared check that a failed sign-in left no trace. Delays such as kReturnDelay and
 * kSlideDuration are crossed with advance on the virtual clock, so they are measured to the
 * hundredth rather than waited for. The last test compares a text dump of the laid-out page for
 * each language.
 */
#include "accounts/LoginViewController.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "accounts/ForgetPasswordViewController.hpp"
#include "accounts/RegisterViewController.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Json.hpp"
#include "platform/net/HttpCookie.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/IMButton.hpp"

namespace login_view_controller_test {

using namespace std::chrono_literals;
using accountstest::AccountsFixture;

// The "data" field of a form body, as the server read it.
core::Dictionary postedData(const std::string& body) {
    // The body must begin with "data="; rfind from position 0 matches only at the start. Decoding
    // always starts after the five prefix characters, whether or not the check passed.
    const std::string prefix = "data=";
    EXPECT_EQ(body.rfind(prefix, 0), 0u) << body;
    std::string text;
    for (std::size_t i = prefix.size(); i < body.size(); ++i) {
        // A '%' followed by two more characters becomes the byte those hex digits give, so
        // "data=%7B%7D" yields "{}". A '%' among the last two characters, and '+', are copied
        // unchanged.
        if (body[i] == '%' && i + 2 < body.size()) {
            text += static_cast<char>(std::stoi(body.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            text += body[i];
        }
    }
    auto value = core::Json::parse(text);
    // Text that does not parse to a JSON object comes back as an empty dictionary, so a later find
    // on it returns nothing.
    return value && value->asDictionary() ? *value->asDictionary() : core::Dictionary{};
}

// Reads the "cookies" setting back into cookie objects. A missing entry, or an archive that does
// not decode to an array, gives an empty list, which the size assertion in the first test then
// reports.
net::HttpCookies archivedCookies() {
    auto bytes = core::Settings::standard().data("cookies");
    if (!bytes) return {};
    // Only the classes HttpCookie::archiveClasses names are accepted by the decode.
    auto value = core::Archive::decode(*bytes, net::HttpCookie::archiveClasses());
    net::HttpCookies out;
    if (value && value->asArray()) {
        for (const auto& item : *value->asArray()) out.push_back(item.as<net::HttpCookie>());
    }
    return out;
}

class LoginViewControllerTest : public AccountsFixture {
protected:
    std::shared_ptr<LoginViewController> signInWith(const std::string& mobile,
                                                    const std::string& password) {
        // Each call pushes a fresh form, so calling it in a loop stacks one form over the last.
        auto login = push<LoginViewController>();
        enter(*login, LoginViewController::kMobileTag, mobile);
        enter(*login, LoginViewController::kPasswordTag, password);
        login->loginButton()->sendActionsForControlEvents(ui::Control::TouchUpInside);
        // Lets the request and its answer run before the caller inspects the form.
        settle();
        return login;
    }

    // True only when no key that a sign-in writes is in the standard settings and the app delegate
    // holds no user object.
    static bool nothingStored() {
        auto& settings = core::Settings::standard();
        return !settings.contains("cookies") && !settings.contains("USER_INFO") &&
               !settings.contains("USER_INFO_VERSE") && !settings.contains("Cookie") &&
               !AppDelegate::shared()->userObject();
    }
};

TEST_F(LoginViewControllerTest, ASignInStoresTheSessionAndReturnsASecondLater) {
    auto login = signInWith("13899912345", "secret1");
    const auto& answer = login->requestForInfo()->response();
    ASSERT_TRUE(answer);
    // The fake server answers a good sign-in with two cookies. The checks below rely on the first
    // being HttpOnly and the second persistent.
    ASSERT_EQ(answer->cookies.size(), 2u);

    // The archive gives back every cookie, in order, with all it was set with.
    net::HttpCookies archived = archivedCookies();
    ASSERT_EQ(archived.size(), answer->cookies.size());
    for (std::size_t i = 0; i < archived.size(); ++i) {
        // Comparing whole property sets shows that expiry, flags and the other attributes survive
        // the archive round trip.
        EXPECT_EQ(archived[i]->properties(), answer->cookies[i]->properties()) << i;
    }
    EXPECT_TRUE(archived[0]->isHttpOnly());
    EXPECT_FALSE(archived[1]->isSessionOnly());
    // Only the session-only cookie goes to the session-cookie record.
    ASSERT_TRUE(Util::getCookies());
    EXPECT_EQ(Util::getCookies()->size(), 1u);

    auto& settings = core::Settings::standard();
    auto stored = settings.dictionary("USER_INFO");
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->find("userName"));
    EXPECT_EQ(stored->find("userName")->description(), "13899912345");
    // The typed password must never be written into USER_INFO.
    EXPECT_FALSE(stored->find("password"));
    ASSERT_TRUE(settings.dictionary("USER_INFO_VERSE"));
    auto user = AppDelegate::shared()->userObject();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId(), 1200);
    EXPECT_EQ(AppDelegate::shared()->userObjectVerse()->verifyStatusNameZH(), "未认证");

    // The archive is what the session is recognised by.
    Util::postJson({{"password", "secret1"}, {"passwordNew", "secret2"}},
                   Util::get("API_EDIT_PASSWORD"));
    settle();
    // The password changes only if the request above was accepted as this user's.
    EXPECT_TRUE(server_.accounts().passwordIs("13899912345", "secret2"));

    EXPECT_EQ(top(), login);
    // The return to the root comes a second after the answer: at 0.99 s the form is still on top.
    // Only after a further 0.02 s plus the slide animation is root_ on top.
    advance(0.99);
    EXPECT_EQ(top(), login);
    advance(0.02 + SwipeNavigationController::kSlideDuration);
    EXPECT_EQ(top(), root_);
}

TEST_F(LoginViewControllerTest, TheDelayedReturnLeavesAScreenThatCameOnTopAlone) {
    auto login = signInWith("13899912345", "secret1");
    auto registration = push<RegisterViewController>();
    // The stack is root, form and registration. The delayed return must pop nothing, so the count
    // stays 3.
    advance(LoginViewController::kReturnDelay + SwipeNavigationController::kSlideDuration + 1);
    EXPECT_EQ(top(), registration);
    EXPECT_EQ(navigation_->viewControllers().size(), 3u);
}

TEST_F(LoginViewControllerTest, ARefusedSignInShowsTheServersMessageAndStoresNothing) {
    auto login = signInWith("13899912345", "wrong12");
    EXPECT_EQ(toast(), "نومۇر ياكى پارول خاتا");
    EXPECT_TRUE(nothingStored());
    // Two seconds is past the return delay; a refused form stays in place with its subviews.
    advance(2);
    EXPECT_EQ(top(), login);
    EXPECT_FALSE(login->viewIfLoaded()->subviews().empty());

    // Untouched fields send neither key: only the numbers and the flag.
    auto blank = push<LoginViewController>();
    blank->loginButton()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    settle();
    // The login request of the blank form, decoded. userId and isCompany are sent even when both
    // fields are untouched.
    core::Dictionary sent = postedData(server_.lastRequest("/api/user/login")->body);
    EXPECT_FALSE(sent.find("userName"));
    EXPECT_FALSE(sent.find("password"));
    EXPECT_TRUE(sent.find("userId"));
    EXPECT_TRUE(sent.find("isCompany"));
}

TEST_F(LoginViewControllerTest, EveryFaultEndsInTheLoadFailureToastWithNothingStored) {
    const NewsServer::Fault faults[] = {
        NewsServer::Fault::ServerError,
        NewsServer::Fault::NotJson,
        NewsServer::Fault::CutShort,
        NewsServer::Fault::DropConnection,
    };
    for (NewsServer::Fault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Each round replaces the previous fault on the same path.
        server_.setFault("/api/user/login", fault);
        // Each round pushes another form over the last one; the toast and the settings are checked
        // after every fault.
        signInWith("13899912345", "secret1");
        EXPECT_EQ(toast(), Util::get("content_canTload"));
        EXPECT_TRUE(nothingStored());
    }
}

// A session that cannot be written (a full disk, a home that cannot be written) is no sign-in:
// the form says that it could not be saved and stays, without its spinner, nobody is signed in,
// and a restart agrees.
TEST_F(LoginViewControllerTest, ASessionThatCannotBeKeptIsNoSignIn) {
    {
        // Settings writes fail only while this object lives, that is, until the end of the block.
        testsupport::UnwritableSettings unwritable;
        auto login = signInWith("13899912345", "secret1");
        EXPECT_EQ(toast(), Util::get("content_canTsave"));
        EXPECT_TRUE(nothingStored());
        advance(LoginViewController::kReturnDelay + SwipeNavigationController::kSlideDuration + 1);
        EXPECT_EQ(top(), login);
        // The spinner must be gone even though the form stays.
        EXPECT_FALSE(hudShown(*login));
    }
    // Reloading the standard settings after the block shows that nothing reached storage, not just
    // the in-memory copy.
    core::Settings::resetStandardForTesting();
    EXPECT_TRUE(nothingStored());
}

TEST_F(LoginViewControllerTest, TenTimeOutsAreRetriedBeforeTheFailureShows) {
    // Each answer is held 2 s, far longer than the 200 ms timeout set below, so every try times
    // out.
    server_.setFault("/api/user/login", NewsServer::Fault::Delay, 2s);
    auto login = push<LoginViewController>();
    EXPECT_EQ(login->requestTimeout(), core::seconds(5));
    // With the 5 s default, eleven tries would take about 55 s; 200 ms keeps the test short.
    login->setRequestTimeout(200ms);
    enter(*login, LoginViewController::kMobileTag, "13899912345");
    enter(*login, LoginViewController::kPasswordTag, "secret1");
    login->loginButton()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    settle();
    // attempts counts the first try plus kRetries retries; with ten retries that is 11, the upper
    // bound checked below.
    EXPECT_EQ(login->requestForInfo()->attempts(), 1 + LoginViewController::kRetries);
    // Each try is a request of its own; on a busy machine a try can time out before the server
    // has read it.
    EXPECT_GE(server_.requestCount("/api/user/login"), 2u);
    EXPECT_LE(server_.requestCount("/api/user/login"), 11u);
    EXPECT_EQ(toast(), Util::get("content_canTload"));
    EXPECT_TRUE(nothingStored());
}

TEST_F(LoginViewControllerTest, LeavingWhileTheSignInRunsDropsItsAnswer) {
    server_.setFault("/api/user/login", NewsServer::Fault::Delay, 150ms);
    auto login = push<LoginViewController>();
    enter(*login, LoginViewController::kMobileTag, "13899912345");
    enter(*login, LoginViewController::kPasswordTag, "secret1");
    login->loginButton()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    // The pop happens at once, inside the server's 150 ms delay, so the answer arrives after the
    // form has left the stack.
    navigation_->popViewController(false);
    settle();
    EXPECT_FALSE(login->requestForInfo());
    EXPECT_EQ(toast(), "<none>");
    EXPECT_TRUE(nothingStored());
}

TEST_F(LoginViewControllerTest, TheFieldsHoldWhatTheLimitsAllow) {
    struct Case {
        std::int64_t tag;
        std::string pasted;
        std::string kept;
        std::string toast;
    };
    const Case cases[] = {
        {LoginViewController::kMobileTag, "138999123456789", "13899912345", "<none>"},
        {LoginViewController::kMobileTag, "12345678901234", "",
         std::string(FormViewController::kMobileIncorrect)},
        // Numbers of the newer ranges are refused, as the patterns stand.
        {LoginViewController::kMobileTag, "19912345678", "",
         std::string(FormViewController::kMobileIncorrect)},
        {LoginViewController::kMobileTag, "1381234", "1381234", "<none>"},
        {LoginViewController::kPasswordTag, std::string(25, 'p'), std::string(20, 'p'), "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        auto login = push<LoginViewController>();
        // paste returns the field it pasted into, or null when no field has that tag, hence the
        // assertion.
        auto field = paste(*login, c.tag, c.pasted);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), c.kept);
        EXPECT_EQ(toast(), c.toast);
        // Hiding the toasts keeps one case's toast from being read as the next case's.
        ToastView::hideAlltoast(login->view());
    }
}

TEST_F(LoginViewControllerTest, ATapOnThePageEndsTheEditingAndKeepsTheText) {
    auto login = push<LoginViewController>();
    auto field = login->fieldWithTag(LoginViewController::kMobileTag);
    ASSERT_TRUE(field->becomeFirstResponder());
    ui::EventInjector injector;
    injector.type("138");
    EXPECT_TRUE(ui::Keyboard::isVisible());
    // The form's main view spans y 64 to 314 in the layout dump, so y 420 is page outside any
    // field.
    injector.tapAt({160, 420});
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(ui::Keyboard::isVisible());
    // storedText is the controller's own copy of the field, which must keep what was typed after
    // editing ends.
    EXPECT_EQ(login->storedText(LoginViewController::kMobileTag), "138");
}

TEST_F(LoginViewControllerTest, TheButtonsOpenRegistrationAndRecovery) {
    auto login = push<LoginViewController>();
    login->topButton()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    // Advancing by the slide duration finishes the push animation, so top() is the new screen.
    advance(SwipeNavigationController::kSlideDuration);
    auto registration = std::dynamic_pointer_cast<RegisterViewController>(top());
    ASSERT_TRUE(registration);
    // The registration screen opened from here is titled with the LOGIN string; the recovery
    // screen below has an empty title.
    EXPECT_EQ(registration->stringForTitle(), Util::get("LOGIN"));
    navigation_->popViewController(false);
    settle();
    login->forgetButton()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    advance(SwipeNavigationController::kSlideDuration);
    auto recovery = std::dynamic_pointer_cast<ForgetPasswordViewController>(top());
    ASSERT_TRUE(recovery);
    EXPECT_EQ(recovery->stringForTitle(), "");
}

// The page as it looks in each language: titles and the forgotten-password button at the
// language's start, fields beside them, lines under them.
TEST_F(LoginViewControllerTest, TheFormIsLaidOutForEachLanguage) {
    struct Case {
        const char* language;
        const char* dump;
    };
    const Case cases[] = {
        {"ug", R"(View (0,64,320,250)
  View (0,20,320,40)
    IMLabel (240,5,70,30) bg=#00000000 text="يانفون نومۇرى" font="UKIJ CJK",14
    IMTextField (10,5,227,30) tag=20 radius=5 clips border=1,#00000000 text="" placeholder="يانفون نومۇرىنى كىرگۈزۈڭ" font="UKIJ CJK",14
    View (10,45,300,1) bg=#c8c8c8
  View (0,90,320,40)
    IMLabel (240,5,70,30) bg=#00000000 text="پارول" font="UKIJ CJK",14
    IMTextField (10,5,227,30) tag=21 radius=5 clips border=1,#00000000 text="" placeholder="پارولنى كىرگۈزۈڭ" secure font="UKIJ CJK",14
    View (10,45,300,1) bg=#c8c8c8
  View (0,170,320,40)
    IMButton (10,0,300,40) bg=#cb0000 radius=5 clips title="كىرىش" font="UKIJ CJK",14 titleColor=#ffffff
      Label (132.5,11.5,35,17) text="كىرىش" font="UKIJ CJK",14 textColor=#ffffff
  IMButton (200,220,100,30) bg=#00000000 title="پارولنى قايتۇرۇش" font="UKIJ CJK",14 titleColor=#000000
    Label (0,6.5,100,17) text="پارولنى قايتۇرۇش" font="UKIJ CJK",14
)"},
        {"zh-Hans", R"(View (0,64,320,250)
  View (0,20,320,40)
    IMLabel (10,5,70,30) bg=#00000000 text="手机号" align=right font="UKIJ CJK",14
    IMTextField (80,5,230,30) tag=20 radius=5 clips border=1,#00000000 text="" placeholder="请输入手机号" font="UKIJ CJK",14
    View (10,45,300,1) bg=#c8c8c8
  View (0,90,320,40)
    IMLabel (10,5,70,30) bg=#00000000 text="密码" align=right font="UKIJ CJK",14
    IMTextField (80,5,230,30) tag=21 radius=5 clips border=1,#00000000 text="" placeholder="请输入密码" secure font="UKIJ CJK",14
    View (10,45,300,1) bg=#c8c8c8
  View (0,170,320,40)
    IMButton (10,0,300,40) bg=#cb0000 radius=5 clips title="登录" font="UKIJ CJK",14 titleColor=#ffffff
      Label (143,11.5,14,17) text="登录" font="UKIJ CJK",14 textColor=#ffffff
  IMButton (20,220,100,30) bg=#00000000 title="忘记密码" font="UKIJ CJK",14 titleColor=#000000
    Label (36,6.5,28,17) text="忘记密码" font="UKIJ CJK",14
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Rebuilds the root in the case's language, so each form is laid out from scratch.
        showRoot(c.language);
        auto login = push<LoginViewController>();
        // In "ug" the labels sit at x 240 with the fields at x 10, and the recovery button is at x
        // 200. In "zh-Hans" the labels are at x 10, the fields at x 80 and the button at x 20.
        EXPECT_EQ(ui::ViewDump::dump(*login->mainView()), c.dump);
    }
}

}  // namespace login_view_controller_test
