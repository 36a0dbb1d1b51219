/*
 * Holds a list of child screens and shows exactly one of them in its root view, under a tab bar
 * that is created lazily. setViewControllers cleans and diffs the new list and runs the child
 * containment calls around a single select(). select() is the one place that swaps content views
 * and sends appearance transitions. rememberedIndex_ carries the last selected position across
 * list changes. contentFrame() sizes the content from the root view, or from the screen before the
 * view exists, minus the bar unless the bar is hidden.
 */
#include "platform/ui/TabBarController.hpp"

#include <algorithm>

#include "platform/ui/Device.hpp"

namespace ui {

namespace {
bool contains(const std::vector<ViewControllerPtr>& list, const ViewControllerPtr& vc) {
    return std::find(list.begin(), list.end(), vc) != list.end();
}
}  // namespace

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

void TabBarController::loadView() {
    auto size = Device::current().screenSize;
    // The root view is screen-sized. The tab bar goes in first so that the content can be inserted
    // beneath it.
    setView(create<View>(Rect{0, 0, size.width, size.height}));
    auto root = viewIfLoaded();
    root->addSubview(tabBar());
    if (selected_) {
        auto content = selected_->view();
        content->setFrame(contentFrame());
        content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        root->insertSubviewBelow(content, tabBar_);
    }
}

void TabBarController::setViewControllers(std::vector<ViewControllerPtr> controllers) {
    // A strong reference keeps the controller alive through the child callbacks below, and it is
    // also the parent handed to didMoveToParentViewController.
    auto keepAlive = core::sharedFrom(this);
    std::vector<ViewControllerPtr> clean;
    for (auto& vc : controllers) {
        // Null entries, the controller itself and repeated entries are dropped; the first
        // occurrence keeps its place.
        if (vc && vc.get() != this && !contains(clean, vc)) clean.push_back(std::move(vc));
    }
    std::vector<ViewControllerPtr> removed;
    for (const auto& vc : controllers_) {
        if (!contains(clean, vc)) removed.push_back(vc);
    }
    std::vector<ViewControllerPtr> added;
    for (const auto& vc : clean) {
        if (!contains(controllers_, vc)) added.push_back(vc);
    }
    // Removed children hear willMove before the selection changes and leave the parent only after
    // it, so a removed selected screen still gets its disappearance calls as a child.
    for (const auto& vc : removed) vc->willMoveToParentViewController(nullptr);
    // Added children are adopted before select(), so a new selection is already a child when it
    // appears.
    for (const auto& vc : added) addChildViewController(vc);
    controllers_ = std::move(clean);

    ViewControllerPtr next;
    if (selected_ && contains(controllers_, selected_)) {
        next = selected_;
    } else if (rememberedIndex_ < controllers_.size()) {
        next = controllers_[rememberedIndex_];
    } else if (!controllers_.empty()) {
        next = controllers_.front();
    }
    select(next);

    for (const auto& vc : removed) vc->removeFromParentViewController();
    for (const auto& vc : added) vc->didMoveToParentViewController(keepAlive);
}

std::size_t TabBarController::selectedIndex() const {
    auto it = std::find(controllers_.begin(), controllers_.end(), selected_);
    // Both nothing selected and a selection missing from the list report kNoSelection.
    if (!selected_ || it == controllers_.end()) return kNoSelection;
    return static_cast<std::size_t>(it - controllers_.begin());
}

void TabBarController::setSelectedIndex(std::size_t index) {
    if (index >= controllers_.size()) return;
    select(controllers_[index]);
}

void TabBarController::setSelectedViewController(const ViewControllerPtr& vc) {
    if (!vc || !contains(controllers_, vc)) return;
    select(vc);
}

void TabBarController::select(const ViewControllerPtr& vc) {
    // The index is remembered before the equality test, so reselecting the current screen still
    // records its position. A null selection leaves the old index for the next list.
    if (vc)
        rememberedIndex_ = static_cast<std::size_t>(
            std::find(controllers_.begin(), controllers_.end(), vc) - controllers_.begin());
    if (vc == selected_) return;
    auto keepAlive = core::sharedFrom(this);
    auto old = selected_;
    selected_ = vc;
    // On-screen state is read before any view moves, so the appearance calls match what the user
    // saw.
    bool visible = isOnScreen();
    // The new view is loaded before beginAppearanceTransition, so the screen's view exists when
    // its will-appear runs.
    if (vc && isViewLoaded()) vc->view();
    if (visible) {
        if (old) old->beginAppearanceTransition(false, false);
        if (vc) vc->beginAppearanceTransition(true, false);
    }
    if (isViewLoaded()) {
        if (old) {
            // The old view is removed only while it is still the root view's child; a view moved
            // elsewhere is left alone.
            if (auto view = old->viewIfLoaded(); view && view->superview() == viewIfLoaded()) {
                view->removeFromSuperview();
            }
        }
        if (vc) {
            auto content = vc->view();
            content->setFrame(contentFrame());
            content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
            viewIfLoaded()->insertSubviewBelow(content, tabBar());
        }
    }
    if (visible) {
        if (old) old->endAppearanceTransition();
        if (vc) vc->endAppearanceTransition();
    }
}

ViewPtr TabBarController::tabBar() {
    // The bar is created on first use at the bottom of the screen. FlexibleTopMargin keeps it on
    // the bottom edge when the root view resizes, and it takes the stored hidden flag.
    if (!tabBar_) {
        auto size = Device::current().screenSize;
        tabBar_ = create<View>(Rect{0, size.height - kTabBarHeight, size.width, kTabBarHeight});
        tabBar_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
        tabBar_->setHidden(tabBarHidden_);
    }
    return tabBar_;
}

void TabBarController::setTabBarHidden(bool hidden) {
    tabBarHidden_ = hidden;
    tabBar()->setHidden(hidden);
    // Only a content view currently inside this controller's view is resized, to take or give back
    // the bar's height.
    if (selected_) {
        if (auto view = selected_->viewIfLoaded();
            view && isViewLoaded() && view->superview() == viewIfLoaded()) {
            view->setFrame(contentFrame());
        }
    }
}

Rect TabBarController::contentFrame() const {
    auto view = viewIfLoaded();
    // For example, a 320 by 568 root view gives content 320 by 519 with the bar shown, and the
    // full size with it hidden.
    Size size = view ? view->bounds().size : Device::current().screenSize;
    if (tabBarHidden_) return Rect{0, 0, size.width, size.height};
    return Rect{0, 0, size.width, size.height - kTabBarHeight};
}

std::vector<ViewControllerPtr> TabBarController::childrenForAppearanceForwarding() const {
    // Only the selected screen receives the appearance calls the controller forwards.
    if (selected_) return {selected_};
    return {};
}

}  // namespace ui
