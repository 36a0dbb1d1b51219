/*
 * Drives Util::postJson against an in-process news server set to fail, on the environment's
 * virtual run loop, and checks the toasts left in the window and the failure notifications
 * collected. The fixture starts the server and subscribes to HTTP_NOTIFICATION_FAIL in SetUp,
 * recording every notification. Members are initialised in declaration order, so loop and window
 * read from env after it is built.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/Util.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/ResponseCache.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/ToastView.hpp"

namespace util_network_failure_toast_test {

using namespace std::chrono_literals;

class UtilNetworkFailureToastTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        token = core::NotificationCenter::defaultCenter().addObserver(
            this, "HTTP_NOTIFICATION_FAIL", nullptr,
            [this](const core::Notification& n) { failures.push_back(n); });
    }

    // Only the window's direct subviews that are ToastViews.
    std::vector<std::shared_ptr<ToastView>> windowToasts() const {
        std::vector<std::shared_ptr<ToastView>> found;
        for (const auto& subview : window->subviews()) {
            if (auto toast = std::dynamic_pointer_cast<ToastView>(subview)) found.push_back(toast);
        }
        return found;
    }

    testsupport::TestEnvironment env{{.window = ui::Rect(0, 0, 320, 480)}};
    InProcessNewsServer server;
    core::RunLoop* loop = &env.loop();
    std::shared_ptr<ui::Window> window = env.window();
    core::Subscription token;
    std::vector<core::Notification> failures;
};

TEST_F(UtilNetworkFailureToastTest, APostWithoutAnAnswerReplacesTheWindowsToastsWithOne) {
    // Earlier messages, one on screen and one waiting, give way to the failure.
    ToastView::toastInView(window, "earlier");
    ToastView::toastInView(window, "waiting");
    server.setFault("/api/user/password", NewsServer::Fault::DropConnection, 2s);

    Util::postJson({{"password", "new"}}, server.baseUrl() + "/api/user/password?lang=ug");
    // Lets the post finish and its failure be handled before anything is checked.
    loop->runUntilIdle();

    auto toasts = windowToasts();
    // Of the two earlier toasts and the failure's, exactly one remains in the window.
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->textLabel()->text(), "网络连接不可用，倾销后再试");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures[0].userInfo);

    // It stays its three seconds, and nothing queued before it comes back afterwards.
    loop->advance(core::seconds(2.9));
    EXPECT_EQ(windowToasts(), toasts);
    // Running every remaining timer ends the toast, and neither earlier message reappears.
    loop->fastForwardUntilNoTasksRemain();
    EXPECT_TRUE(windowToasts().empty());
}

TEST_F(UtilNetworkFailureToastTest, AnAnswerThatIsNotJsonFailsWithoutAToast) {
    server.setFault("/api/user/password", NewsServer::Fault::NotJson, 2s);
    Util::postJson({{"password", "new"}}, server.baseUrl() + "/api/user/password?lang=ug");
    loop->runUntilIdle();
    // A reply that does not parse still posts one failure notification, but puts no toast in the
    // window.
    EXPECT_TRUE(windowToasts().empty());
    EXPECT_EQ(failures.size(), 1u);
}

}  // namespace util_network_failure_toast_test
