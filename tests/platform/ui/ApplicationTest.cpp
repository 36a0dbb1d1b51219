/*
 * Tests the shared application object: which URLs it opens and hands to its URL handler, how
 * exitProcess records a status, calls an exit handler and ends run(), and the order and state in
 * which life-cycle calls reach a delegate. Every test works on Application::shared() inside a
 * TestEnvironment whose run loop moves on a virtual clock only when the test advances it. Each
 * recording delegate pushes one string per call, so a whole sequence can be compared at once.
 */
#include "platform/ui/Application.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace application_test {

using ui::Application;
using ui::ApplicationState;

// Records every delegate call as one string, in order; the launch entry carries the number of
// launch options, so one option gives "launch:1".
class Delegate : public ui::ApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool didFinishLaunching(const core::Dictionary& options) override {
        calls.push_back("launch:" + std::to_string(options.size()));
        return true;
    }
    void willResignActive() override { calls.push_back("resign"); }
    void didEnterBackground() override { calls.push_back("background"); }
    void willEnterForeground() override { calls.push_back("foreground"); }
    void didBecomeActive() override { calls.push_back("active"); }
    void didReceiveMemoryWarning() override { calls.push_back("memory"); }
    bool openURL(const std::string& url, const std::string& source) override {
        calls.push_back("open:" + url + " from " + source);
        return url.rfind("wx", 0) == 0;
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
    // env is declared before loop_, so it is built first and the pointer is valid; the loop stays
    // owned by env.
    core::RunLoop* loop_ = &env.loop();
};

TEST_F(ApplicationTest, OpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The cases pin the rule: the scheme must be http or https in any letter case, be followed by
    // "//" and a host, and every other scheme, a short "http:/" and the empty string are refused.
    const Case cases[] = {
        {"http://example.org/app", true},
        {"https://example.org/a?b=c", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"itms-apps://store/app/1", false},
        {"tel:10086", false},
        {"mailto:a@b.c", false},
        {"ftp://example.org/file", false},
        {"javascript:alert(1)", false},
        {"http:/example.org", false},
        {"http://", false},
        {"", false},
        {"file:///etc/passwd", false},
    };
    std::vector<std::string> handed;
    auto& app = Application::shared();
    // The handler appends to handed, which lives on this test's stack, and is called only for URLs
    // that openURL accepts.
    app.setURLHandler([&](const std::string& url) { handed.push_back(url); });
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The static check and the instance call must agree on every case; expected collects only
        // accepted URLs in case order, so the handler and openedURLs must keep that order and hold
        // nothing refused.
        EXPECT_EQ(Application::canOpenURL(c.url), c.opens);
        EXPECT_EQ(app.openURL(c.url), c.opens);
        if (c.opens) expected.push_back(c.url);
    }
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(app.openedURLs(), expected);
}

TEST_F(ApplicationTest, ExitIsInterceptedAfterTheWindowFadesOut) {
    auto& app = Application::shared();
    auto window = ui::create<ui::Window>(ui::Rect(0, 0, 375, 667));
    window->makeKeyAndVisible();
    EXPECT_EQ(app.keyWindow(), window);

    // The orderly exit: fade the window out, then end the process.
    ui::Animation::animate(
        1.0, [&] { window->setAlpha(0); }, [&](bool) { app.exitProcess(0); });
    // Half of the one-second fade: the completion has not run, so no exit status exists yet, and
    // the presented alpha is still above 0.
    loop_->advance(core::seconds(0.5));
    EXPECT_FALSE(app.exitStatus().has_value());
    EXPECT_GT(window->presentationAlpha(), 0);
    // At one second the completion calls exitProcess(0); the status reads 0 and the test goes on
    // running, so the call only records it here.
    loop_->advance(core::seconds(0.5));
    EXPECT_EQ(app.exitStatus(), 0);

    std::vector<int> codes;
    // Once a handler is set, exitProcess passes the code to it exactly once and still records that
    // code as the status.
    app.setExitHandler([&](int code) { codes.push_back(code); });
    app.exitProcess(3);
    EXPECT_EQ(codes, (std::vector<int>{3}));
    EXPECT_EQ(app.exitStatus(), 3);
}

