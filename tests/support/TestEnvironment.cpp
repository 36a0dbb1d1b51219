#include "tests/support/TestEnvironment.hpp"

#include "platform/core/Paths.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/Window.hpp"

namespace testsupport {

TestEnvironment::TestEnvironment() : TestEnvironment(EnvironmentOptions{}) {}

TestEnvironment::TestEnvironment(EnvironmentOptions options) {
    // A fresh process's state to start from, whatever ran before in this one.
    core::ProcessState::resetAll();
    core::Paths::setHome(home_.path());
    loop_ = &core::RunLoop::installVirtualMainForTesting();
    // An application whose exit only records the status: no test ends the test program.
    ui::Application::resetForTesting();
    ui::Device::setCurrent(options.device);
    if (options.text == Text::Fake) {
        ui::TextMeasurer::setShared(std::make_shared<ui::FakeTextMeasurer>());
    }
    if (options.window) {
        window_ = ui::create<ui::Window>(*options.window);
        window_->makeKeyAndVisible();
    }
}

TestEnvironment::~TestEnvironment() {
    window_.reset();
    core::ProcessState::resetAll();
}

}  // namespace testsupport
