/*
 * Drives the refresh engine. Observations on the scroll view's content size, offset and dragging
 * feed contentSizeDidChange, contentOffsetDidChange and draggingDidChange, which keep the header
 * and footer framed and decide from the offset when an end engages. Engaging sets
 * refreshingDirection_, writes the held-open inset, and tells the view and then the delegate.
 * finishRefreshingDirection clears that state at once and eases the inset to zero with a repeating
 * timer. Header and footer views come only from the class table below, and every call to them goes
 * through tell, so a view that is not a RefreshViewDelegate is skipped.
 */
#include "views/RefreshControl.hpp"

#include <algorithm>
#include <chrono>

#include "platform/ui/Animation.hpp"
#include "views/RefreshBottomView.hpp"
#include "views/RefreshTopView.hpp"
#include "views/RefreshView.hpp"

namespace {

// One step of the finish's inset animation, about 16.7 ms, so the animation takes roughly 15 steps
// over kAnimationSeconds.
constexpr double kFrameSeconds = 1.0 / 60.0;

// A class name paired with the function that makes that view class at a given frame.
struct RefreshViewClass {
    std::string_view name;
    ui::ViewPtr (*make)(ui::Rect frame);
};

// The only classes a header or footer is made from; names never reach anything else.
constexpr RefreshViewClass kRefreshViewClasses[] = {
    {"RefreshTopView",
     [](ui::Rect frame) -> ui::ViewPtr { return ui::create<RefreshTopView>(frame); }},
    {"RefreshBottomView",
     [](ui::Rect frame) -> ui::ViewPtr { return ui::create<RefreshBottomView>(frame); }},
    {"RefreshView", [](ui::Rect frame) -> ui::ViewPtr { return ui::create<RefreshView>(frame); }},
};

}  // namespace

// A linear search of the table in which names must match exactly, so a difference in case or
// spacing is not found.
bool RefreshControl::isRefreshViewClass(std::string_view name) {
    return std::any_of(std::begin(kRefreshViewClasses), std::end(kRefreshViewClasses),
                       [name](const RefreshViewClass& c) { return c.name == name; });
}

// The first entry whose name matches makes the view. A name outside the table gives nullptr, and
// the init methods meet that by falling back to the end's default class.
ui::ViewPtr RefreshControl::makeRefreshView(std::string_view name, ui::Rect frame) {
    for (const RefreshViewClass& c : kRefreshViewClasses) {
        if (c.name == name) return c.make(frame);
    }
    return nullptr;
}

std::shared_ptr<RefreshControl> RefreshControl::initWithScrollView(
    std::shared_ptr<ui::ScrollView> scrollView, std::weak_ptr<RefreshControlDelegate> delegate) {
    auto control =
        std::make_shared<RefreshControl>(Passkey(), std::move(scrollView), std::move(delegate));
    // Without a scroll view no observation is made, so the control never reacts, and the methods
    // that need the list return early.
    if (!control->scrollView_) return control;
    control->sizeObservation_ = control->scrollView_->addObserver(
        ui::ScrollProperty::ContentSize,
        core::bindWeak(control.get(), &RefreshControl::contentSizeDidChange));
    // Told just before and just after each offset change: a release is seen before the bounce
    // moves the content, so the inset set on engaging already holds that first frame.
    control->offsetObservation_ = control->scrollView_->addObserver(
        ui::ScrollProperty::ContentOffset,
        core::bindWeak(control.get(), &RefreshControl::contentOffsetDidChange), true);
    // Dragging is watched only to clear awaitingDrag_ when a new drag begins.
    control->draggingObservation_ = control->scrollView_->addObserver(
        ui::ScrollProperty::Dragging,
        core::bindWeak(control.get(), &RefreshControl::draggingDidChange));
    return control;
}

RefreshControl::RefreshControl(Passkey, std::shared_ptr<ui::ScrollView> scrollView,
                               std::weak_ptr<RefreshControlDelegate> delegate)
    : scrollView_(std::move(scrollView)), delegate_(std::move(delegate)) {}

// The views stay in the scroll view; the observations end with their tokens.
RefreshControl::~RefreshControl() = default;

void RefreshControl::tell(const ui::ViewPtr& view, void (RefreshViewDelegate::*operation)()) {
    // A view handed in through setTopView may not be a refresh view; it is left alone.
    if (auto* refreshView = dynamic_cast<RefreshViewDelegate*>(view.get())) {
        (refreshView->*operation)();
    }
}

void RefreshControl::setTopEnabled(bool enabled) {
    topEnabled_ = enabled;
    if (!enabled) {
        if (topView_) topView_->removeFromSuperview();
        topView_.reset();
    } else if (!topView_) {
        // Switching on only tries to make the view: initTopView makes nothing while the list has
        // no size, and the next content size change tries again.
        initTopView();
    }
}

