#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ViewController.hpp"

namespace ui {

// A stack of screens: only the top one is shown, filling the controller's view below the
// navigation bar (or all of it while the bar is hidden). Changes to the stack take effect at
// once; the views follow, sliding over kTransitionDuration seconds when animated: a pushed screen
// comes in from the right over the one below, a popped screen leaves to the right. While the
// controller is on screen, the screen leaving gets will/did-disappear and the one arriving
// will/did-appear, the did-calls when the slide ends. A change made during a slide first
// completes the slide in progress.
//
// The stack's screens are the controller's children: a pushed screen gets
// willMoveToParentViewController(this) at once and didMoveToParentViewController(this) when its
// transition ends; a removed one gets willMoveToParentViewController(nullptr) at once and
// didMoveToParentViewController(nullptr) after it has disappeared.
class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.3;
    static constexpr double kNavigationBarHeight = 44;

    // The root screen, when given, is installed by init().
    explicit NavigationController(ViewControllerPtr root = nullptr);
    ~NavigationController() override;

    void init() override;
    void loadView() override;

    const std::vector<ViewControllerPtr>& viewControllers() const { return stack_; }
    ViewControllerPtr topViewController() const;
    // What is on screen: the top screen, or what it (or this controller) presents.
    ViewControllerPtr visibleViewController() const;

    // Pushing a screen already on the stack, or null, does nothing.
    virtual void pushViewController(const ViewControllerPtr& vc, bool animated);
    // Returns the screen popped, null when only the root is left.
    virtual ViewControllerPtr popViewController(bool animated);
    // Pops the screens above vc and returns them (bottom first); empty when vc is not on the
    // stack or is already the top.
    virtual std::vector<ViewControllerPtr> popToViewController(const ViewControllerPtr& vc,
                                                               bool animated);
    virtual std::vector<ViewControllerPtr> popToRootViewController(bool animated);
    // Replaces the whole stack (null and repeated entries are dropped); the top changes with a
    // push slide when it is new to the stack, with a pop slide otherwise.
    virtual void setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated);

    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden);
    // A plain bar view along the top; the screens of this application draw their own.
    ViewPtr navigationBar();

    bool isTransitioning() const { return pending_ != nullptr; }

protected:
    std::vector<ViewControllerPtr> childrenForAppearanceForwarding() const override;

private:
    struct Transition;

    void replaceStack(std::vector<ViewControllerPtr> controllers, bool animated);
    void finishTransition();
    Rect contentFrame() const;
    void layoutContent();

    ViewControllerPtr pendingRoot_;
    std::vector<ViewControllerPtr> stack_;
    ViewPtr navigationBar_;
    bool navigationBarHidden_ = false;
    std::unique_ptr<Transition> pending_;
};

}  // namespace ui
