#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/core/RunLoop.hpp"
#include "platform/core/Subscription.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class ScrollView;

// What a scroll view tells its delegate. Every method has a default that does nothing.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
        (void)scrollView;
        (void)willDecelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
};

// The properties that observers can watch. Dragging is told when a drag begins and when it ends
// (isDragging() says which).
enum class ScrollProperty { ContentOffset, ContentSize, Dragging };

// A view whose bounds origin (the content offset) moves over a larger content. The finger drags
// the content through a pan recogniser that the scroll view owns; after the finger lifts, the
// content decelerates, bounces back from beyond its edges or snaps to a page, all on the main run
// loop's clock.
//
// The scroll view is its own pan recogniser's delegate: a drag along an axis it cannot scroll
// does not begin, so that a scroll view inside another one that scrolls the other way leaves such
// drags to it.
class ScrollView : public View, public GestureRecognizerDelegate {
public:
    // Called for every setter call of a watched property (also when the value does not change).
    // For the content offset, observers registered with `prior` are also called just before the
    // change, with prior == true.
    using Observer =
        std::function<void(ScrollView& scrollView, ScrollProperty property, bool prior)>;

    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;
    void init() override;

    // --- Content ---
    Point contentOffset() const { return bounds().origin; }
    // Moves the content at once; stops a running offset animation or deceleration.
    void setContentOffset(Point offset);
    // Animated: moves there over a short ease-in-out on the run loop's clock and tells the delegate
    // scrollViewDidEndScrollingAnimation at the end.
    void setContentOffset(Point offset, bool animated);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    const EdgeInsets& contentInset() const { return contentInset_; }
    // An inset change pulls a resting offset back into the new range.
    void setContentInset(const EdgeInsets& inset);
    // The smallest rectangle of content that makes rect visible, scrolled to.
    void scrollRectToVisible(Rect rect, bool animated);
    // The range in which the content comes to rest.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    // --- Behaviour ---
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    // Lets the content be pulled beyond its edges even when it fits the view.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVerticalScrollIndicator_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontalScrollIndicator_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }

    // --- State ---
    // The finger holds the content: from the start of a drag until the finger lifts.
    bool isTracking() const { return tracking_; }
    // The finger is moving the content.
    bool isDragging() const { return dragging_; }
    // The content moves on by itself after the finger lifted (including bouncing and paging).
    bool isDecelerating() const { return decelerating_; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    [[nodiscard]] core::Subscription addObserver(ScrollProperty property, Observer observer,
                                          bool prior = false);

    // --- Dragging, as the pan recogniser drives it (tests may call these directly) ---
    // translation is the finger's movement since the drag began, in this view's coordinates;
    // velocity is in points per second.
    void beginDragging();
    void dragTo(Point translation);
    void endDragging(Point velocity);
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const { return pan_; }

    void dumpAttributes(std::vector<std::string>& out) const override;
    bool shouldBegin(GestureRecognizer& recognizer) override;

protected:
    // Called after every offset change, once observers and the delegate have been told.
    virtual void contentOffsetDidChange() {}

private:
    enum class Motion { None, Decelerating, Snapping, Animating };

    void applyOffset(Point offset);
    // Tells observers of the coming change, then takes the new offset from where().
    void moveContent(const std::function<Point()>& where);
    void notify(ScrollProperty property, bool prior);
    void stopMotion();
    void startMotion(Motion motion);
    void step();
    void finishMotion();
    Point rubberBanded(Point offset) const;
    Point clampedOffset(Point offset) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    Point pageTarget(Point velocity) const;
    void handlePan(PanGestureRecognizer& pan);

    Size contentSize_;
    EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVerticalScrollIndicator_ = true;
    bool showsHorizontalScrollIndicator_ = true;
    bool scrollsToTop_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    struct Observers;
    std::shared_ptr<Observers> observers_;
    std::shared_ptr<PanGestureRecognizer> pan_;

    // Drag and motion state.
    Point dragStartOffset_;
    Motion motion_ = Motion::None;
    core::Timer frameTimer_;
    Point velocity_;
    Point animationFrom_;
    Point animationTo_;
    core::TimePoint animationStart_;
    core::Duration animationDuration_{};
};

}  // namespace ui
