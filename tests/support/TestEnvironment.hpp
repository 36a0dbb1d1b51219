#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Geometry.hpp"
#include "tests/support/TestSupport.hpp"

namespace ui {
class Window;
}

namespace testsupport {

// How the environment measures text.
enum class Text {
    Pango,  // the real fonts, as the application does
    Fake,   // ui::FakeTextMeasurer's round sizes
};

// What a test environment puts in place besides the home, main loop and application it always
// makes. Every member has a default, so that designated initializers may leave any of them out.
struct EnvironmentOptions {
    Text text = Text::Pango;
    ui::Device device = {};
    // A window of this frame, made key and visible.
    std::optional<ui::Rect> window = std::nullopt;
};

// What a test runs in, held by its fixture as the first member so that it outlives everything
// else the fixture holds. It gives the test a fresh temporary home, a main run loop on a virtual
// clock, an application that does not end the process, the device, the text measurer and, if
// asked, a key window. On destruction it restores every process-wide slot through
// core::ProcessState, whoever changed it and however the test ended, and then removes the home:
// the next test starts as in a fresh process.
//
//     testsupport::TestEnvironment env{{.text = testsupport::Text::Fake,
//                                       .window = ui::Rect(0, 0, 320, 480)}};
class TestEnvironment {
public:
    TestEnvironment();
    explicit TestEnvironment(EnvironmentOptions options);
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    core::RunLoop& loop() const { return *loop_; }
    const std::filesystem::path& home() const { return home_.path(); }
    // The window asked for in the options, kept until the environment ends; nullptr when none
    // was asked for.
    const std::shared_ptr<ui::Window>& window() const { return window_; }

private:
    TemporaryFolder home_;
    core::RunLoop* loop_ = nullptr;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace testsupport
