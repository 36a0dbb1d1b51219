#include "frame/SwipeNavigationController.hpp"

#include <algorithm>

#include "frame/BackButtonPage.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Transform.hpp"
#include "platform/ui/Window.hpp"

namespace {

// The page below sits at 95% of its size and 40% darker while covered; both ease out over the
// first 320 points of the drag.
constexpr double kCoveredScale = 0.95;
constexpr double kCoveredDarkening = 0.4;

// Whether a click at view's middle would reach it: nothing lies over it there. A view whose
// middle is off every window (a bar slid out of view) has nothing over it.
bool reachable(const ui::View& view) {
    if (!view.window()) return false;
    if (view.isHidden() || view.alpha() <= 0) return false;
    for (ui::ViewPtr v = view.superview(); v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0) return false;
    }
    const ui::Point middle = view.convertPointTo(
        ui::Point{view.bounds().width() / 2, view.bounds().height() / 2}, nullptr);
    std::vector<std::shared_ptr<ui::Window>> windows = ui::Window::windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        ui::ViewPtr hit = (*it)->hitTest((*it)->convertPointFrom(middle, nullptr), nullptr);
        if (hit) return hit->isDescendantOf(view);
    }
    return true;
}

}  // namespace

SwipeNavigationController::SwipeNavigationController(ui::ViewControllerPtr root)
    : ui::NavigationController(std::move(root)) {}

SwipeNavigationController::~SwipeNavigationController() {
    // The background lives in the window, beside the controller's view; it leaves with us.
    if (backgroundView_) backgroundView_->removeFromSuperview();
}

void SwipeNavigationController::init() {
    ui::NavigationController::init();
    screenShotsList_.reserve(2);
    screenShotDepths_.reserve(2);
}

void SwipeNavigationController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    setNavigationBarHidden(true);
    panGesture_ = std::make_shared<ui::PanGestureRecognizer>();
    auto self = core::sharedFrom(this);
    if (self) panGesture_->addTarget(self, &SwipeNavigationController::handlePanGesture);
    view()->addGestureRecognizer(panGesture_);
    isMoving_ = false;
}

void SwipeNavigationController::handlePanGesture(ui::PanGestureRecognizer& recognizer) {
    if (viewControllers().size() < 2) return;
    // Window coordinates, which do not move with the page being dragged.
    ui::Point location = recognizer.locationInView(nullptr);
    using State = ui::GestureRecognizer::State;
    switch (recognizer.state()) {
        case State::Ended: {
            if (!isMoving_) return;
            isMoving_ = false;
            double dx = location.x - startTouch_.x;
            if (dx > kBackThreshold) {
                slideOutTopPage();
            } else {
                settleBack();
            }
            return;
        }
        case State::Cancelled:
            // The platform took the touch away: the page goes back where it was rather than
            // staying wherever the finger left it.
            if (!isMoving_) return;
            isMoving_ = false;
            settleBack();
            return;
        case State::Began:
            startTouch_ = location;
            isMoving_ = true;
            checkBackgroudViewExist();
            addLastScreenShotView();
            break;
        default:
            break;
    }
    if (isMoving_) moveViewWithX(location.x - startTouch_.x);
}

void SwipeNavigationController::moveViewWithX(double x) {
    auto root = view();
    double width = root->bounds().width();
    x = std::min(x, width);
    x = std::max(x, 0.0);
    ui::Rect frame = root->frame();
    frame.origin.x = x;
    root->setFrame(frame);
    double scale = x / 6400 + kCoveredScale;
    if (lastScreenShotView_) lastScreenShotView_->setTransform(ui::Transform::scale(scale, scale));
    if (blackMask_) blackMask_->setAlpha(kCoveredDarkening - x / 800);
}

void SwipeNavigationController::checkBackgroudViewExist() {
    auto root = view();
    if (!backgroundView_) {
        backgroundView_ = ui::create<ui::View>(root->frame());
        backgroundView_->setBackgroundColor(ui::Color::black());
        blackMask_ = ui::create<ui::View>(root->frame());
        blackMask_->setBackgroundColor(ui::Color::black());
        backgroundView_->addSubview(blackMask_);
    }
    // Directly below our view in its window; also when the view reached a window only later.
    if (auto window = root->superview(); window && backgroundView_->superview() != window) {
        window->insertSubviewBelow(backgroundView_, root);
    }
    backgroundView_->setHidden(false);
}

void SwipeNavigationController::addLastScreenShotView() {
    if (lastScreenShotView_) lastScreenShotView_->removeFromSuperview();
    ui::ImagePtr image = screenShotsList_.empty() ? nullptr : screenShotsList_.back();
    lastScreenShotView_ = ui::create<ui::ImageView>(image);
    if (!backgroundView_) return;
    lastScreenShotView_->setFrame(backgroundView_->bounds());
    backgroundView_->insertSubviewBelow(lastScreenShotView_, blackMask_);
}

