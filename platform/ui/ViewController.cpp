/*
 * Implements the controller's lazy root view, child containment, paired appearance calls and modal
 * presentation. view() builds the root view once; addChildViewController and
 * removeFromParentViewController keep the strong children_ list and the weak parent_ link in step.
 * beginAppearanceTransition records in forwarded_ which children it passed the call to, so
 * endAppearanceTransition reaches exactly those. Presenting and dismissing always act on the top
 * of the parent chain: they add the presented view to the window or remove it, send the begin
 * calls, animate, and send the end calls in the completion.
 */
#include "platform/ui/ViewController.hpp"

#include <algorithm>

#include "platform/ui/Animation.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {
// The platform's cover-vertical slide takes about this long.
constexpr double kPresentationDuration = 0.3;
}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // The view may outlive its controller in a tree; it must not point back at a dead one.
    if (view_) view_->setViewDelegate({});
}

ViewPtr ViewController::view() {
    // Runs only while no root view exists, so viewDidLoad fires once; if an overriding loadView
    // sets no view, a screen-sized plain view is used instead.
    if (!view_) {
        loadView();
        if (!view_)
            setView(create<View>(Rect{0, 0, Device::current().screenSize.width,
                                      Device::current().screenSize.height}));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(ViewPtr view) {
    if (view_ == view) return;
    // The old root view may live on in a tree, so its link back to this controller is cleared.
    if (view_) view_->setViewDelegate({});
    view_ = std::move(view);
    if (view_) view_->setViewDelegate(weak_from_this());
}

void ViewController::loadView() {
    auto size = Device::current().screenSize;
    setView(create<View>(Rect{0, 0, size.width, size.height}));
}

void ViewController::addChildViewController(const ViewControllerPtr& child) {
    // Refuses null, this controller itself and a child already held here.
    if (!child || child.get() == this || child->parent().get() == this) return;
    // A controller cannot contain one of its own ancestors.
    for (auto p = parent(); p; p = p->parent()) {
        if (p == child) return;
    }
    // The child leaves its old parent through the usual pair: willMove(nullptr) here,
    // didMove(nullptr) inside removeFromParentViewController.
    if (child->parent()) {
        child->willMoveToParentViewController(nullptr);
        child->removeFromParentViewController();
    }
    auto self = core::sharedFrom(this);
    child->willMoveToParentViewController(self);
    children_.push_back(child);
    child->parent_ = self;
}

void ViewController::removeFromParentViewController() {
    auto p = parent();
    if (!p) return;
    // Erasing from the parent's list may drop the last owning reference to this controller;
    // keepAlive holds it until the method returns.
    auto keepAlive = core::sharedFrom(this);
    std::erase_if(p->children_, [this](const ViewControllerPtr& c) { return c.get() == this; });
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parent(); p; p = p->parent()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parent(); p; p = p->parent()) {
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
    }
    return nullptr;
}

std::vector<ViewControllerPtr> ViewController::childrenForAppearanceForwarding() const {
    std::vector<ViewControllerPtr> out;
    if (!view_) return out;
    for (const auto& child : children_) {
        // Children whose views are not loaded, or sit outside this view, get no appearance calls.
        if (child->view_ && child->view_->isDescendantOf(*view_)) out.push_back(child);
    }
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // An override of viewWillAppear or viewWillDisappear may drop the last owner of this
    // controller.
    auto keepAlive = core::sharedFrom(this);
    if (appearing) {
        if (isOnScreen()) return;
        appearState_ = AppearState::Appearing;
        // Loads the view before viewWillAppear, so that call never sees an unloaded view.
        view();
        appearAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (!isOnScreen()) return;
        appearState_ = AppearState::Disappearing;
        appearAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Remembers, weakly, the children given the begin call, so the end call reaches them even if
    // children_ changes in between.
    forwarded_.clear();
    for (const auto& child : childrenForAppearanceForwarding()) {
        forwarded_.push_back(child);
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    auto keepAlive = core::sharedFrom(this);
    if (appearState_ == AppearState::Appearing) {
        appearState_ = AppearState::Appeared;
        viewDidAppear(appearAnimated_);
    } else if (appearState_ == AppearState::Disappearing) {
        appearState_ = AppearState::Disappeared;
        viewDidDisappear(appearAnimated_);
    } else {
        return;
    }
    // Moved out before the loop, so a call back into this controller from a child cannot change
    // the list being walked; clear() leaves the moved-from vector empty.
    auto forwarded = std::move(forwarded_);
    forwarded_.clear();
    for (const auto& weak : forwarded) {
        if (auto child = weak.lock()) child->endAppearanceTransition();
    }
}

ViewControllerPtr ViewController::topAncestor() {
    auto top = core::sharedFrom(this);
    while (top && top->parent()) top = top->parent();
    return top;
}

void ViewController::presentViewController(const ViewControllerPtr& vc, bool animated,
                                           std::function<void()> completion) {
    auto presenter = topAncestor();
    if (!presenter || !vc || vc == presenter || presenter->presented_ || vc->presenting_.lock() ||
        vc->parent()) {
        return;
    }
    auto window = presenter->view_ ? presenter->view_->window() : nullptr;
    if (!window) return;

    presenter->presented_ = vc;
    vc->presenting_ = presenter;
    auto view = vc->view();
    Rect full = window->bounds();
    // Covers the window and follows its size through the autoresizing mask.
    view->setFrame(full);
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    window->addSubview(view);

    // If the presenter is not on screen, neither controller gets appearance calls.
    bool visible = presenter->isOnScreen();
    if (visible) {
        presenter->beginAppearanceTransition(false, animated);
        vc->beginAppearanceTransition(true, animated);
    }
    // Captures both controllers strongly, keeping them alive until the animation ends.
    auto finish = [presenter, vc, visible, completion = std::move(completion)] {
        if (visible) {
            presenter->endAppearanceTransition();
            vc->endAppearanceTransition();
        }
        if (completion) completion();
    };
    if (!animated) {
        finish();
        return;
    }
    // Starts one window height lower: for a 320×568 window, origin y 568, animated to 0.
    view->setFrame(full.offsetBy(0, full.height()));
    Animation::animate(
        kPresentationDuration, [view, full] { view->setFrame(full); },
        [finish](bool) { finish(); });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    auto top = topAncestor();
    if (!top) return;
    ViewControllerPtr presenter;
    ViewControllerPtr presented;
    // Prefers what the top ancestor presents; otherwise the top ancestor itself is dismissed from
    // its presenter.
    if (top->presented_) {
        presenter = top;
        presented = top->presented_;
    } else if (auto p = top->presenting_.lock()) {
        presenter = p;
        presented = top;
    } else {
        return;
    }
    // A dismissal already under way, such as one still animating, is not started twice.
    if (presented->dismissing_) return;
    // A presentation stacked on top goes first, at once and without completion.
    if (presented->presented_) presented->dismissViewController(false);
    presented->dismissing_ = true;

    bool visible = presented->isOnScreen();
    if (visible) {
        presented->beginAppearanceTransition(false, animated);
        presenter->beginAppearanceTransition(true, animated);
    }
    auto finish = [presenter, presented, visible, completion = std::move(completion)] {
        if (auto view = presented->viewIfLoaded()) view->removeFromSuperview();
        // Cleared only if the presenter still points at this presentation.
        if (presenter->presented_ == presented) presenter->presented_.reset();
        presented->presenting_.reset();
        presented->dismissing_ = false;
        if (visible) {
            presented->endAppearanceTransition();
            presenter->endAppearanceTransition();
        }
        if (completion) completion();
    };
    auto view = presented->viewIfLoaded();
    // With no loaded view there is nothing to slide, so it finishes at once.
    if (!animated || !view) {
        finish();
        return;
    }
    // Slides down by the view's own height from where it stands.
    Rect frame = view->frame();
    Animation::animate(
        kPresentationDuration, [view, frame] { view->setFrame(frame.offsetBy(0, frame.height())); },
        [finish](bool) { finish(); });
}

}  // namespace ui
