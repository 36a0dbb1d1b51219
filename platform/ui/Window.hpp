#pragma once

#include <memory>
#include <vector>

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
    void setWindowLevel(double level);

    // The view that receives typed text, if any.
    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
    void setFirstResponder(const std::shared_ptr<View>& view) { firstResponder_ = view; }

    // Windows on screen, bottom to top, and the key one.
    static std::vector<std::shared_ptr<Window>> windows();
    static std::shared_ptr<Window> keyWindow();
    static void resetForTesting();

    // Whether what the screen shows may have changed since it was last drawn: a view of a window
    // on screen was marked for display or layout (View::setNeedsDisplay, setNeedsLayout), or a
    // window came, went or moved in the stacking order. Whoever draws the windows on a display
    // draws them again then, and calls screenWasDrawn() once it has. Nothing draws without a
    // display, so there it stays marked.
    static bool screenNeedsDisplay();
    static void setScreenNeedsDisplay();
    static void screenWasDrawn();

    // Whether a view of this window that asks for the display's frames (View::setNeedsFrames) is
    // shown now: neither it nor a superview is hidden or faded out.
    bool wantsFrames() const;
    // A frame of the display: each view of this window that asks for frames and is shown is told
    // (View::frameDue). Whoever draws the windows calls it on every frame while wantsFrames().
    void displayFrame();

private:
    friend class View;
    void addFrameView(View& view);
    void removeFrameView(const View& view);

    std::shared_ptr<ViewController> rootViewController_;
    std::weak_ptr<View> firstResponder_;
    bool visible_ = false;
    double windowLevel_ = 0;
    // The views in this window that ask for frames, in the order they asked.
    std::vector<std::weak_ptr<View>> frameViews_;
};

}  // namespace ui
