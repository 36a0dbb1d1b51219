// The test environment leaves every process-wide slot as it found it, whatever a test changed.
// This program links every module, so every slot is here.
#include "tests/support/TestEnvironment.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "frame/AppDelegate.hpp"
#include "frame/Util.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/Analytics.hpp"
#include "platform/kits/PushService.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/media/GstAudioStream.hpp"
#include "platform/media/StreamFailureAlert.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/ResponseCache.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/ImagePickerController.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PlatformActionSheet.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/Window.hpp"
#include "views/ActionSheetView.hpp"
#include "views/MySingletonClass.hpp"
#include "views/PlatformLook.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"
#include "views/WindowProgressHUD.hpp"

namespace test_environment_test {

using Keep = std::vector<std::shared_ptr<void>>;

// A slot as something a test can read and change. What the change makes must not die with the
// environment on its own (keep holds it past the end), so only the restoring can undo it.
struct Slot {
    // Label handed to SCOPED_TRACE, so a failing expectation names the slot it came from.
    const char* name;
    // Renders the slot's state as a string; the test only compares these strings, so a read must
    // differ after its change and match again once the environment ends.
    std::function<std::string()> read;
    // Runs while an environment is alive; anything it creates that must outlive the environment
    // goes into the caller's keep.
    std::function<void(Keep& keep)> change;
};

// Turns a flag into text so yes/no slots compare like the other reads.
std::string yesNo(bool b) {
    return b ? "yes" : "no";
}

// Makes a 320 by 480 window the key window and parks it in keep, so the window object still exists
// when the final read asks for the key window.
std::shared_ptr<ui::Window> keyWindow(Keep& keep) {
    auto window = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    keep.push_back(window);
    return window;
}

// One entry per process-wide slot; each change aims at a value its read would show, such as a
// badge number of 7, a one-second timeout or a 1024-wide screen, and the test checks that the read
// really moved. Two entries share PlatformLook::install but read its effect on different views.
const Slot kSlots[] = {
    {"home", [] { return core::Paths::caches().string(); },
     [](Keep&) { core::Paths::setHome("/nonexistent/varok-test-home"); }},
    {"main run loop", [] { return yesNo(core::RunLoop::main().isVirtual()); },
     [](Keep&) { core::RunLoop::installVirtualMainForTesting(); }},
    {"notification centre",
     [] { return std::to_string(core::NotificationCenter::defaultCenter().observerCount()); },
     [](Keep& keep) {
         // The subscription is boxed in a shared_ptr only so it fits Keep, which holds
         // shared_ptr<void>; the read is the centre's observer count.
         auto token = std::make_shared<core::Subscription>(
             core::NotificationCenter::defaultCenter().addObserver(nullptr, "x", nullptr,
                                                                   [](const auto&) {}));
         keep.push_back(token);
     }},
    {"settings store", [] { return yesNo(core::Settings::standard().contains("probe")); },
     [](Keep&) { core::Settings::standard().set("probe", 1); }},
    {"resource folder", [] { return core::Bundle::main()->path().string(); },
     [](Keep&) { core::Bundle::setMainPath("/nonexistent/varok-resources"); }},
    {"windows on screen", [] { return yesNo(ui::Window::keyWindow() != nullptr); },
     [](Keep& keep) { keyWindow(keep); }},
    {"keyboard", [] { return yesNo(ui::Keyboard::isVisible()); },
     [](Keep&) { ui::Keyboard::show(); }},
    {"alert look",
     [] {
         // Builds a fresh alert on each read and reports its message alignment as an int, so a
         // look installed for new views shows up here.
         auto alert = ui::create<ui::AlertView>("t", "m", std::weak_ptr<ui::AlertViewDelegate>(),
                                                "OK", std::vector<std::string>{});
         return std::to_string(static_cast<int>(alert->messageAlignment()));
     },
     [](Keep&) { PlatformLook::install(); }},
    {"action sheet look",
     [] {
         // Same idea for action sheets: a new sheet is built on each read, and the read is the
         // title font name of its button at index 0.
         auto sheet = ui::create<ui::PlatformActionSheet>(
             std::nullopt, std::weak_ptr<ui::PlatformActionSheetDelegate>(), "Cancel", std::nullopt,
             std::vector<std::string>{"a"});
         return sheet->buttonAtIndex(0)->titleLabel()->font().name;
     },
     [](Keep&) { PlatformLook::install(); }},
    {"application",
     [] { return std::to_string(ui::Application::shared().applicationIconBadgeNumber()); },
     [](Keep&) { ui::Application::shared().setApplicationIconBadgeNumber(7); }},
    {"device", [] { return std::to_string(ui::Device::current().screenSize.width); },
     [](Keep&) {
         ui::Device::setCurrent(ui::Device{.screenSize = {1024, 768}});
     }},
    {"text measurer",
     [] {
         // typeid on a reference to a polymorphic object yields its dynamic type, so swapping in a
         // FakeTextMeasurer changes this name; the class is polymorphic, as the dynamic_cast to
         // FakeTextMeasurer below requires.
         const auto& measurer = ui::TextMeasurer::shared();
         return std::string(typeid(measurer).name());
     },
     [](Keep&) { ui::TextMeasurer::setShared(std::make_shared<ui::FakeTextMeasurer>()); }},
    {"camera",
     [] {
         return yesNo(ui::ImagePickerController::isSourceTypeAvailable(
             ui::ImagePickerController::SourceType::Camera));
     },
     [](Keep&) { ui::ImagePickerController::setCameraAvailableForTesting(true); }},
    {"stream failure alert", [] { return yesNo(media::StreamFailureAlert::isEnabled()); },
     [](Keep&) { media::StreamFailureAlert::setEnabled(false); }},
    {"audio sink", [] { return media::GstAudioStream::audioSinkDescription(); },
     [](Keep&) { media::GstAudioStream::setAudioSinkDescription("fakesink"); }},
    {"shared HTTP client",
     [] { return std::to_string(net::HttpClient::shared().defaultTimeout().count()); },
     [](Keep&) { net::HttpClient::shared().setDefaultTimeout(core::seconds(1)); }},
    {"shared URL cache", [] { return yesNo(net::ResponseCache::sharedUrlCache() != nullptr); },
     [](Keep&) { net::ResponseCache::installSharedUrlCache(); }},
    {"push tags", [] { return std::to_string(kits::PushService::shared().registrations()); },
     [](Keep&) { kits::PushService::shared().setTags({"x"}); }},
    {"chat app kit", [] { return yesNo(kits::WeChatKit::shared().isWXAppInstalled()); },
     [](Keep&) { kits::WeChatKit::shared().setInstalledForTesting(true); }},
    {"microblog kit", [] { return yesNo(kits::WeiboKit::shared().isWeiboAppInstalled()); },
     [](Keep&) { kits::WeiboKit::shared().setInstalledForTesting(true); }},
    {"QQ kit", [] { return yesNo(kits::QQKit::shared().isQQInstalled()); },
     [](Keep&) { kits::QQKit::shared().setInstalledForTesting(true); }},
    {"sharing kit", [] { return kits::ShareKit::shared().appKey(); },
     [](Keep&) { kits::ShareKit::shared().registerApp("probe"); }},
    {"analytics", [] { return std::to_string(kits::Analytics::shared().events().size()); },
     [](Keep&) { kits::Analytics::shared().event("probe"); }},
    {"toast queue", [] { return yesNo(ToastView::hasQueue()); },
     [](Keep& keep) { ToastView::toastInView(keyWindow(keep), "x"); }},
    {"action sheet window", [] { return yesNo(ActionSheetView::sheetWindow() != nullptr); },
     [](Keep& keep) {
         // A sheet with an empty delegate and no extra buttons; showing it should make sheetWindow
         // non-null, and keep holds the sheet past the environment.
         auto sheet = ActionSheetView::initWithDelegate({}, "Cancel", std::nullopt);
         sheet->show();
         keep.push_back(sheet);
     }},
    {"shared HUD", [] { return yesNo(MySingletonClass::currentHUD() != nullptr); },
     [](Keep& keep) {
         // Both HUD slots first make and keep a key window, then show a HUD; the read checks only
         // whether the current HUD pointer is set.
         keyWindow(keep);
         MySingletonClass::showHUD("x", 0, std::nullopt, 0, 10);
     }},
    {"window HUD", [] { return yesNo(WindowProgressHUD::sharedInstanceWindow() != nullptr); },
     [](Keep& keep) {
         keyWindow(keep);
         WindowProgressHUD::ShowIndeterminateWithMessage("x");
     }},
    {"texts for the views", [] { return ViewsHost::text("probe"); },
     [](Keep&) { ViewsHost::setTextSource([](std::string_view) { return std::string("set"); }); }},
    {"application delegate", [] { return std::to_string(AppDelegate::shared()->playIndex()); },
     [](Keep&) { AppDelegate::shared()->setPlayIndex(3); }},
    {"current language", [] { return yesNo(Util::bundle() != nullptr); },
     [](Keep&) { Util::initUserLanguage("ug"); }},
};

// Each slot gets its own environment: read before, change inside, read again after the destructor
// ran. keep is declared before the inner block, so it is destroyed only at the end of the
// iteration, after the final comparison.
TEST(TestEnvironmentTest, EverySlotATestChangesIsAsBeforeOnceTheEnvironmentEnds) {
    for (const Slot& slot : kSlots) {
        SCOPED_TRACE(slot.name);
        std::string before = slot.read();
        Keep keep;
        {
            testsupport::TestEnvironment env;
            slot.change(keep);
            // The change shows, or the case proves nothing.
            EXPECT_NE(slot.read(), before);
        }
        EXPECT_EQ(slot.read(), before);
    }
}

// Asks for a fake text measurer, a 320 by 480 device at scale 1 and a window of the same size,
// checks each while the environment lives, and checks the home folder and key window are gone
// after.
TEST(TestEnvironmentTest, InstallsWhatItIsAskedFor) {
    std::filesystem::path home;
    {
        testsupport::TestEnvironment env{{.text = testsupport::Text::Fake,
                                          .device = {.screenSize = {320, 480}, .scale = 1},
                                          .window = ui::Rect(0, 0, 320, 480)}};
        // Copied out so the folder's removal can be checked once env is destroyed.
        home = env.home();
        EXPECT_TRUE(std::filesystem::is_directory(home));
        // rfind with position 0 only matches at the start, so this asserts the caches path begins
        // with the environment's home.
        EXPECT_EQ(core::Paths::caches().string().rfind(home.string(), 0), 0u);
        // Same address: the process-wide main loop is the environment's own loop object.
        EXPECT_EQ(&core::RunLoop::main(), &env.loop());
        EXPECT_TRUE(env.loop().isVirtual());
        // dynamic_cast to the derived type gives nullptr unless the shared measurer really is a
        // FakeTextMeasurer.
        EXPECT_NE(dynamic_cast<ui::FakeTextMeasurer*>(&ui::TextMeasurer::shared()), nullptr);
        EXPECT_EQ(ui::Device::current().screenSize, (ui::Size{320, 480}));
        ASSERT_TRUE(env.window());
        EXPECT_EQ(ui::Window::keyWindow(), env.window());
        EXPECT_EQ(env.window()->frame(), ui::Rect(0, 0, 320, 480));
        // Ending the process only records the status.
        ui::Application::shared().exitProcess(3);
        EXPECT_EQ(ui::Application::shared().exitStatus(), 3);
    }
    EXPECT_FALSE(std::filesystem::exists(home));
    EXPECT_FALSE(ui::Window::keyWindow());
}

}  // namespace test_environment_test
