#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class NavigationController;
class TabBarController;
class ViewController;

using ViewControllerPtr = std::shared_ptr<ViewController>;

// Where a controller stands in its appearance cycle.
enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };

// Edges under which a controller's view may extend (bars, status bar).
enum RectEdge : unsigned {
    RectEdgeNone = 0,
    RectEdgeTop = 1 << 0,
    RectEdgeLeft = 1 << 1,
    RectEdgeBottom = 1 << 2,
    RectEdgeRight = 1 << 3,
    RectEdgeAll = 0xF,
};

// Manages one screen: owns its root view, made lazily on first access, and receives the
// appearance calls of the containers that show it. Containment follows the platform: a parent
// owns its children, a child knows its parent weakly; a presenting controller owns what it
// presents, the presented one knows its presenter weakly.
//
// Appearance calls come in pairs (will, then did) and never twice in a row for the same side: a
// controller that has appeared gets no second viewWillAppear until it has disappeared. A parent
// passes its own calls on to the children that are on screen with it (see
// childrenForAppearanceForwarding); the calls are delivered by beginAppearanceTransition and
// endAppearanceTransition, not by viewWillAppear and friends, so overriding those without
// calling the base class does not cut the children off.
class ViewController : public core::Object {
public:
    ViewController();
    ~ViewController() override;

    virtual void init() {}

    // --- View ---
    // The root view; the first access runs loadView() and then viewDidLoad().
    ViewPtr view();
    ViewPtr viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    // Replaces the root view without running viewDidLoad.
    void setView(ViewPtr view);

    // Makes the root view; the default is a plain view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void didReceiveMemoryWarning() {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Stored for the screens that set them; the layer itself never insets anything by itself.
    unsigned edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(unsigned edges) { edgesForExtendedLayout_ = edges; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsScrollViewInsets_ = on; }

    // --- Containment ---
    ViewControllerPtr parent() const { return parent_.lock(); }
    const std::vector<ViewControllerPtr>& children() const { return children_; }
    // Calls child->willMoveToParentViewController(this) and takes the child from any earlier
    // parent; the caller adds the child's view and then calls child->didMoveToParentViewController.
    void addChildViewController(const ViewControllerPtr& child);
    // Makes room for count children in all, for a container that knows how many it will get.
    void reserveChildViewControllers(std::size_t count) { children_.reserve(count); }
    // Calls didMoveToParentViewController(nullptr) once the child is gone; the caller calls
    // willMoveToParentViewController(nullptr) first and removes the view.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const ViewControllerPtr& parent) { (void)parent; }
    virtual void didMoveToParentViewController(const ViewControllerPtr& parent) { (void)parent; }

    // The nearest navigation or tab-bar controller among this controller's ancestors.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // --- Appearance ---
    AppearState appearState() const { return appearState_; }
    // Appeared or on its way there.
    bool isOnScreen() const {
        return appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing;
    }
    // Sends viewWillAppear / viewWillDisappear (unless already on that side) and passes the call
    // on to the children on screen; endAppearanceTransition sends the matching did-call.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // --- Modal presentation ---
    // Covers the window with vc's view (sliding up from the bottom when animated); the controller
    // at the top of this one's parent chain becomes the presenter and disappears while vc is
    // shown. Refused (completion not run) when that presenter already presents something, when
    // vc is already presented or contained, or when the presenter's view is in no window.
    void presentViewController(const ViewControllerPtr& vc, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller (or its top ancestor) presents, or else the presentation
    // it is part of; anything presented on top of that goes first, without animation.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewControllerPtr presentedViewController() const { return presented_; }
    ViewControllerPtr presentingViewController() const { return presenting_.lock(); }

protected:
    // The children that follow this controller's appearance calls: by default those whose views
    // are loaded and inside this controller's view. Containers narrow it to what they show.
    virtual std::vector<ViewControllerPtr> childrenForAppearanceForwarding() const;

private:
    ViewControllerPtr topAncestor();

    ViewPtr view_;
    std::string title_;
    unsigned edgesForExtendedLayout_ = RectEdgeAll;
    bool adjustsScrollViewInsets_ = true;
    std::weak_ptr<ViewController> parent_;
    std::vector<ViewControllerPtr> children_;
    AppearState appearState_ = AppearState::Disappeared;
    bool appearAnimated_ = false;
    std::vector<std::weak_ptr<ViewController>> forwarded_;
    ViewControllerPtr presented_;
    std::weak_ptr<ViewController> presenting_;
    bool dismissing_ = false;
};

}  // namespace ui
