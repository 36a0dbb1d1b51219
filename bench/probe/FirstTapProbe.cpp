// What the first-tap benchmark runs in a fresh process, once per measurement:
//
//     varok_first_tap_probe PAUSE_MS
//
// The start of a run as the application makes it in a window: the web engine asked to prepare
// itself while the application is idle (as varok does once its window shows), a channel's list
// in a desktop window, then a reader looking at the list for PAUSE_MS, and the first tap on an
// article; the tap comes no sooner after the launch than the application's own start allows
// (the shell's logo animations alone take that long before a list shows). Prints the
// milliseconds from the tap to the window's first frame and to its first frame with the page's
// text, and ends with status 0; with another status when it could not measure.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/LikelyPages.hpp"
#include "bench/ArticleReading.hpp"
#include "platform/ui/gtk/DesktopWindow.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"
#include "shell/TabBarViewController.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: varok_first_tap_probe PAUSE_MS\n");
        return 2;
    }
    const auto launch = std::chrono::steady_clock::now();
    const auto pause = std::chrono::milliseconds(std::atol(argv[1]));
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("varok-first-tap-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("VAROK_HOME", home.c_str(), 1);

    if (!ui::WebKitEngine::available()) return 3;
    articlebench::Reading::useDevice();
    ui::WebKitEngine::prepareWhenIdle(likelyPages());
    int status = 1;
    articlebench::Reading reading;
    if (reading.start()) {
        ui::DesktopWindow host;
        host.present();
        const auto logo = std::chrono::duration<double>(2 * TabBarViewController::kLogoStepDuration);
        const auto earliest = launch + std::chrono::duration_cast<std::chrono::milliseconds>(logo);
        const auto now = std::chrono::steady_clock::now();
        articlebench::pauseOnTheList(std::max(
            pause, std::chrono::duration_cast<std::chrono::milliseconds>(earliest - now)));
        const articlebench::TapTimes times = reading.openArticleUntilShown(host);
        std::printf("%.1f %.1f\n", times.firstFrame, times.firstText);
        status = 0;
    }
    std::filesystem::remove_all(home);
    // The process ends with its measurement: tearing WebKit down is no part of it.
    std::fflush(nullptr);
    std::_Exit(status);
}
