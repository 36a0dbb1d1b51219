#pragma once

#include <memory>

#include "platform/ui/View.hpp"

namespace ui {

class ViewController;

// The top of a view tree on screen. The application has one key window; sheets and overlays may
// add others above it. A window owns its root view controller and tracks the first responder.
class Window : public View {
public:
    explicit Window(Rect frame = {});
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    // Replaces the earlier root's view with the controller's view, sized to the window and put
    // above the window's other subviews, and sends the appearance calls (old root disappears,
    // new root appears) when the window is visible.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Shows the window (the root appears) and makes it the key window.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // Removes the window from the screen; the root disappears, and when this was the key window
    // the topmost remaining visible window becomes key.
    void resignVisible();
    bool isVisible() const { return visible_; }

    // Windows with a higher level lie above; among equal levels the one shown last is on top.
    double windowLevel() const { return windowLevel_; }
    void setWindowLevel(double level) { windowLevel_ = level; }

    // The view that receives typed text, if any.
    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
    void setFirstResponder(const std::shared_ptr<View>& view) { firstResponder_ = view; }

    // Windows on screen, bottom to top, and the key one.
    static std::vector<std::shared_ptr<Window>> windows();
    static std::shared_ptr<Window> keyWindow();
    static void resetForTesting();

private:
    std::shared_ptr<ViewController> rootViewController_;
    std::weak_ptr<View> firstResponder_;
    bool visible_ = false;
    double windowLevel_ = 0;
};

}  // namespace ui
