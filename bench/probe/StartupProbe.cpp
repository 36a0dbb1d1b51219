// What the start-up benchmark runs in a fresh process, once per measurement:
//
//     varok_startup_probe prepare HOME SERVER what an earlier start left in HOME: the language, the
//                                             top navigation and the server's address
//     varok_startup_probe home HOME           the application from its launch to the first drawn
//                                             frame of the home tab, from the stored navigation
//     varok_startup_probe text                the least any start can cost: the first text
//                                             measured
//
// The home run skips the waits that are the application's own choice (the splash advertisement
// has none to show, and the logo's animations run on a virtual clock that jumps over them); the
// network is real: the top navigation comes from SERVER, a sample server on loopback. Either run
// ends the process as soon as its work is done, with status 0 when it was done.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frame/AppDelegate.hpp"
#include "frame/ApplicationLook.hpp"
#include "frame/SwipeNavigationController.hpp"
#include "frame/Util.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/Window.hpp"
#include "shell/TabBarViewController.hpp"

namespace {

bool shellIsRoot() {
    auto window = AppDelegate::shared()->window();
    auto navigation = std::dynamic_pointer_cast<SwipeNavigationController>(
        window ? window->rootViewController() : nullptr);
    return navigation && !navigation->viewControllers().empty() &&
           std::dynamic_pointer_cast<TabBarViewController>(navigation->viewControllers()[0]);
}

int prepare(const char* server) {
    auto& settings = core::Settings::standard();
    settings.set("NewsServerAddress", std::string(server));
    settings.set("userlanguage", std::string("ug"));
    const std::string stored = R"([{"propId":100,"name":"خەۋەرلەر","newsCount":0,"newestId":5000,
        "children":[{"propId":10,"name":"باش بەت"},{"propId":11,"name":"يەرلىك"}]},
        {"propId":101,"name":"قانال","newsCount":3,"newestId":5001}])";
    settings.set("nav_bar_item", core::Bytes(stored.begin(), stored.end()));
    return settings.synchronize() ? 0 : 1;
}

int homeFrame() {
    core::RunLoop& loop = core::RunLoop::installVirtualMainForTesting();

    ApplicationLook::install();

    ui::Application::shared().launch(AppDelegate::shared(), {});
    for (int step = 0; step < 100 && !shellIsRoot(); ++step) {
        loop.runUntilIdle();
        if (!shellIsRoot()) loop.advance(core::seconds(0.1));
    }
    if (!shellIsRoot()) return 1;
    // Past the logo, whose time is the shell's own choice.
    loop.advance(core::seconds(TabBarViewController::kLogoStepDuration * 2));
    auto window = AppDelegate::shared()->window();
    window->layoutIfNeeded();
    const ui::Device& device = ui::Device::current();
    ui::GraphicsContext frame(window->bounds().size, device.scale, true);
    ui::Renderer::drawHierarchy(*window, frame, window->bounds());
    return 0;
}

int firstText() {
    const ui::Size size = ui::TextMeasurer::shared().boundingSize(
        "خەۋەرلەر", ui::Font::named("UKIJ CJK", 16), ui::Size{320, 100});
    return size.width > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    int status = 2;
    if (mode == "prepare" && argc > 3) {
        setenv("VAROK_HOME", argv[2], 1);
        status = prepare(argv[3]);
    } else if (mode == "home" && argc > 2) {
        setenv("VAROK_HOME", argv[2], 1);
        status = homeFrame();
    } else if (mode == "text") {
        status = firstText();
    } else {
        std::fprintf(stderr, "usage: varok_startup_probe prepare HOME SERVER | home HOME | text\n");
    }
    // The process ends with its work: tearing the application down is no part of the start.
    std::fflush(nullptr);
    std::_Exit(status);
}
