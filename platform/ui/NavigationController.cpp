/*
 * Keeps a stack of child screens, and every change to it goes through replaceStack. replaceStack
 * records what changes in a Transition, updates stack_ at once and keeps the Transition in
 * pending_. Then it either finishes the change immediately or slides the views and finishes when
 * the animation completes. finishTransition settles the views and sends the closing appearance and
 * parent callbacks. At most one transition is pending, and a new change first finishes the old
 * one.
 */
#include "platform/ui/NavigationController.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/ui/Animation.hpp"
#include "platform/ui/Device.hpp"

namespace ui {

namespace {

bool contains(const std::vector<ViewControllerPtr>& list, const ViewControllerPtr& vc) {
    return std::find(list.begin(), list.end(), vc) != list.end();
}

// The counter is shared by every controller and starts at 1. Each stack change gets a fresh id, so
// an animation completion can tell whether the transition it belongs to is still the pending one.
std::uint64_t nextTransitionId() {
    static std::uint64_t next = 0;
    return ++next;
}

// How far the screen underneath moves while another slides over it, as a share of the width.
constexpr double kUnderlapShift = 0.3;

}  // namespace

// One stack change, from replaceStack until finishTransition. removed holds entries of the old
// stack missing from the new one, and added holds the reverse. visible records whether the
// controller was on screen when the change began, which decides whether appearance callbacks are
// sent.
struct NavigationController::Transition {
    std::uint64_t id = 0;
    ViewControllerPtr from;
    ViewControllerPtr to;
    std::vector<ViewControllerPtr> removed;
    std::vector<ViewControllerPtr> added;
    bool visible = false;
};

// The root is only stored here; init() installs it through replaceStack.
NavigationController::NavigationController(ViewControllerPtr root)
    : pendingRoot_(std::move(root)) {}

NavigationController::~NavigationController() = default;

void NavigationController::init() {
    ViewController::init();
    // Moving pendingRoot_ out leaves it empty, so a second init() installs nothing. The root goes
    // in without animation.
    if (auto root = std::move(pendingRoot_)) replaceStack({root}, false);
}

// The bar is added first so that the top screen's view can be inserted below it, keeping the bar
// drawn above the content.
void NavigationController::loadView() {
    auto size = Device::current().screenSize;
    setView(create<View>(Rect{0, 0, size.width, size.height}));
    auto root = viewIfLoaded();
    root->addSubview(navigationBar());
    if (auto top = topViewController()) {
        auto content = top->view();
        content->setFrame(contentFrame());
        content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        root->insertSubviewBelow(content, navigationBar_);
    }
}

ViewControllerPtr NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

ViewControllerPtr NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

// Copies the stack, appends vc and lets replaceStack work out that vc is added and the old top
// leaves.
void NavigationController::pushViewController(const ViewControllerPtr& vc, bool animated) {
    if (!vc || contains(stack_, vc)) return;
    auto controllers = stack_;
    controllers.push_back(vc);
    replaceStack(std::move(controllers), animated);
}

ViewControllerPtr NavigationController::popViewController(bool animated) {
    // The root is never popped: with fewer than two screens nothing changes.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    auto controllers = stack_;
    controllers.pop_back();
    replaceStack(std::move(controllers), animated);
    return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(
    const ViewControllerPtr& vc, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), vc);
    // it + 1 == end means vc is already the top. For stack [A, B, C] and vc A, the screens popped
    // are [B, C] and the stack becomes [A].
    if (!vc || it == stack_.end() || it + 1 == stack_.end()) return {};
    std::vector<ViewControllerPtr> popped(it + 1, stack_.end());
    replaceStack(std::vector<ViewControllerPtr>(stack_.begin(), it + 1), animated);
    return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    // With only the root on the stack, popToViewController sees it as the top and returns empty.
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<ViewControllerPtr> controllers,
                                              bool animated) {
    replaceStack(std::move(controllers), animated);
}

