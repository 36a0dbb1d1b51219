#include "platform/ui/Window.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/ProcessState.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {

namespace {

// Windows on screen in the order they were shown, and the key one. The registry does not keep a
// window alive: whoever shows a window owns it.
struct Screen {
    std::vector<std::weak_ptr<Window>> shown;
    std::weak_ptr<Window> key;
};

Screen& screen() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ui::Window", &Window::resetForTesting);
    // Never destroyed: windows held by other statics (the application delegate's) are destroyed
    // at exit after any registry of ours would be, and still forget themselves here.
    static Screen& instance = *new Screen;
    return instance;
}

void forget(const Window* window) {
    std::erase_if(screen().shown, [window](const std::weak_ptr<Window>& weak) {
        auto w = weak.lock();
        return !w || w.get() == window;
    });
}

}  // namespace

Window::Window(Rect frame) : View(frame) {
    isWindow_ = true;
}

Window::~Window() {
    forget(this);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) return;
    auto old = rootViewController_;
    bool appearing = visible_;
    // The new root's view loads before anyone hears of the change, as in every container.
    if (controller) controller->view();
    if (appearing) {
        if (old) old->beginAppearanceTransition(false, false);
        if (controller) controller->beginAppearanceTransition(true, false);
    }
    if (old) {
        if (auto view = old->viewIfLoaded(); view && view->superview().get() == this) {
            view->removeFromSuperview();
        }
    }
    rootViewController_ = controller;
    if (controller) {
        auto view = controller->view();
        view->setFrame(bounds());
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        addSubview(view);
    }
    if (appearing) {
        if (old) old->endAppearanceTransition();
        if (controller) controller->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible() {
    auto self = core::sharedFrom(this);
    if (!visible_) {
        visible_ = true;
        setHidden(false);
        if (self) {
            forget(this);
            screen().shown.push_back(self);
        }
        if (rootViewController_ && !rootViewController_->isOnScreen()) {
            auto root = rootViewController_;
            root->beginAppearanceTransition(true, false);
            root->endAppearanceTransition();
        }
    }
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    screen().key = core::sharedFrom(this);
}

bool Window::isKeyWindow() const {
    return screen().key.lock().get() == this;
}

void Window::resignVisible() {
    if (!visible_) return;
    visible_ = false;
    setHidden(true);
    forget(this);
    if (rootViewController_ && rootViewController_->isOnScreen()) {
        auto root = rootViewController_;
        root->beginAppearanceTransition(false, false);
        root->endAppearanceTransition();
    }
    if (isKeyWindow()) {
        auto remaining = windows();
        screen().key = remaining.empty() ? std::weak_ptr<Window>() : remaining.back();
    }
}

std::vector<std::shared_ptr<Window>> Window::windows() {
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& weak : screen().shown) {
        if (auto w = weak.lock()) out.push_back(std::move(w));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a->windowLevel() < b->windowLevel();
    });
    return out;
}

std::shared_ptr<Window> Window::keyWindow() {
    return screen().key.lock();
}

void Window::resetForTesting() {
    screen().shown.clear();
    screen().key.reset();
}

}  // namespace ui