void RefreshControl::setBottomEnabled(bool enabled) {
    bottomEnabled_ = enabled;
    if (!enabled) {
        if (bottomView_) bottomView_->removeFromSuperview();
        bottomView_.reset();
    } else if (!bottomView_) {
        initBottonView();
    }
}

void RefreshControl::registerClassForTopView(std::string_view className) {
    // An unknown name resets to the default rather than keeping the earlier choice. Registering
    // "RefreshView" and then "Foo" leaves kTopViewClass.
    topClass_ = isRefreshViewClass(className) ? std::string(className) : std::string(kTopViewClass);
}

void RefreshControl::registerClassForBottomView(std::string_view className) {
    bottomClass_ =
        isRefreshViewClass(className) ? std::string(className) : std::string(kBottomViewClass);
}

void RefreshControl::initTopView() {
    if (!scrollView_) return;
    ui::Rect listFrame = scrollView_->frame();
    if (listFrame.isEmpty()) return;
    // The header sits wholly above the content, with its bottom edge at offset zero. With the
    // default 65-point threshold it is 65 + 45 = 110 points tall at y = -110.
    double height = static_cast<double>(enableInsetTop_) + kViewExtraHeight;
    ui::Rect frame(0, -height, listFrame.width(), height);
    if (!topView_) {
        topView_ = makeRefreshView(topClass_, frame);
        // Covers a topClass_ that was set directly through setTopClass to a name outside the
        // table.
        if (!topView_) topView_ = makeRefreshView(kTopViewClass, frame);
        scrollView_->addSubview(topView_);
        return;
    }
    // An existing header is only re-framed, so a class registered later does not replace it.
    // resetLayoutSubViews lets the header lay out its subviews again.
    topView_->setFrame(frame);
    tell(topView_, &RefreshViewDelegate::resetLayoutSubViews);
}

void RefreshControl::initBottonView() {
    // Our rectangles have no null value, so unlike the header a footer is made whatever the
    // list's size: it sits on the list's lower edge until the content is taller.
    if (!scrollView_) return;
    ui::Rect bounds = scrollView_->bounds();
    // The footer starts below whichever is lower, the content or the list's own bottom. With
    // bounds 600 tall, content 1000 tall gives y = 1000 and content 300 tall gives y = 600.
    double y = std::max(bounds.height(), scrollView_->contentSize().height);
    ui::Rect frame(0, y, bounds.width(),
                   static_cast<double>(enableInsetBottom_) + kViewExtraHeight);
    if (!bottomView_) {
        bottomView_ = makeRefreshView(bottomClass_, frame);
        if (!bottomView_) bottomView_ = makeRefreshView(kBottomViewClass, frame);
        scrollView_->addSubview(bottomView_);
        return;
    }
    bottomView_->setFrame(frame);
    tell(bottomView_, &RefreshViewDelegate::resetLayoutSubViews);
}

void RefreshControl::contentSizeDidChange() {
    // Holds a strong reference to the control for the length of the call while views are made and
    // re-framed.
    auto self = shared_from_this();
    if (topEnabled_) initTopView();
    if (bottomEnabled_) initBottonView();
}

void RefreshControl::contentOffsetDidChange() {
    // While an end is held open nothing is re-evaluated, so the views get no engage or disengage
    // calls until finishRefreshingDirection.
    if (refreshingDirection_ != RefreshingDirectionNone || !scrollView_) return;
    auto self = shared_from_this();  // the delegate may drop its engine while told
    double y = scrollView_->contentOffset().y;
    // A release shows as content moving on by itself with no finger on it.
    auto released = [this] { return scrollView_->isDecelerating() && !scrollView_->isDragging(); };

    if (topEnabled_ && y < 0) {
        // This branch covers a pull short of the threshold, or a list still bouncing back after a
        // finish. With enableInsetTop_ at 65, y = -40 disengages and y = -80 can engage.
        if (awaitingDrag_ || y >= -static_cast<double>(enableInsetTop_)) {
            tell(topView_, &RefreshViewDelegate::didDisengageRefresh);
        } else if (autoRefreshTop_ || released()) {
            engageRefreshDirection(RefreshDirectionTop);
        } else {
            tell(topView_, &RefreshViewDelegate::canEngageRefresh);
        }
    }
    // An engage of the top end above has already set the state, so the bottom end is not checked
    // in the same pass.
    if (refreshingDirection_ != RefreshingDirectionNone) return;
    if (bottomEnabled_ && y > 0) {
        // The offset at which the footer's threshold has been pulled into view: content 1000,
        // threshold 65 and bounds 600 give 465. Content shorter than the list makes it negative
        // (300 + 65 - 600 = -235), so any upward pull past zero counts.
        double threshold = scrollView_->contentSize().height +
                           static_cast<double>(enableInsetBottom_) - scrollView_->bounds().height();
        if (awaitingDrag_ || y <= threshold) {
            tell(bottomView_, &RefreshViewDelegate::didDisengageRefresh);
        } else if (autoRefreshBottom_ || released()) {
            engageRefreshDirection(RefreshDirectionBottom);
        } else {
            tell(bottomView_, &RefreshViewDelegate::canEngageRefresh);
        }
    }
}

