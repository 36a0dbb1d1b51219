// The varok executable: runs the application against a news server ($VAROK_SERVER, else the
// sample one started in this process). Where a display is present it shows the application in a
// desktop window unless a script is given without --window; otherwise it runs headless. A script
// drives it the way a person would (see app/README.md and `varok --help`).
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/LikelyPages.hpp"
#include "app/newsserver/NewsServer.hpp"
#include "app/runner/Runner.hpp"
#include "app/runner/RunnerArguments.hpp"
#include "app/runner/ScriptInput.hpp"
#include "frame/AppDelegate.hpp"
#include "frame/ApplicationLook.hpp"
#include "frame/SwipeNavigationController.hpp"
#include "frame/Util.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Settings.hpp"
#include "platform/kits/PushService.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/gtk/DesktopWindow.hpp"
#include "platform/ui/gtk/PointerDevice.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"
#include "views/Escapable.hpp"

namespace {

runner::Runner* interruptible = nullptr;

// Ctrl-C and SIGTERM end the application through its exit path, as the script's quit does.
extern "C" void interrupt(int) {
    if (interruptible) interruptible->stop();
}

// Back, as the top page's back button goes, in the navigation at the root of the window.
bool goBack() {
    const auto& window = AppDelegate::shared()->window();
    auto navigation = std::dynamic_pointer_cast<SwipeNavigationController>(
        window ? window->rootViewController() : nullptr);
    return navigation && navigation->pressTopPageBackButton();
}

}  // namespace

int main(int argc, char** argv) {
    using runner::RunnerArguments;
    const RunnerArguments arguments =
        RunnerArguments::parse(std::vector<std::string>(argv + 1, argv + argc));
    switch (arguments.action) {
        case RunnerArguments::Action::ShowUsage:
            std::fputs(RunnerArguments::usage().c_str(), stdout);
            return 0;
        case RunnerArguments::Action::Fail:
            std::fprintf(stderr, "varok: %s\n%s", arguments.error.c_str(),
                         RunnerArguments::usage().c_str());
            return 2;
        case RunnerArguments::Action::Run:
            break;
    }

    std::ifstream scriptFile;
    if (arguments.script && *arguments.script != "-") {
        scriptFile.open(*arguments.script);
        if (!scriptFile) {
            std::fprintf(stderr, "varok: cannot read the script %s\n", arguments.script->c_str());
            return 2;
        }
    }
    if (arguments.home) core::Paths::setHome(*arguments.home);

    // Without a server named, the sample one answers from this process. The address is set
    // before the application runs, so every request goes to it.
    std::unique_ptr<NewsServer> sampleServer;
    if (const char* server = std::getenv("VAROK_SERVER"); !server || !*server) {
        sampleServer = std::make_unique<NewsServer>();
        // No phone receives the codes of registration and recovery: they are printed here.
        sampleServer->printSmsCodesTo(stdout);
        if (!sampleServer->start("127.0.0.1", 0)) {
            std::fprintf(stderr, "varok: cannot start the sample news server\n");
            return 1;
        }
        ::setenv("VAROK_SERVER", sampleServer->baseUrl().c_str(), 1);
    }
    std::printf("varok: news server %s%s, settings in %s\n", Util::serverAddress().c_str(),
                sampleServer ? " (the sample one)" : "", core::Paths::settings().c_str());
    std::fflush(stdout);

    ApplicationLook::install();

    runner::Runner::Hooks hooks;
    // A payload arrives as the push client hands one over, in the application's current state.
    hooks.deliverPush = [](const core::Dictionary& payload) {
        kits::PushService::shared().deliver(payload);
    };
    hooks.enterBackground = [] { ui::Application::shared().enterBackground(); };
    hooks.enterForeground = [] { ui::Application::shared().enterForeground(); };
    runner::Runner runner(std::move(hooks), std::cout, std::cerr);
    if (arguments.shots) runner.setShotsFolder(*arguments.shots);
    runner.setPrintsDumps(arguments.dumps);

    interruptible = &runner;
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);

    // A display shows the application in a window, with pages in the real web engine; opening
    // it moves the main loop's wait into GLib's.
    const bool windowed = (!arguments.script || arguments.window) && ui::DesktopWindow::available();
    if (windowed) ui::WebView::setEngineFactory(ui::WebKitEngine::factory());

    runner.launch(AppDelegate::shared());
    std::unique_ptr<ui::DesktopWindow> window;
    std::unique_ptr<ui::PointerDevice> pointer;
    if (windowed) {
        window = std::make_unique<ui::DesktopWindow>();
        window->installDesktopServices(ui::Application::shared());
        window->setPictureFilterName([] { return Util::get("FILE_CHOOSER_PICTURES"); });
        // Escape closes what stands over the screens; the back keys go back in the application's
        // one navigation.
        window->setKeyCommands({.close = &Escapable::closeTopmost, .back = &goBack});
        window->present();
        // The first article a reader opens should not wait for WebKit to start.
        ui::WebKitEngine::prepareWhenIdle(likelyPages());
    }
    if (window && arguments.script) {
        // A walk clicks the window as a person's mouse does, so that what lies over the screens
        // in the window takes the click as it would take a person's.
        if (ui::PointerDevice::available()) {
            pointer = std::make_unique<ui::PointerDevice>(*window);
            ui::PointerDevice* device = pointer.get();
            runner.setWindowPointer(
                {.press = [device](ui::Point p) { return device->press(p); },
                 .moveTo = [device](ui::Point p) { return device->moveTo(p); },
                 .release = [device](ui::Point p) { return device->release(p); }});
        } else {
            std::fprintf(stderr,
                         "varok: the display takes no synthetic clicks; taps and swipes go "
                         "straight to the screens\n");
        }
    }
    int status = 0;
    if (!arguments.script) {
        // The window's own loop too runs in the runner's slices, so that an interrupt ends it.
        status = runner.runUntilExit();
    } else if (*arguments.script == "-") {
        // Lines typed or piped while the application runs.
        runner::ScriptInput input(STDIN_FILENO);
        status = runner.runScript([&input] { return input.readLine(); }, "-",
                                  [&input] { return input.ready(); });
    } else {
        status = runner.runScript(scriptFile, *arguments.script);
    }

    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    interruptible = nullptr;
    // Settings are written through; this only retries a write that failed.
    core::Settings::standard().synchronize();
    if (sampleServer) sampleServer->stop();
    return status;
}