ui::ImagePtr SwipeNavigationController::ViewRenderImage() {
    auto root = view();
    // Views are opaque unless they say otherwise: what the page leaves undrawn comes out black.
    return ui::Renderer::renderImage(*root, 0, /*opaque=*/true);
}

void SwipeNavigationController::pushViewController(const ui::ViewControllerPtr& screen,
                                                   bool animated) {
    const auto& stack = viewControllers();
    // An empty controller has no page to snapshot, and a screen already on the stack (or none)
    // is refused by the base class: neither may leave a snapshot behind.
    if (!animated || stack.empty() || !screen ||
        std::find(stack.begin(), stack.end(), screen) != stack.end()) {
        ui::NavigationController::pushViewController(screen, false);
        return;
    }
    appendScreenShot(ViewRenderImage());
    checkBackgroudViewExist();
    addLastScreenShotView();
    blackMask_->setAlpha(0);

    auto root = view();
    auto page = screen->view();
    page->setFrame(root->bounds());
    root->addSubview(page);
    ui::Rect frame = root->frame();
    frame.origin.x = root->bounds().width();
    root->setFrame(frame);

    ui::Animation::animate(
        kSlideDuration,
        core::bindWeak(this, [](SwipeNavigationController& self) { self.moveViewWithX(0); }),
        core::bindWeak(this, [screen](SwipeNavigationController& self) {
            self.ui::NavigationController::pushViewController(screen, false);
        }));
}

ui::ViewControllerPtr SwipeNavigationController::gesturePopViewControllerAnimated(bool animated) {
    auto popped = ui::NavigationController::popViewController(animated);
    dropStaleScreenShots();
    return popped;
}

ui::ViewControllerPtr SwipeNavigationController::popViewControllerAnimated(bool animated) {
    if (!animated) return gesturePopViewControllerAnimated(false);
    // Sliding the root page away would only bring it back: there is nothing to go back to.
    if (viewControllers().size() < 2) return nullptr;
    // A second back tap during the slide lets the slide run on; it takes no further page.
    if (!leaving_.expired()) return leaving_.lock();
    // Where a drag starts: the page at x = 0 over the covered snapshot.
    checkBackgroudViewExist();
    addLastScreenShotView();
    moveViewWithX(0);
    return slideOutTopPage();
}

ui::ViewControllerPtr SwipeNavigationController::slideOutTopPage() {
    auto top = topViewController();
    leaving_ = top;
    double width = view()->bounds().width();
    ui::Animation::animate(
        kSlideDuration,
        core::bindWeak(this,
                       [width](SwipeNavigationController& self) { self.moveViewWithX(width); }),
        core::bindWeak(this, [top](SwipeNavigationController& self) {
            self.leaving_.reset();
            // The stack may have changed meanwhile; only the page that slid out leaves.
            if (self.topViewController() == top) self.gesturePopViewControllerAnimated(false);
            auto root = self.view();
            ui::Rect frame = root->frame();
            frame.origin.x = 0;
            root->setFrame(frame);
            if (self.backgroundView_) self.backgroundView_->setHidden(true);
        }));
    return top;
}

std::vector<ui::ViewControllerPtr> SwipeNavigationController::popToViewController(
    const ui::ViewControllerPtr& vc, bool animated) {
    auto popped = ui::NavigationController::popToViewController(vc, animated);
    dropStaleScreenShots();
    return popped;
}

void SwipeNavigationController::setViewControllers(std::vector<ui::ViewControllerPtr> controllers,
                                                   bool animated) {
    ui::NavigationController::setViewControllers(std::move(controllers), animated);
    dropStaleScreenShots();
}

bool SwipeNavigationController::pressTopPageBackButton() {
    auto* page = dynamic_cast<BackButtonPage*>(topViewController().get());
    std::shared_ptr<ui::Button> button = page ? page->backButton() : nullptr;
    if (!button || !button->isEnabled() || !reachable(*button)) return false;
    button->sendActionsForControlEvents(ui::Control::TouchUpInside);
    return true;
}

void SwipeNavigationController::appendScreenShot(ui::ImagePtr image) {
    screenShotsList_.push_back(std::move(image));
    screenShotDepths_.push_back(viewControllers().size());
}

void SwipeNavigationController::dropStaleScreenShots() {
    std::size_t depth = viewControllers().size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < screenShotsList_.size(); ++i) {
        if (screenShotDepths_[i] >= depth) continue;
        screenShotsList_[kept] = std::move(screenShotsList_[i]);
        screenShotDepths_[kept] = screenShotDepths_[i];
        ++kept;
    }
    screenShotsList_.resize(kept);
    screenShotDepths_.resize(kept);
}

void SwipeNavigationController::settleBack() {
    ui::Animation::animate(
        kSlideDuration,
        core::bindWeak(this, [](SwipeNavigationController& self) { self.moveViewWithX(0); }),
        core::bindWeak(this, [](SwipeNavigationController& self) {
            if (self.backgroundView_) self.backgroundView_->setHidden(true);
        }));
}
