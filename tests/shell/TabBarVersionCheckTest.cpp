/*
 * Tests the shell's app-version check. At start-up the shell requests a company manifest from the
 * sample server and keeps a parsed answer in its VersionCheck's arrForUpdation. When the manifest
 * names a newer version, it shows a two-button alert. The buttons either carry on, or open the
 * download address, fade the window and end the process. Forced updates end the process either
 * way. Server modes and faults choose the answer, and the fixture's clock runs the fade and the
 * toasts. ui::Application records the opened addresses and the exit status. The start-up check
 * stays silent, while a check asked for by the user shows toasts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpRequest.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventInjector.hpp"
#include "shell/TabBarViewController.hpp"
#include "shell/TabBarViewControllerTestApi.hpp"
#include "tests/shell/ShellTestSupport.hpp"
#include "views/ToastView.hpp"

namespace tab_bar_version_check_test {

using Mode = NewsServer::ManifestMode;

class TabBarVersionCheckTest : public shelltest::ShellFixture {
protected:
    // The toasts on screen or waiting, by their texts.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        collect(*window_, out);
        return out;
    }
    static void collect(const ui::View& view, std::vector<std::string>& out) {
        // A toast's own subviews are not searched further. Only its label text is taken.
        if (auto toast = dynamic_cast<const ToastView*>(&view)) {
            out.push_back(toast->textLabel()->text());
            return;
        }
        for (const auto& child : view.subviews()) collect(*child, out);
    }
    // The button is tapped through the event injector, so the alert's delegate runs as it would
    // for a real user. A failed ASSERT here ends only this helper, not the calling test.
    void pressAlertButton(int index) {
        auto alert = alertOnScreen();
        ASSERT_TRUE(alert);
        ui::EventInjector input;
        ASSERT_TRUE(input.tap(*alert->buttonAtIndex(index)));
    }
};

TEST_F(TabBarVersionCheckTest, CurrentVersionIsSilent) {
    for (const char* language : {"ug", "zh-Hans"}) {
        auto shell = startedShell(language);
        // The server's count accumulates across the loop: one request from the Uyghur start-up,
        // then a second from the Chinese one.
        EXPECT_EQ(server_.requestCount("/iOS/VarokMedia/VarokMediaCompany.json"),
                  std::string(language) == "ug" ? 1u : 2u);
        // One parsed answer is kept even though it leads to no alert, no toast and no exit.
        ASSERT_EQ(TabBarViewControllerTestApi(*shell).versionCheck()->arrForUpdation().size(), 1u);
        EXPECT_FALSE(alertOnScreen());
        EXPECT_TRUE(toasts().empty());
        EXPECT_FALSE(ui::Application::shared().exitStatus());
    }
}

TEST_F(TabBarVersionCheckTest, NewerVersionOffersTheUpdateInTheLanguage) {
    struct Case {
        const char* language;
        Mode mode;
        const char* title;
        const char* cancel;
        const char* positive;
        const char* message;
    } cases[] = {
        {"ug", Mode::NewerOptional, "يېڭىلاش ئۇچۇرى", "كېيىن ئەسكەرتىش", "ھازىرلا يېڭىلاش",
         "يېڭى نەشرىدە ئاۋاز ئاڭلاش ياخشىلاندى."},
        {"ug", Mode::NewerForced, "يېڭىلاش ئۇچۇرى", "چىكىنىش", "ھازىرلا يېڭىلاش",
         "بۇ نەشرىنى ئىشلىتىش ئۈچۈن يېڭىلاش زۆرۈر."},
        {"zh-Hans", Mode::NewerOptional, "更新提示", "下次提醒", "立即升级",
         "新版本改进了收听功能。"},
        {"zh-Hans", Mode::NewerForced, "更新提示", "退出", "现在升级",
         "此版本必须升级后才能继续使用。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.mode == Mode::NewerForced ? " forced" : ""));
        server_.setManifestMode(c.mode);
        auto shell = startedShell(c.language);
        auto alert = alertOnScreen();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), c.cancel);
        // The positive button sits directly after the cancel button.
        EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex() + 1), c.positive);
        // Index -1 names no button. It closes the alert without choosing, so the next case starts
        // with none on screen.
        alert->dismissWithClickedButtonIndex(-1);
    }
}

TEST_F(TabBarVersionCheckTest, OptionalUpdateCancelledGoesOnAcceptedOpensAndEnds) {
    server_.setManifestMode(Mode::NewerOptional);
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        // Clears the recorded exit status and opened addresses left by the previous language.
        ui::Application::resetForTesting();
        auto shell = startedShell(language);
        // Button 0 is cancel. It leaves the app running with the window fully opaque, even five
        // seconds later.
        pressAlertButton(0);
        EXPECT_FALSE(alertOnScreen());
        advance(5);
        EXPECT_FALSE(ui::Application::shared().exitStatus());
        EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
        EXPECT_EQ(window_->alpha(), 1);

        // A new check brings the same alert back, this time to be accepted with button 1.
        shell->checkAppVersion(false);
        loop_->runUntilIdle();
        pressAlertButton(1);
        EXPECT_FALSE(alertOnScreen());
        EXPECT_EQ(
            ui::Application::shared().openedURLs(),
            std::vector<std::string>{"https://download.varokmedia.example/varok-1.10.0.tar.gz"});
        // The window fades out over a second, and only then does the process end.
        advance(0.9);
        EXPECT_FALSE(ui::Application::shared().exitStatus());
        // At 0.9 s into the fade, the window's visible alpha is already below one half.
        EXPECT_LT(window_->presentationAlpha(), 0.5);
        advance(0.2);
        EXPECT_EQ(ui::Application::shared().exitStatus(), 0);
        EXPECT_EQ(window_->alpha(), 0);
    }
}

TEST_F(TabBarVersionCheckTest, ForcedUpdateEndsEitherWay) {
    server_.setManifestMode(Mode::NewerForced);
    for (const char* language : {"ug", "zh-Hans"}) {
        for (int index : {0, 1}) {
            SCOPED_TRACE(std::string(language) + " button " + std::to_string(index));
            ui::Application::resetForTesting();
            auto shell = startedShell(language);
            pressAlertButton(index);
            EXPECT_FALSE(ui::Application::shared().exitStatus());
            advance(1.1);
            EXPECT_EQ(ui::Application::shared().exitStatus(), 0);
            // Both buttons end the process about a second later. Only button 1 opens the download
            // address first.
            EXPECT_EQ(ui::Application::shared().openedURLs().size(), index == 1 ? 1u : 0u);
        }
    }
}

TEST_F(TabBarVersionCheckTest, OnlyWebDownloadAddressesAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {{"http://download.example/varok.tar.gz", true},
                 {"https://download.example/varok.tar.gz", true},
                 {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},
                 {"", false},
                 {"null", false}};
    // Whatever the manifest names, only a web address goes on to be opened.
    server_.setManifestMode(Mode::NewerForced);
    auto shell = startedShell("ug");
    ASSERT_FALSE(TabBarViewControllerTestApi(*shell).versionCheck()->arrForUpdation().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        ui::Application::resetForTesting();
        // The first kept answer's download address is overwritten. The delegate method is then
        // called directly with a throwaway alert and index 1, the update button.
        TabBarViewControllerTestApi(*shell)
            .versionCheck()
            ->arrForUpdation()
            .front()
            ->setDownloadUrl(std::string(c.address));
        auto alert = ui::create<ui::AlertView>("t", "m", std::weak_ptr<ui::AlertViewDelegate>(),
                                               std::string("c"), std::vector<std::string>{"ok"});
        TabBarViewControllerTestApi(*shell).versionCheck()->alertViewClickedButtonAtIndex(*alert,
                                                                                          1);
        EXPECT_EQ(ui::Application::shared().openedURLs(),
                  c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{});
        advance(1.1);
        EXPECT_EQ(ui::Application::shared().exitStatus(), 0) << "ends all the same";
    }
}

TEST_F(TabBarVersionCheckTest, UnusableAnswersAreSilentAndAFailedRequestIsToasted) {
    struct Case {
        const char* name;
        NewsServer::Fault fault;
        bool toast;
    } cases[] = {
        {"no connection", NewsServer::Fault::DropConnection, true},
        {"not json", NewsServer::Fault::NotJson, false},
        {"server error", NewsServer::Fault::ServerError, false},
    };
    for (const char* language : {"ug", "zh-Hans"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.name);
            // Toasts left by an earlier case are cleared, and so is the previous case's fault, so
            // each case sees only its own.
            ToastView::resetForTesting();
            server_.clearFaults();
            server_.setFault("/iOS/VarokMedia/VarokMediaCompany.json", c.fault);
            auto shell = startedShell(language);
            EXPECT_FALSE(alertOnScreen());
            EXPECT_TRUE(
                TabBarViewControllerTestApi(*shell).versionCheck()->arrForUpdation().empty());
            if (c.toast) {
                // Only a dropped connection is toasted, with the cannot-load text. A non-JSON body
                // and a server error leave no answer and show nothing.
                EXPECT_EQ(toasts(), std::vector<std::string>{Util::get("content_cantload")});
            } else {
                EXPECT_TRUE(toasts().empty());
            }
            // Five seconds lets any toast run out before the next shell starts.
            advance(5);
        }
    }
}

TEST_F(TabBarVersionCheckTest, InvalidAnswersAndUnknownUpdateKindsShowNoAlert) {
    testsupport::TemporaryFolder fixtures;
    std::filesystem::create_directories(fixtures.path() / "manifest");
    // A second server serves the temporary folder. The FixedCompanyManifest setting points the
    // check at it, so each case can write its own manifest file.
    NewsServer other(fixtures.path());
    ASSERT_TRUE(other.start());
    core::Settings::standard().set("FixedCompanyManifest",
                                   other.baseUrl() + "/iOS/VarokMedia/VarokMediaCompany.json");
    struct Case {
        const char* manifest;
        bool kept;
        bool alert;
    } cases[] = {
        {R"({"recode":1,"versionName":"9","needUpdate":1})", false, false},
        {R"({"recode":0,"versionName":"9","needUpdate":2})", true, false},
        {R"({"recode":0,"versionName":"1.0","needUpdate":1})", true, false},
        {R"({"recode":0,"versionName":"0.9.9","needUpdate":1})", true, false},
        // Compared as numbers: 1.0.10 is newer than the installed 1.0.0, 1.0.0.1 too.
        {R"({"recode":0,"versionName":"1.0.10","needUpdate":0})", true, true},
        {R"({"recode":0,"versionName":"1.0.0.1","needUpdate":0})", true, true},
        {R"([1,2])", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest);
        // The manifest file is rewritten before each start-up, so every case is answered with its
        // own text.
        testsupport::writeFile(fixtures.path() / "manifest" / "VarokMediaCompany.json", c.manifest);
        auto shell = startedShell("zh-Hans");
        EXPECT_EQ(TabBarViewControllerTestApi(*shell).versionCheck()->arrForUpdation().size(),
                  c.kept ? 1u : 0u);
        auto alert = alertOnScreen();
        EXPECT_EQ(static_cast<bool>(alert), c.alert);
        if (alert) alert->dismissWithClickedButtonIndex(-1);
        EXPECT_TRUE(toasts().empty()) << "the shell's check is silent";
    }
    // Asked by the user, the same answers speak.
    testsupport::writeFile(fixtures.path() / "manifest" / "VarokMediaCompany.json",
                           R"({"recode":0,"versionName":"1.0","needUpdate":0})");
    auto shell = startedShell("ug");
    // Passing true marks the check as asked for by the user. An equal version then shows the
    // newest-version toast instead of staying silent.
    shell->checkAppVersion(true);
    loop_->runUntilIdle();
    EXPECT_EQ(toasts(), std::vector<std::string>{VersionCheck::newestVersionText(true, true)});
    // The first argument false yields the exact padded text checked here.
    EXPECT_EQ(VersionCheck::newestVersionText(false, true), "\n  已经是最新版本!  \n ");
    other.stop();
}

TEST_F(TabBarVersionCheckTest, AGoneShellHearsNothingOfItsRequest) {
    std::weak_ptr<TabBarViewController> gone;
    {
        auto shell = startedShell("ug");
        server_.setManifestMode(Mode::NewerForced);
        // This check, asked for after the start-up one, is still running when the shell is
        // dropped.
        shell->checkAppVersion(true);
        ASSERT_FALSE(
            TabBarViewControllerTestApi(*shell).versionCheck()->requestUpdation()->isFinished());
        gone = shell;
        // A language change puts a new root in place.
        window_->setRootViewController(ui::create<ui::ViewController>());
        // Resetting navigation_ drops the last owner left after the new root, and the weak pointer
        // below confirms the shell is gone.
        navigation_.reset();
    }
    EXPECT_FALSE(gone.lock());
    loop_->runUntilIdle();
    // The count stays at 1, the start-up request. The second check's request never reached the
    // server.
    EXPECT_EQ(server_.requestCount("/iOS/VarokMedia/VarokMediaCompany.json"), 1u)
        << "the request went with the shell";
    EXPECT_FALSE(alertOnScreen());
    EXPECT_TRUE(toasts().empty());
}

// The shell keeps the newest answer only, as the settings and the about page do: a stale first
// answer must not decide the alert of a later check.
TEST_F(TabBarVersionCheckTest, ANewCheckReplacesTheRunningOneAndItsAnswerTheOldOne) {
    auto shell = startedShell("zh-Hans");
    const auto& check = *TabBarViewControllerTestApi(*shell).versionCheck();
    ASSERT_EQ(check.arrForUpdation().size(), 1u);
    const auto before = check.arrForUpdation().front();
    // The first check's request is captured while it runs, so its cancellation can be checked once
    // the second check starts.
    shell->checkAppVersion(false);
    auto first = check.requestUpdation();
    server_.setManifestMode(Mode::NewerOptional);
    shell->checkAppVersion(false);
    EXPECT_TRUE(first->isCancelled());
    loop_->runUntilIdle();
    ASSERT_EQ(check.arrForUpdation().size(), 1u);
    // The kept answer is a new object from the newer request, not the one from start-up.
    EXPECT_NE(check.arrForUpdation().front(), before);
    EXPECT_TRUE(alertOnScreen()) << "the newer answer decides";
}

}  // namespace tab_bar_version_check_test