void RefreshControl::draggingDidChange() {
    // Only the start of a drag clears the flag; its end leaves the flag as it is, so a bounce
    // after a finish stays ignored until the finger touches again.
    if (scrollView_ && scrollView_->isDragging()) awaitingDrag_ = false;
}

void RefreshControl::engageRefreshDirection(RefreshDirection direction) {
    if (!scrollView_) return;
    auto self = shared_from_this();
    // A finish still easing the inset out would otherwise take the new one away again.
    insetTimer_.stop();
    if (direction == RefreshDirectionTop) {
        refreshingDirection_ = RefreshingDirectionTop;
        // The whole inset is written, so the other sides go to zero. The held inset is at least
        // kViewExtraHeight, for example max(65, 45) = 65.
        scrollView_->setContentInset(
            {std::max(static_cast<double>(enableInsetTop_), double{kViewExtraHeight}), 0, 0, 0});
        tell(topView_, &RefreshViewDelegate::startRefreshing);
    } else {
        refreshingDirection_ = RefreshingDirectionBottom;
        scrollView_->setContentInset(
            {0, 0, std::max(static_cast<double>(enableInsetBottom_), double{kViewExtraHeight}), 0});
        tell(bottomView_, &RefreshViewDelegate::startRefreshing);
    }
    // The delegate hears last, after the view has switched to its refreshing look. An expired
    // delegate is skipped, and the end stays held open.
    if (auto d = delegate()) d->refreshControl(*this, direction);
}

void RefreshControl::startRefreshingDirection(RefreshDirection direction) {
    if (!scrollView_) return;
    ui::Point target;
    if (direction == RefreshDirectionTop) {
        // The offset that shows the held-open header: -max(65, 45) = -65 by default.
        target = {0, -std::max(static_cast<double>(enableInsetTop_), double{kViewExtraHeight})};
    } else {
        // For the bottom end the target is the held inset past the lower of the content's end and
        // the list's frame. With 65 + max(1000, 600) - 600 = 465, this is exactly the bottom
        // threshold.
        target = {0,
                  std::max(static_cast<double>(enableInsetBottom_), double{kViewExtraHeight}) +
                      std::max(scrollView_->contentSize().height, scrollView_->frame().height()) -
                      scrollView_->bounds().height()};
    }
    scrollView_->setContentOffset(target, true);
    // The engage comes after the scroll animation's time rather than from the offset, so the end
    // engages even though no finger is released.
    core::RunLoop::main().postDelayed(core::seconds(kAnimationSeconds),
                                      core::bindWeak(this, [direction](RefreshControl& self) {
                                          self.engageRefreshDirection(direction);
                                      }));
}

void RefreshControl::finishRefreshingDirection(RefreshDirection direction) {
    if (scrollView_) {
        // The animation starts from whatever inset the list has now, including sides set
        // elsewhere, and ends with all four sides at zero.
        insetFrom_ = scrollView_->contentInset();
        insetStart_ = core::RunLoop::main().now();
        // The running animation keeps the engine, so a list dropped by its screen meanwhile
        // still comes to rest without the held-open inset.
        auto self = shared_from_this();
        insetTimer_.startRepeating(core::seconds(kFrameSeconds),
                                   [self] { self->stepInsetAnimation(); });
    }
    // The state clears at once, before the inset has eased out, so offset changes are judged again
    // straight away, and awaitingDrag_ keeps the bounce from engaging again.
    refreshingDirection_ = RefreshingDirectionNone;
    awaitingDrag_ = true;
    tell(direction == RefreshDirectionTop ? topView_ : bottomView_,
         &RefreshViewDelegate::finishRefreshing);
}

void RefreshControl::stepInsetAnimation() {
    double elapsed =
        std::chrono::duration<double>(core::RunLoop::main().now() - insetStart_).count();
    // t runs from 0 to 1 over kAnimationSeconds, and keep falls from 1 to 0 along the ease-in-out
    // curve, scaling each side of insetFrom_.
    double t = std::min(1.0, elapsed / kAnimationSeconds);
    double keep = 1 - ui::Animation::ease(ui::AnimationCurve::EaseInOut, t);
    // The frame that lands on the end (short of it by the clock's rounding) ends the animation.
    if (elapsed + kFrameSeconds / 2 >= kAnimationSeconds) {
        insetTimer_.stop();
        keep = 0;
    }
    // Relies on scrollView_ being set, which finishRefreshingDirection checked before starting the
    // timer.
    scrollView_->setContentInset({insetFrom_.top * keep, insetFrom_.left * keep,
                                  insetFrom_.bottom * keep, insetFrom_.right * keep});
}
