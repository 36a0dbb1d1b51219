/*
 * Keeps a process-wide registry of shown windows, the key window and one screen-needs-display flag
 * that drawing code reads and clears. makeKeyAndVisible adds a window when core::sharedFrom yields
 * a shared pointer to it, and resignVisible or the destructor removes it. The registry holds weak
 * pointers only, so expired entries are skipped when read and swept by forget. Each window also
 * lists views that ask for display frames, and displayFrame tells those that are still in its tree
 * and shown.
 */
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
    // Nothing is drawn yet.
    bool needsDisplay = true;
};

Screen& screen() {
    // The reset hook is registered on first access, once, so ProcessState can clear the registry
    // through resetForTesting.
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ui::Window", &Window::resetForTesting);
    // Never destroyed: windows held by other statics (the application delegate's) are destroyed
    // at exit after any registry of ours would be, and still forget themselves here.
    static Screen& instance = *new Screen;
    return instance;
}

// Views fainter than this are not drawn (see Renderer).
constexpr double kInvisibleAlpha = 0.01;

bool isShown(const View& view) {
    // Any hidden or faint ancestor hides the view: a superview at alpha 0.005 hides every
    // descendant.
    if (view.isHidden() || view.presentationAlpha() < kInvisibleAlpha) return false;
    for (ViewPtr v = view.superview(); v; v = v->superview()) {
        if (v->isHidden() || v->presentationAlpha() < kInvisibleAlpha) return false;
    }
    return true;
}

void forget(const Window* window) {
    // Also drops every expired entry, so dead windows never pile up.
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
    // Being destroyed, this window's own entry no longer locks, so forget removes it as expired.
    if (visible_) setScreenNeedsDisplay();
    forget(this);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) return;
    auto old = rootViewController_;
    // Appearance calls go out only while visible; a hidden window just swaps views.
    bool appearing = visible_;
    // The new root's view loads before anyone hears of the change, as in every container.
    if (controller) controller->view();
    if (appearing) {
        if (old) old->beginAppearanceTransition(false, false);
        if (controller) controller->beginAppearanceTransition(true, false);
    }
    if (old) {
        // viewIfLoaded avoids loading the old view just to remove it, and a view moved elsewhere
        // is left alone.
        if (auto view = old->viewIfLoaded(); view && view->superview().get() == this) {
            view->removeFromSuperview();
        }
    }
    rootViewController_ = controller;
    if (controller) {
        auto view = controller->view();
        // Fills the window, resizes with it, and addSubview puts it above the other subviews.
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
        setScreenNeedsDisplay();
        if (self) {
            // Removing first keeps one entry and puts the window last, on top among equal levels.
            forget(this);
            screen().shown.push_back(self);
        }
        // Skipped when the root is already on screen, so it never gets a second appear.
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
    setScreenNeedsDisplay();
    forget(this);
    if (rootViewController_ && rootViewController_->isOnScreen()) {
        auto root = rootViewController_;
        root->beginAppearanceTransition(false, false);
        root->endAppearanceTransition();
    }
    // Key passes to the last of windows(), the highest level and shown last among equals, or is
    // cleared when none remain.
    if (isKeyWindow()) {
        auto remaining = windows();
        screen().key = remaining.empty() ? std::weak_ptr<Window>() : remaining.back();
    }
}

void Window::setWindowLevel(double level) {
    if (level == windowLevel_) return;
    windowLevel_ = level;
    if (visible_) setScreenNeedsDisplay();
}

std::vector<std::shared_ptr<Window>> Window::windows() {
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& weak : screen().shown) {
        if (auto w = weak.lock()) out.push_back(std::move(w));
    }
    // Stable, so show order breaks ties: A(1), B(0), C(0) sort to B, C, A.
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
    screen().needsDisplay = true;
}

bool Window::screenNeedsDisplay() {
    return screen().needsDisplay;
}

void Window::setScreenNeedsDisplay() {
    screen().needsDisplay = true;
}

void Window::screenWasDrawn() {
    screen().needsDisplay = false;
}

void Window::addFrameView(View& view) {
    std::weak_ptr<View> weak = core::weakFrom(&view);
    // A view with no weak reference available cannot be tracked and is ignored.
    if (weak.expired()) return;
    // Removing first keeps each view listed once, moved to the end.
    removeFrameView(view);
    frameViews_.push_back(std::move(weak));
    // The first frame is due now.
    view.setNeedsDisplay();
}

void Window::removeFrameView(const View& view) {
    std::erase_if(frameViews_, [&view](const std::weak_ptr<View>& weak) {
        ViewPtr v = weak.lock();
        return !v || v.get() == &view;
    });
}

bool Window::wantsFrames() const {
    return std::any_of(frameViews_.begin(), frameViews_.end(), [](const std::weak_ptr<View>& weak) {
        ViewPtr view = weak.lock();
        return view && isShown(*view);
    });
}

void Window::displayFrame() {
    // A view may stop asking, or another start, as it is told.
    std::vector<std::weak_ptr<View>> views = frameViews_;
    for (const auto& weak : views) {
        ViewPtr view = weak.lock();
        // Views that left this window's tree are skipped here but stay listed until removed.
        if (view && view->needsFrames() && view->isDescendantOf(*this) && isShown(*view)) {
            view->frameDue();
        }
    }
}

}  // namespace ui
