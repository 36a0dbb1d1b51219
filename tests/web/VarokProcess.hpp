#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.hpp"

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
    // Writes them as a PNG named name in the temporary folder, for a failure's report; where.
    std::filesystem::path saveForReport(const std::string& name) const;
};
std::optional<WindowPixels> pixelsOf(unsigned long window);

// The window's pixels once shown(pixels) holds, else as they were when limit ran out on the wall
// clock: the window draws in its own time. nullopt if they could never be read.
std::optional<WindowPixels> pixelsOnceShown(unsigned long window,
                                            const std::function<bool(const WindowPixels&)>& shown,
                                            std::chrono::steady_clock::duration limit);

// The tests that run varok: they look for its window on the test's display.
class VarokRunTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// varok run as a person runs it, in a window on the test's display, with a fresh home: a child
// process whose output goes to a file, against the news server given (else the sample server it
// starts itself), its script typed on its standard input when asked. Killed if still running at
// the end.
class VarokProcess {
public:
    struct Options {
        // Besides the window and the home.
        std::vector<std::string> arguments = {};
        std::optional<std::string> server = std::nullopt;
        // The script's commands come from run(), as a person types them at a terminal.
        bool typedScript = false;
    };
    explicit VarokProcess(const Options& options);
    ~VarokProcess();
    VarokProcess(const VarokProcess&) = delete;
    VarokProcess& operator=(const VarokProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Until the window shows, or the process ends first: the window, 0 if none showed.
    unsigned long waitForWindow();
    // The wait status once it has ended, if it ends within limit.
    std::optional<int> waitForEnd(std::chrono::steady_clock::duration limit);
    std::string output() const;

    // Types one command of the script and waits until the runner has carried it out, as its next
    // command's echo shows; false if it failed, the application ended, or limit passed.
    bool run(const std::string& command,
             std::chrono::steady_clock::duration limit = std::chrono::minutes(2));
    // Ends the run through its script, as a person ends it, and waits for it to end: the wait
    // status, if it did.
    std::optional<int> quit();

private:
    bool ended();

    testsupport::TemporaryFolder folder_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int input_ = -1;
    int commands_ = 0;
    std::optional<int> status_;
};

}  // namespace webtest