TEST_F(ApplicationTest, RunReturnsTheStatusOfExit) {
    auto& app = Application::shared();
    // Clears any handler so run() is ended by the exit alone.
    app.setExitHandler({});
    // The task fires one virtual second later; run() returns the code passed to exitProcess, here
    // 7.
    loop_->postDelayed(core::seconds(1), [&] { app.exitProcess(7); });
    // On the virtual clock run() jumps from task to task until exit stops it.
    EXPECT_EQ(app.run(), 7);
}

// What the delegate sees of the application's state in each call, which is what the push
// hand-over reads.
class StateDelegate : public ui::ApplicationDelegate {
public:
    std::vector<std::string> seen;
    void note(const char* call) {
        // The table is indexed by the enum's integer value, so its order must match
        // ApplicationState: Active at 0, Inactive at 1, Background at 2.
        static const char* const kNames[] = {"active", "inactive", "background"};
        seen.push_back(std::string(call) + ":" +
                       kNames[static_cast<int>(Application::shared().applicationState())]);
    }
    bool didFinishLaunching(const core::Dictionary&) override {
        note("launch");
        return true;
    }
    void willResignActive() override { note("resign"); }
    void didEnterBackground() override { note("background"); }
    void willEnterForeground() override { note("foreground"); }
    void didBecomeActive() override { note("active"); }
};

TEST_F(ApplicationTest, TheStateFollowsTheLifeCycleAndRepeatsChangeNothing) {
    auto& app = Application::shared();
    // Before launch the state reads Inactive.
    EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);
    auto delegate = std::make_shared<StateDelegate>();
    app.launch(delegate);
    // Launch already ends active, so this enterForeground adds nothing; the second enterBackground
    // below likewise adds nothing.
    app.enterForeground();
    app.enterBackground();
    app.enterBackground();
    // The callback runs after willEnterForeground and before didBecomeActive, while the state
    // still reads inactive.
    app.enterForeground([&] { delegate->note("between"); });
    // The state is switched before each call: inactive before resign, background before
    // didEnterBackground, inactive before foreground, active before didBecomeActive.
    EXPECT_EQ(delegate->seen,
              (std::vector<std::string>{"launch:inactive", "active:active", "resign:inactive",
                                        "background:background", "foreground:inactive",
                                        "between:inactive", "active:active"}));
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
}

TEST_F(ApplicationTest, DeliversLifeCycleToItsDelegate) {
    auto& app = Application::shared();
    auto delegate = std::make_shared<Delegate>();
    core::Dictionary options;
    options.set("key", core::Value(std::string("value")));
    // launch returns what didFinishLaunching returned, here true.
    EXPECT_TRUE(app.launch(delegate, options));
    app.enterBackground();
    app.enterForeground();
    app.receiveMemoryWarning();
    EXPECT_TRUE(app.handleOpenURL("wx123://pay", "chat"));
    EXPECT_FALSE(app.handleOpenURL("other://x", "mail"));
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"launch:1", "active", "resign", "background", "foreground",
                                        "active", "memory", "open:wx123://pay from chat",
                                        "open:other://x from mail"}));
    EXPECT_EQ(app.delegate(), delegate);

    app.setApplicationIconBadgeNumber(12);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 12);
    // The frame leaves out a 20-point status bar at the top of the 375 by 667 screen: 667 - 20 =
    // 647; hiding the bar gives back the whole screen.
    EXPECT_EQ(app.applicationFrame(), ui::Rect(0, 20, 375, 647));
    app.setStatusBarHidden(true);
    EXPECT_EQ(app.applicationFrame(), ui::Rect(0, 0, 375, 667));

    // resetForTesting drops the delegate and the badge number, so the next shared() starts from
    // zero.
    Application::resetForTesting();
    EXPECT_EQ(Application::shared().delegate(), nullptr);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
}

}  // namespace application_test