void NavigationController::replaceStack(std::vector<ViewControllerPtr> controllers, bool animated) {
    // A change during a slide first completes that slide, so the new change starts from settled
    // views and a single pending transition.
    if (pending_) finishTransition();
    auto keepAlive = core::sharedFrom(this);

    // Drops null entries, this controller and repeats, keeping each screen's first place. For
    // example, [A, null, B, A] becomes [A, B].
    std::vector<ViewControllerPtr> clean;
    for (auto& vc : controllers) {
        if (vc && vc.get() != this && !contains(clean, vc)) clean.push_back(std::move(vc));
    }
    auto transition = std::make_unique<Transition>();
    transition->id = nextTransitionId();
    transition->from = topViewController();
    for (const auto& vc : stack_) {
        if (!contains(clean, vc)) transition->removed.push_back(vc);
    }
    for (const auto& vc : clean) {
        if (!contains(stack_, vc)) transition->added.push_back(vc);
    }
    // New children are attached and leaving ones warned before stack_ changes; their did-callbacks
    // wait for finishTransition.
    for (const auto& vc : transition->added) addChildViewController(vc);
    for (const auto& vc : transition->removed) vc->willMoveToParentViewController(nullptr);
    // Computed against the old stack, so it must come before stack_ is replaced. For old [A, B],
    // new [A, C] is a push (C is new) and new [A] is a pop (A was there). An empty new stack is
    // never a push.
    bool isPush = !clean.empty() && !contains(stack_, clean.back());
    stack_ = std::move(clean);
    transition->to = topViewController();
    transition->visible = isOnScreen();

    auto from = transition->from;
    auto to = transition->to;
    pending_ = std::move(transition);
    // With no view loaded, or the same top before and after, there are no views to move.
    // finishTransition then sends only the parent callbacks, because it skips appearance when from
    // == to.
    if (!isViewLoaded() || from == to) {
        finishTransition();
        return;
    }

    auto root = viewIfLoaded();
    Rect frame = contentFrame();
    ViewPtr toView;
    if (to) {
        toView = to->view();
        toView->setFrame(frame);
        toView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // The arriving view always sits below the bar, at the content frame, before any slide
        // begins.
        root->insertSubviewBelow(toView, navigationBar());
    }
    if (pending_->visible) {
        if (from) from->beginAppearanceTransition(false, animated);
        if (to) to->beginAppearanceTransition(true, animated);
    }
    auto fromView = from ? from->viewIfLoaded() : nullptr;
    // Without animation, or when the leaving screen never loaded its view, the change completes at
    // once. finishTransition removes the old view and ends the appearance transitions.
    if (!animated || !fromView || !toView) {
        finishTransition();
        return;
    }

    // For a width of 320, a push starts the new view at +320 and ends the old one at -96 (0.3 ×
    // 320). A pop puts the new view under the old one, starting at -96, while the old one slides
    // to +320.
    double width = root->bounds().width();
    if (isPush) {
        toView->setFrame(frame.offsetBy(width, 0));
    } else {
        root->insertSubviewBelow(toView, fromView);
        toView->setFrame(frame.offsetBy(-width * kUnderlapShift, 0));
    }
    auto id = pending_->id;
    Animation::animate(
        kTransitionDuration,
        [=] {
            toView->setFrame(frame);
            fromView->setFrame(isPush ? frame.offsetBy(-width * kUnderlapShift, 0)
                                      : frame.offsetBy(width, 0));
        },
        core::bindWeak(this, [id](NavigationController& self) {
            if (self.pending_ && self.pending_->id == id) self.finishTransition();
        }));
}

void NavigationController::finishTransition() {
    // Taking pending_ out first means a re-entrant call during the callbacks below finds nothing
    // pending and returns.
    auto transition = std::move(pending_);
    if (!transition) return;
    auto keepAlive = core::sharedFrom(this);
    const auto& from = transition->from;
    const auto& to = transition->to;
    if (isViewLoaded()) {
        Rect frame = contentFrame();
        if (from && from != to) {
            if (auto view = from->viewIfLoaded()) {
                Animation::removeAll(*view);
                // The leaving view is detached only if it is still a direct subview of this
                // controller's view. Its frame is reset so that it returns to the content frame
                // when shown again.
                if (view->superview() == viewIfLoaded()) view->removeFromSuperview();
                view->setFrame(frame);
            }
        }
        if (to) {
            if (auto view = to->viewIfLoaded()) {
                Animation::removeAll(*view);
                view->setFrame(frame);
            }
        }
    }
    // End calls pair with the begin calls in replaceStack: both need visible and a changed top.
    if (transition->visible && from != to) {
        if (from) from->endAppearanceTransition();
        if (to) to->endAppearanceTransition();
    }
    // Parent callbacks come last, after the views and appearance have settled. Added screens
    // receive this controller as their parent.
    for (const auto& vc : transition->removed) vc->removeFromParentViewController();
    for (const auto& vc : transition->added) vc->didMoveToParentViewController(keepAlive);
}

void NavigationController::setNavigationBarHidden(bool hidden) {
    navigationBarHidden_ = hidden;
    navigationBar()->setHidden(hidden);
    // Re-frames the top screen for the bar's new state; during a transition, finishTransition does
    // this instead.
    layoutContent();
}

ViewPtr NavigationController::navigationBar() {
    // The bar is created on first use, at screen width and kNavigationBarHeight tall, carrying any
    // hidden state set before it existed.
    if (!navigationBar_) {
        auto size = Device::current().screenSize;
        navigationBar_ = create<View>(Rect{0, 0, size.width, kNavigationBarHeight});
        navigationBar_->setAutoresizingMask(FlexibleWidth | FlexibleBottomMargin);
        navigationBar_->setHidden(navigationBarHidden_);
    }
    return navigationBar_;
}

Rect NavigationController::contentFrame() const {
    auto view = viewIfLoaded();
    // Before the view loads, the screen size stands in. On a 320×480 screen with the bar shown,
    // the result is {0, 44, 320, 436}.
    Size size = view ? view->bounds().size : Device::current().screenSize;
    if (navigationBarHidden_) return Rect{0, 0, size.width, size.height};
    return Rect{0, kNavigationBarHeight, size.width, size.height - kNavigationBarHeight};
}

void NavigationController::layoutContent() {
    // Skipped mid-transition so as not to move views that finishTransition will place.
    if (!isViewLoaded() || pending_) return;
    if (auto top = topViewController()) {
        if (auto view = top->viewIfLoaded()) view->setFrame(contentFrame());
    }
}

std::vector<ViewControllerPtr> NavigationController::childrenForAppearanceForwarding() const {
    // Only the top screen receives forwarded appearance callbacks; the screens beneath are off
    // screen.
    if (auto top = topViewController()) return {top};
    return {};
}

}  // namespace ui
