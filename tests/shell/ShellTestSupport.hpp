#pragma once

// Set-up shared by the tests of the main tab shell: the virtual clock, a 320 × 480 screen, the
// fake text measurer, the sample news server on loopback (which also answers the version
// manifest), the kit stand-ins as the application registers them, and a shell shown as the root
// of the swipe-back navigation in a key window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/KitCredentials.hpp"
#include "frame/SwipeNavigationController.hpp"
#include "frame/Util.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/Analytics.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/media/FakeAudioStream.hpp"
#include "platform/media/StreamFailureAlert.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Window.hpp"
#include "shell/TabBarViewController.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ShareSheetView.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"
#include "views/WindowProgressHUD.hpp"

namespace shelltest {

constexpr double kScreenWidth = 320;
constexpr double kScreenHeight = 480;

// Three channels: one with a child of every kind, one without children, one plain.
inline const char* kNavigation = R"([
  {"propId":1,"name":"خەۋەر","newsCount":3,"newestId":10,"children":[
    {"propId":11,"name":"a0"},
    {"propId":12,"name":"a1","isChannel":true},
    {"propId":13,"name":"a2","isData":true},
    {"propId":14,"name":"a3","isMyChannel":true},
    {"propId":15,"name":"a4","isRadio":true,"isVideo":true},
    {"propId":16,"name":"a5","isMySubscription":true},
    {"propId":17,"name":"a6","isChannel":true,"isMyChannel":true,"isData":true}]},
  {"propId":2,"name":"بوش","newsCount":0,"newestId":20},
  {"propId":3,"name":"ئاخىرقى","newsCount":12,"newestId":30,"children":[
    {"propId":31,"name":"c0"},{"propId":32,"name":"c1"}]}
])";

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        media::StreamFailureAlert::setEnabled(false);
        AudioPlayer::setStreamFactory([this](const std::string& url) {
            auto stream = media::FakeAudioStream::create(url);
            streams_.push_back(stream);
            return stream;
        });
        ASSERT_TRUE(server_.start());
        KitCredentials::registerKits();
        Util::initUserLanguage("ug");
        storeNavigation(kNavigation);
    }

    void TearDown() override {
        navigation_.reset();
        if (window_) window_->resignVisible();
        window_.reset();
    }

    static void resetHelpers() {
        kits::WeChatKit::shared().resetForTesting();
        kits::WeiboKit::shared().resetForTesting();
        kits::QQKit::shared().resetForTesting();
        kits::ShareKit::shared().resetForTesting();
        kits::Analytics::shared().resetForTesting();
        ToastView::resetForTesting();
        MySingletonClass::resetForTesting();
        WindowProgressHUD::resetForTesting();
        ViewsHost::resetForTesting();
    }

    static void setDevice(double width, const char* systemVersion) {
        ui::Device device;
        device.screenSize = {width, kScreenHeight};
        device.scale = 1;
        device.systemVersion = systemVersion;
        ui::Device::setCurrent(device);
    }

    static void storeNavigation(const std::string& json) {
        core::Settings::standard().set("nav_bar_item", core::Bytes(json.begin(), json.end()));
    }

    // A shell made and shown as the root of the navigation, in the language given; its logo
    // is still on its way.
    std::shared_ptr<TabBarViewController> showShell(const char* language) {
        Util::initUserLanguage(language);
        auto shell = ui::create<TabBarViewController>();
        // The screen before goes, as when the application installs a new root.
        if (window_) window_->resignVisible();
        navigation_ = ui::create<SwipeNavigationController>(shell);
        window_ = ui::create<ui::Window>(
            ui::Rect(0, 0, ui::Device::current().screenSize.width, kScreenHeight));
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        window_->layoutIfNeeded();
        return shell;
    }

    // Past the logo's two animations, with the version check answered.
    void finishStart() {
        advance(TabBarViewController::kLogoStepDuration * 2);
        loop_->runUntilIdle();
        window_->layoutIfNeeded();
    }

    std::shared_ptr<TabBarViewController> startedShell(const char* language) {
        auto shell = showShell(language);
        finishStart();
        return shell;
    }

    void advance(double seconds) { loop_->advance(core::seconds(seconds)); }

    // The alert on screen, if any.
    static std::shared_ptr<ui::AlertView> alertOnScreen() {
        for (const auto& window : ui::Window::windows()) {
            for (const auto& view : window->subviews()) {
                if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(view)) return alert;
            }
            if (auto alert = std::dynamic_pointer_cast<ui::AlertView>(window)) return alert;
        }
        return nullptr;
    }

    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake,
         .device = {
             .screenSize = {kScreenWidth, kScreenHeight}, .scale = 1, .systemVersion = "8.0"}}};
    core::RunLoop* loop_ = &env.loop();
    InProcessNewsServer server_;
    std::shared_ptr<SwipeNavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
    std::vector<std::shared_ptr<media::FakeAudioStream>> streams_;
};

}  // namespace shelltest
