#pragma once

// Set-up shared by the start-up tests: the virtual clock, a 320 × 480 screen at scale 1, the
// fake text measurer, the sample news server on loopback, and the application launched with
// AppDelegate as it is in the program. Helpers find what the start-up shows on the window.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/ApplicationLook.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/SwipeNavigationController.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/media/FakeAudioStream.hpp"
#include "platform/media/StreamFailureAlert.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Window.hpp"
#include "shell/TabBarViewController.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/ActionSheetView.hpp"
#include "views/IMImageView.hpp"

namespace startuptest {

constexpr double kScreenWidth = 320;
constexpr double kScreenHeight = 480;

// Two channels, as a stored navigation from an earlier start.
inline const char* kStoredNavigation = R"([
  {"propId":7,"name":"كونا","newsCount":0,"newestId":70,"children":[{"propId":71,"name":"a"}]},
  {"propId":8,"name":"ئىككى","newsCount":0,"newestId":80}
])";

// The fault's name, for the listings of tables of cases.
inline const char* faultName(NewsServer::Fault fault) {
    switch (fault) {
        case NewsServer::Fault::None:
            return "none";
        case NewsServer::Fault::Delay:
            return "delay past the time-out";
        case NewsServer::Fault::Trickle:
            return "trickle";
        case NewsServer::Fault::ServerError:
            return "500";
        case NewsServer::Fault::CutShort:
            return "cut short";
        case NewsServer::Fault::NotJson:
            return "not JSON";
        case NewsServer::Fault::DropConnection:
            return "dropped connection";
        case NewsServer::Fault::EmptyArray:
            return "empty array";
        case NewsServer::Fault::Refused:
            return "refused";
    }
    return "?";
}

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        media::StreamFailureAlert::setEnabled(false);
        AudioPlayer::setStreamFactory(
            [](const std::string& url) { return media::FakeAudioStream::create(url); });
        ASSERT_TRUE(server_.start());
        ApplicationLook::install();
        // Time-outs of the network are real time. An answer that must come has what a busy
        // machine needs; a row whose answer is to come too late shortens it (answerTooLate).
        AppDelegate::setRequestTimeoutForTesting(10);
    }

    void TearDown() override {
        if (auto window = app()->window()) window->resignVisible();
    }

    static std::shared_ptr<AppDelegate> app() { return AppDelegate::shared(); }

    // An answer held back a moment that must still come.
    void answerLate(const std::string& path, std::chrono::milliseconds delay) {
        server_.setFault(path, NewsServer::Fault::Delay, delay);
    }
    // Every answer from path comes a second late, past a time-out kept short for it.
    void answerTooLate(const std::string& path) {
        AppDelegate::setRequestTimeoutForTesting(0.2);
        server_.setFault(path, NewsServer::Fault::Delay, std::chrono::milliseconds(1000));
    }

    static void storeLanguage(const char* language) {
        core::Settings::standard().set("userlanguage", std::string(language));
    }
    static void storeNavigation(const std::string& json) {
        core::Settings::standard().set("nav_bar_item", core::Bytes(json.begin(), json.end()));
    }
    static std::optional<std::string> storedText(const char* key) {
        auto bytes = core::Settings::standard().data(key);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    // Every advertisement draws this number.
    static void drawAlways(std::uint32_t number) {
        AppDelegate::setDrawForTesting([number] { return number; });
    }

    bool launch(const core::Dictionary& options = {}) {
        return ui::Application::shared().launch(AppDelegate::shared(), options);
    }
    // Lets the network answer and runs what that sets off now, without moving the clock.
    void settle() { loop_->runUntilIdle(); }
    void advance(double seconds) {
        loop_->advance(core::seconds(seconds));
        settle();
    }
    // A later start that runs until the splash shows its image (the draw picks the advertisement).
    void launchToSplashImage(std::uint32_t draw, const char* language = "ug") {
        storeLanguage(language);
        drawAlways(draw);
        launch();
        settle();
        // The image loads off the loop; its report comes back on it.
        settle();
    }
    // Past every wait of the start-up, until the shell is the root or an alert asks.
    void runStartUp() {
        for (int i = 0; i < 20 && !shell() && !alertOnScreen(); ++i) advance(1);
    }

    // The shell once it is the window's root.
    static std::shared_ptr<TabBarViewController> shell() {
        auto window = app()->window();
        auto navigation = std::dynamic_pointer_cast<SwipeNavigationController>(
            window ? window->rootViewController() : nullptr);
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<TabBarViewController>(navigation->viewControllers()[0]);
    }
    static std::shared_ptr<ActionSheetView> sheetOnScreen() {
        for (const auto& window : ui::Window::windows()) {
            for (const auto& view : window->subviews()) {
                if (auto sheet = std::dynamic_pointer_cast<ActionSheetView>(view)) return sheet;
            }
        }
        return nullptr;
    }
    static std::shared_ptr<ui::AlertView> alertOnScreen() {
        for (const auto& window : ui::Window::windows()) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(window)) {
                if (alert->isVisible()) return alert;
            }
            for (const auto& view : window->subviews()) {
                auto alert = std::dynamic_pointer_cast<ui::AlertView>(view);
                if (alert && alert->isVisible()) return alert;
            }
        }
        return nullptr;
    }
    // The launch images on the application's window, bottom first.
    static std::vector<std::shared_ptr<IMImageView>> launchImagesOnScreen() {
        std::vector<std::shared_ptr<IMImageView>> found;
        if (!app()->window()) return found;
        for (const auto& view : app()->window()->subviews()) {
            if (auto image = std::dynamic_pointer_cast<IMImageView>(view)) found.push_back(image);
        }
        return found;
    }

    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake,
         .device = {
             .screenSize = {kScreenWidth, kScreenHeight}, .scale = 1, .systemVersion = "8.0"}}};
    core::RunLoop* loop_ = &env.loop();
    InProcessNewsServer server_;
};

}  // namespace startuptest
