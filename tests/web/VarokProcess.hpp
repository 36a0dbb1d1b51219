#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace webtest {

// The viewable top-level window the process shows on the test's display, by the process id the
// window system notes on each top-level window; 0 while it shows none.
unsigned long windowOf(pid_t pid);

// What a window shows now, as the X server has it: 8-bit red, green and blue a pixel.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    // How many pixels inside the rectangle are dark (each channel below 110): text and lines.
    int darkIn(int left, int top, int right, int bottom) const;
    // How many are white (each channel 250 or more): a page's own background.
    int whiteIn(int left, int top, int right, int bottom) const;
    // Writes them as a PNG, for a failure's report.
    bool save(const std::filesystem::path& file) const;
};
std::optional<WindowPixels> pixelsOf(unsigned long window);

// varok run as a person runs it, in a window on the test's display: a child process whose output
// goes to a file, against the news server given (else the sample server it starts itself), its
// script typed on its standard input when asked. Killed if still running at the end.
class VarokProcess {
public:
    struct Options {
        std::vector<std::string> arguments = {};
        std::optional<std::string> server = std::nullopt;
        // The script's commands come from type(), as a person types them at a terminal.
        bool typedScript = false;
    };
    VarokProcess(const Options& options, const std::filesystem::path& log);
    ~VarokProcess();
    VarokProcess(const VarokProcess&) = delete;
    VarokProcess& operator=(const VarokProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Until the window shows, or the process ends first (false).
    bool waitForWindow();
    // The wait status once it has ended, if it ends within limit.
    std::optional<int> waitForEnd(std::chrono::steady_clock::duration limit);
    std::string output() const;

    // Types one command of the script and waits until the runner has carried it out, as its next
    // command's echo shows; false if it failed, the application ended, or limit passed.
    bool run(const std::string& command,
             std::chrono::steady_clock::duration limit = std::chrono::seconds(60));

private:
    bool ended();

    std::filesystem::path log_;
    pid_t pid_ = -1;
    int input_ = -1;
    int commands_ = 0;
    std::optional<int> status_;
};

}  // namespace webtest
