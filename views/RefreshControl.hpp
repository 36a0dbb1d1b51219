#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/View.hpp"
#include "views/RefreshViewDelegate.hpp"

// Which end of a list a pull works on.
enum RefreshDirection : std::int32_t {
    RefreshDirectionTop = 0,
    RefreshDirectionBottom = 1,
};

// Which end is held open. Not the same numbers as RefreshDirection: finish with
// RefreshDirectionTop when this reads RefreshingDirectionTop, and so on.
enum RefreshingDirection : std::int32_t {
    RefreshingDirectionNone = 0,
    RefreshingDirectionTop = 1,
    RefreshingDirectionBottom = 2,
};

class RefreshControl;

// The screen that owns the list. It loads when told and then calls finishRefreshingDirection.
class RefreshControlDelegate {
public:
    virtual ~RefreshControlDelegate() = default;
    virtual void refreshControl(RefreshControl& control, RefreshDirection direction) {
        (void)control;
        (void)direction;
    }
};

// Pull-down refreshing and pull-up loading for a scroll view. It watches the list's content size
// and offset, keeps a header above the content and a footer below it, and when the finger lets go
// beyond a threshold holds that end open through the content inset and tells its delegate.
//
// The engine owns the scroll view's content inset: engaging writes the whole inset and finishing
// brings all of it back to zero.
class RefreshControl : public std::enable_shared_from_this<RefreshControl> {
public:
    // Extra height of a header or footer beyond its threshold; also the least inset held open.
    static constexpr float kViewExtraHeight = 45;
    static constexpr float kDefaultInset = 65;
    static constexpr double kAnimationSeconds = 0.25;
    static constexpr std::string_view kTopViewClass = "RefreshTopView";
    static constexpr std::string_view kBottomViewClass = "RefreshBottomView";

    // Both ends start disabled; no view is made yet.
    static std::shared_ptr<RefreshControl> initWithScrollView(
        std::shared_ptr<ui::ScrollView> scrollView, std::weak_ptr<RefreshControlDelegate> delegate);
    ~RefreshControl();
    RefreshControl(const RefreshControl&) = delete;
    RefreshControl& operator=(const RefreshControl&) = delete;

    RefreshingDirection refreshingDirection() const { return refreshingDirection_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

    bool topEnabled() const { return topEnabled_; }
    // Off removes and drops the header (a new one is made when switched on again); on makes one
    // when there is none and the list has a size.
    void setTopEnabled(bool enabled);
    bool bottomEnabled() const { return bottomEnabled_; }
    void setBottomEnabled(bool enabled);

    // Pull distances in points beyond which an end can engage.
    float enableInsetTop() const { return enableInsetTop_; }
    void setEnableInsetTop(float inset) { enableInsetTop_ = inset; }
    float enableInsetBottom() const { return enableInsetBottom_; }
    void setEnableInsetBottom(float inset) { enableInsetBottom_ = inset; }
    // Engage as soon as the pull passes the threshold, without waiting for the finger to lift.
    bool autoRefreshTop() const { return autoRefreshTop_; }
    void setAutoRefreshTop(bool on) { autoRefreshTop_ = on; }
    bool autoRefreshBottom() const { return autoRefreshBottom_; }
    void setAutoRefreshBottom(bool on) { autoRefreshBottom_ = on; }

    std::shared_ptr<RefreshControlDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RefreshControlDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const ui::ViewPtr& topView() const { return topView_; }
    void setTopView(ui::ViewPtr view) { topView_ = std::move(view); }
    const ui::ViewPtr& bottomView() const { return bottomView_; }
    void setBottomView(ui::ViewPtr view) { bottomView_ = std::move(view); }

    // Names of the classes the views are made from. Only the refresh view classes of
    // isRefreshViewClass can be made; any other name makes the default of that end.
    const std::string& topClass() const { return topClass_; }
    void setTopClass(std::string name) { topClass_ = std::move(name); }
    const std::string& bottomClass() const { return bottomClass_; }
    void setBottomClass(std::string name) { bottomClass_ = std::move(name); }

    // Choose the class of a view made later; a name that is not a refresh view class chooses the
    // default. A view that already exists stays.
    void registerClassForTopView(std::string_view className);
    void registerClassForBottomView(std::string_view className);

    // Scrolls (animated) to where the end would be held open and engages it 0.25 seconds later.
    void startRefreshingDirection(RefreshDirection direction);
    // Ends the held-open state at once and lets the inset go back to zero over 0.25 seconds. It
    // does not check which end is engaged. Neither end engages again from a pull until a new
    // drag has begun.
    void finishRefreshingDirection(RefreshDirection direction);

    // Whether name is one of the classes that a header or footer can be made from.
    static bool isRefreshViewClass(std::string_view name);
    // A view of the named refresh view class; nullptr for any other name.
    static ui::ViewPtr makeRefreshView(std::string_view name, ui::Rect frame);

private:
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    RefreshControl(Passkey, std::shared_ptr<ui::ScrollView> scrollView,
                   std::weak_ptr<RefreshControlDelegate> delegate);

private:
    void initTopView();
    void initBottonView();
    void contentSizeDidChange();
    void contentOffsetDidChange();
    void draggingDidChange();
    void engageRefreshDirection(RefreshDirection direction);
    void stepInsetAnimation();
    static void tell(const ui::ViewPtr& view, void (RefreshViewDelegate::*operation)());

    RefreshingDirection refreshingDirection_ = RefreshingDirectionNone;
    std::shared_ptr<ui::ScrollView> scrollView_;
    bool topEnabled_ = false;
    bool bottomEnabled_ = false;
    float enableInsetTop_ = kDefaultInset;
    float enableInsetBottom_ = kDefaultInset;
    bool autoRefreshTop_ = false;
    bool autoRefreshBottom_ = false;
    std::weak_ptr<RefreshControlDelegate> delegate_;
    ui::ViewPtr topView_;
    ui::ViewPtr bottomView_;
    std::string topClass_{kTopViewClass};
    std::string bottomClass_{kBottomViewClass};

    core::Subscription sizeObservation_;
    core::Subscription offsetObservation_;
    core::Subscription draggingObservation_;
    // Set when a refresh ends: the list may still be bouncing back through the pull range with
    // no finger on it, which would read as a new release on every frame. Cleared as a drag begins.
    bool awaitingDrag_ = false;

    // The finish's inset animation, stepped per display frame on the run loop's clock.
    core::Timer insetTimer_;
    ui::EdgeInsets insetFrom_;
    core::TimePoint insetStart_;
};
