/*
 * Holds the process-wide Application, created on first use and replaced on a process reset, and
 * carries out its life cycle. launch keeps the delegate and takes it from Inactive to Active. run
 * spins the main run loop until exitProcess stops it, and enterBackground and enterForeground step
 * state_ and notify the delegate in a fixed order. URL opening, the pasteboard and exit each go
 * through an optional handler; without one they only record the request, answer from the stored
 * text, or end the run loop or the process.
 */
#include "platform/ui/Application.hpp"

#include <cctype>
#include <cstdlib>

#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {
std::unique_ptr<Application>& instance() {
    // Declared before app, so the reset is registered before the first instance exists.
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ui::Application", &Application::resetForTesting);
    static std::unique_ptr<Application> app = std::make_unique<Application>();
    return app;
}
}  // namespace

Application& Application::shared() {
    return *instance();
}

void Application::resetForTesting() {
    instance() = std::make_unique<Application>();
    // The handler ignores the status, so exitProcess in tests only records it and neither quits
    // the run loop nor ends the process.
    instance()->setExitHandler([](int) {});
    Window::resetForTesting();
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate,
                         const core::Dictionary& options) {
    delegate_ = std::move(delegate);
    // With no delegate nothing is called, the state stays as it was and the launch reports false.
    if (!delegate_) return false;
    // A local owner keeps the delegate alive even if it calls setDelegate during its own
    // callbacks.
    auto keep = delegate_;
    state_ = ApplicationState::Inactive;
    bool result = keep->didFinishLaunching(options);
    state_ = ApplicationState::Active;
    keep->didBecomeActive();
    return result;
}

int Application::run() {
    running_ = true;
    core::RunLoop::main().run();
    running_ = false;
    // A run loop that stopped without exitProcess reports 0.
    return exitStatus_.value_or(0);
}

bool Application::canOpenURL(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && url.size() > colon + 3;
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    openedURLs_.push_back(url);
    if (urlHandler_) urlHandler_(url);
    return true;
}

void Application::setPasteboardString(std::string text) {
    pasteboardString_ = std::move(text);
    if (pasteboardHandler_) pasteboardHandler_(*pasteboardString_);
}

void Application::requestPasteboardString(PasteboardAnswer answer) {
    // A reader may answer later; without one the answer comes at once with the stored text, which
    // is nullopt until something was set.
    if (pasteboardReader_) {
        pasteboardReader_(std::move(answer));
        return;
    }
    answer(pasteboardString_);
}

void Application::exitProcess(int status) {
    // Recorded first, so exitStatus() shows the status whichever of the three ways the exit takes.
    exitStatus_ = status;
    if (exitHandler_) {
        exitHandler_(status);
    } else if (running_) {
        core::RunLoop::main().quit();
    } else {
        std::exit(status);
    }
}

std::shared_ptr<Window> Application::keyWindow() const {
    return Window::keyWindow();
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    return Window::windows();
}

void Application::enterBackground() {
    // From Inactive this still runs willResignActive before going to the background.
    if (state_ == ApplicationState::Background) return;
    auto d = delegate_;
    state_ = ApplicationState::Inactive;
    if (d) d->willResignActive();
    state_ = ApplicationState::Background;
    if (d) d->didEnterBackground();
}

void Application::enterForeground(const std::function<void()>& whileInactive) {
    if (state_ == ApplicationState::Active) return;
    auto d = delegate_;
    state_ = ApplicationState::Inactive;
    if (d) d->willEnterForeground();
    if (whileInactive) whileInactive();
    state_ = ApplicationState::Active;
    if (d) d->didBecomeActive();
}

void Application::receiveMemoryWarning() {
    if (auto d = delegate_) d->didReceiveMemoryWarning();
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication) {
    auto d = delegate_;
    return d && d->openURL(url, sourceApplication);
}

Rect Application::applicationFrame() const {
    // For example, a 320 by 480 screen with the bar showing gives {0, 20, 320, 460}.
    auto size = Device::current().screenSize;
    double top = statusBarHidden_ ? 0 : kStatusBarHeight;
    return Rect{0, top, size.width, size.height - top};
}

}  // namespace ui
