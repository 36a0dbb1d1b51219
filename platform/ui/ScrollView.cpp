#include "platform/ui/ScrollView.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

namespace {

// One display frame: motion advances in steps of this length on the run loop's clock.
constexpr double kFrameSeconds = 1.0 / 60.0;
// Fraction of the velocity kept per millisecond while coasting (the platform's normal rate).
constexpr double kDecelerationRate = 0.998;
// Below this speed (points per second) coasting stops.
constexpr double kRestSpeed = 10.0;
// Stiffness of the spring that pulls content back from beyond an edge (critically damped).
constexpr double kSpringOmega = 12.0;
// While the finger pulls beyond an edge, the content follows at this fraction of its movement.
constexpr double kRubberBand = 0.5;
// A release faster than this (points per second) moves paging on to the next page.
constexpr double kPagingFlickSpeed = 300.0;
constexpr double kAnimationSeconds = 0.3;
constexpr double kSnapSeconds = 0.3;

double clamp(double v, double lo, double hi) {
    return std::max(lo, std::min(v, hi));
}

double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
double easeOut(double t) {
    return 1 - (1 - t) * (1 - t);
}

}  // namespace

// --- Observation ---

struct ScrollView::Observers : core::SubscriptionSource {
    struct Entry {
        ScrollProperty property;
        bool prior;
        Observer observer;
    };
    std::map<std::uint64_t, Entry> entries;
    std::uint64_t nextId = 1;

    void cancel(std::uint64_t id) override { entries.erase(id); }
    bool isActive(std::uint64_t id) const override { return entries.count(id) > 0; }
};

// --- ScrollView ---

ScrollView::ScrollView(Rect frame) : View(frame), observers_(std::make_shared<Observers>()) {}

ScrollView::~ScrollView() = default;

void ScrollView::init() {
    View::init();
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>();
    auto self = core::sharedFrom(this);
    pan_->addTarget(self, &ScrollView::handlePan);
    pan_->setDelegate(std::weak_ptr<GestureRecognizerDelegate>(self));
    addGestureRecognizer(pan_);
}

bool ScrollView::shouldBegin(GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
    if (!pan || recognizer.view().get() != this) return true;
    Point t = pan->translationInView(this);
    return std::abs(t.x) > std::abs(t.y) ? canScrollHorizontally() : canScrollVertically();
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureRecognizer::State::Began:
            // The finger has already moved past the recogniser's threshold; the content starts
            // following from here instead of jumping by that distance.
            pan.setTranslation({}, this);
            beginDragging();
            break;
        case GestureRecognizer::State::Changed:
            dragTo(pan.translationInView(this));
            break;
        case GestureRecognizer::State::Ended:
            dragTo(pan.translationInView(this));
            endDragging(pan.velocityInView(this));
            break;
        case GestureRecognizer::State::Cancelled:
            endDragging({});
            break;
        default:
            break;
    }
}

core::Subscription ScrollView::addObserver(ScrollProperty property, Observer observer, bool prior) {
    std::uint64_t id = observers_->nextId++;
    observers_->entries.emplace(id, Observers::Entry{property, prior, std::move(observer)});
    return core::Subscription(observers_, id);
}

void ScrollView::notify(ScrollProperty property, bool prior) {
    // Observers may end their own or others' observations while being told; look each one up
    // again before calling it.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, entry] : observers_->entries) {
        if (entry.property == property && (!prior || entry.prior)) ids.push_back(id);
    }
    // Most scroll views have nobody to tell: their registry is not shared for nothing.
    if (ids.empty()) return;
    auto registry = observers_;
    for (std::uint64_t id : ids) {
        auto it = registry->entries.find(id);
        if (it == registry->entries.end()) continue;
        Observer observer = it->second.observer;
        observer(*this, property, prior);
    }
}

void ScrollView::applyOffset(Point offset) {
    moveContent([offset] { return offset; });
}

void ScrollView::moveContent(const std::function<Point()>& where) {
    auto self = core::sharedFrom(this);  // observers and the delegate may drop the last owner
    notify(ScrollProperty::ContentOffset, true);
    Rect b = bounds();
    b.origin = where();
    setBounds(b);
    notify(ScrollProperty::ContentOffset, false);
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
    contentOffsetDidChange();
}

void ScrollView::setContentOffset(Point offset) {
    stopMotion();
    applyOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    stopMotion();
    if (offset == contentOffset()) return;
    animationFrom_ = contentOffset();
    animationTo_ = offset;
    animationDuration_ = core::seconds(kAnimationSeconds);
    startMotion(Motion::Animating);
}

void ScrollView::setContentSize(Size size) {
    contentSize_ = size;
    notify(ScrollProperty::ContentSize, false);
    if (!tracking_ && motion_ == Motion::None) {
        Point clamped = clampedOffset(contentOffset());
        if (clamped != contentOffset()) applyOffset(clamped);
    }
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    contentInset_ = inset;
    // A coasting or bouncing motion picks up the new range on its next frame.
    if (!tracking_ && motion_ == Motion::None) {
        Point clamped = clampedOffset(contentOffset());
        if (clamped != contentOffset()) applyOffset(clamped);
    }
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    Size size = bounds().size;
    Point min = minimumContentOffset();
    return {std::max(min.x, contentSize_.width + contentInset_.right - size.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - size.height)};
}

Point ScrollView::clampedOffset(Point offset) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {clamp(offset.x, min.x, max.x), clamp(offset.y, min.y, max.y)};
}

bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    Point offset = contentOffset();
    Size size = bounds().size;
    if (rect.x() < offset.x) {
        offset.x = rect.x();
    } else if (rect.maxX() > offset.x + size.width) {
        offset.x = std::min(rect.x(), rect.maxX() - size.width);
    }
    if (rect.y() < offset.y) {
        offset.y = rect.y();
    } else if (rect.maxY() > offset.y + size.height) {
        offset.y = std::min(rect.y(), rect.maxY() - size.height);
    }
    offset = clampedOffset(offset);
    if (offset == contentOffset()) return;
    setContentOffset(offset, animated);
}

void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    if (pan_) pan_->setEnabled(on);
    if (!on && dragging_) endDragging({});
}

// --- Dragging ---

void ScrollView::beginDragging() {
    if (!scrollEnabled_) return;
    // A finger on moving content stops it where it is.
    stopMotion();
    tracking_ = true;
    dragging_ = true;
    dragStartOffset_ = contentOffset();
    auto self = core::sharedFrom(this);  // observers and the delegate may drop the last owner
    notify(ScrollProperty::Dragging, false);
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

Point ScrollView::rubberBanded(Point offset) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    auto band = [this](double v, double lo, double hi) {
        if (v < lo) return bounces_ ? lo - (lo - v) * kRubberBand : lo;
        if (v > hi) return bounces_ ? hi + (v - hi) * kRubberBand : hi;
        return v;
    };
    Point current = contentOffset();
    return {canScrollHorizontally() ? band(offset.x, min.x, max.x) : current.x,
            canScrollVertically() ? band(offset.y, min.y, max.y) : current.y};
}

void ScrollView::dragTo(Point translation) {
    if (!dragging_) return;
    Point wanted{dragStartOffset_.x - translation.x, dragStartOffset_.y - translation.y};
    Point offset = rubberBanded(wanted);
    if (offset != contentOffset()) applyOffset(offset);
}

Point ScrollView::pageTarget(Point velocity) const {
    Size page = bounds().size;
    Point offset = contentOffset();
    auto axis = [](double value, double start, double size, double v) {
        if (size <= 0) return value;
        double startPage = std::round(start / size);
        double target;
        if (v > kPagingFlickSpeed) {
            target = std::min(std::floor(value / size) + 1, startPage + 1);
        } else if (v < -kPagingFlickSpeed) {
            target = std::max(std::ceil(value / size) - 1, startPage - 1);
        } else {
            target = std::round(value / size);
        }
        return target * size;
    };
    Point target{canScrollHorizontally()
                     ? axis(offset.x, dragStartOffset_.x, page.width, velocity.x)
                     : offset.x,
                 canScrollVertically() ? axis(offset.y, dragStartOffset_.y, page.height, velocity.y)
                                       : offset.y};
    return clampedOffset(target);
}

void ScrollView::endDragging(Point velocity) {
    if (!dragging_) return;
    auto self = core::sharedFrom(this);
    dragging_ = false;
    tracking_ = false;
    notify(ScrollProperty::Dragging, false);
    // The content's velocity is opposite to the finger's.
    velocity_ = {canScrollHorizontally() ? -velocity.x : 0,
                 canScrollVertically() ? -velocity.y : 0};

    Motion motion = Motion::None;
    Point offset = contentOffset();
    if (pagingEnabled_) {
        animationFrom_ = offset;
        animationTo_ = pageTarget(velocity_);
        animationDuration_ = core::seconds(kSnapSeconds);
        if (animationTo_ != offset) motion = Motion::Snapping;
    } else if (clampedOffset(offset) != offset ||
               std::hypot(velocity_.x, velocity_.y) >= kRestSpeed) {
        motion = Motion::Decelerating;
    }

    bool willDecelerate = motion != Motion::None;
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate || dragging_) return;  // the delegate may have started something new
    decelerating_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    if (!decelerating_ || dragging_) return;
    startMotion(motion);
}

// --- Motion on the run loop's clock ---

void ScrollView::startMotion(Motion motion) {
    motion_ = motion;
    if (motion == Motion::Decelerating || motion == Motion::Snapping) decelerating_ = true;
    animationStart_ = core::RunLoop::main().now();
    frameTimer_.startRepeating(core::seconds(kFrameSeconds),
                               core::bindWeak(this, &ScrollView::step));
}

void ScrollView::stopMotion() {
    frameTimer_.stop();
    motion_ = Motion::None;
    decelerating_ = false;
}

void ScrollView::step() {
    auto self = core::sharedFrom(this);
    if (motion_ == Motion::Animating || motion_ == Motion::Snapping) {
        double elapsed =
            std::chrono::duration<double>(core::RunLoop::main().now() - animationStart_).count();
        double total = std::chrono::duration<double>(animationDuration_).count();
        double t = total > 0 ? std::min(1.0, elapsed / total) : 1.0;
        double f = motion_ == Motion::Animating ? easeInOut(t) : easeOut(t);
        Point p{animationFrom_.x + (animationTo_.x - animationFrom_.x) * f,
                animationFrom_.y + (animationTo_.y - animationFrom_.y) * f};
        if (t >= 1) p = animationTo_;
        Motion running = motion_;
        applyOffset(p);
        // An observer may have stopped or replaced the motion meanwhile.
        if (t >= 1 && motion_ == running) finishMotion();
        return;
    }
    if (motion_ != Motion::Decelerating) return;

    // Each axis either coasts with friction inside the range or is pulled back by a spring from
    // beyond an edge. The range is read on each frame after the observers have heard that the
    // offset is about to change: an inset they set then (a refresh header holding the list open)
    // is where this very frame already heads.
    bool atRest = true;
    moveContent([&] {
        Point offset = contentOffset();
        if (motion_ != Motion::Decelerating) return offset;
        Point min = minimumContentOffset(), max = maximumContentOffset();
        auto axis = [&](double& value, double& v, double lo, double hi) {
            double target = clamp(value, lo, hi);
            double excess = value - target;
            if (excess != 0) {
                double a = -kSpringOmega * kSpringOmega * excess - 2 * kSpringOmega * v;
                v += a * kFrameSeconds;
                value += v * kFrameSeconds;
                double newExcess = value - target;
                // Settled, or reached the edge: the content rests on the edge, not coasting on.
                if ((std::abs(newExcess) < 0.5 && std::abs(v) < 50) || newExcess * excess <= 0) {
                    value = target;
                    v = 0;
                } else {
                    atRest = false;
                }
                return;
            }
            v *= std::pow(kDecelerationRate, kFrameSeconds * 1000);
            if (std::abs(v) < kRestSpeed) {
                v = 0;
                return;
            }
            value += v * kFrameSeconds;
            if (!bounces_ && (value < lo || value > hi)) {
                value = clamp(value, lo, hi);
                v = 0;
                return;
            }
            atRest = false;
        };
        axis(offset.x, velocity_.x, min.x, max.x);
        axis(offset.y, velocity_.y, min.y, max.y);
        return offset;
    });
    if (atRest && motion_ == Motion::Decelerating) finishMotion();
}

void ScrollView::finishMotion() {
    Motion motion = motion_;
    frameTimer_.stop();
    motion_ = Motion::None;
    decelerating_ = false;
    auto d = delegate();
    if (!d) return;
    if (motion == Motion::Animating) {
        d->scrollViewDidEndScrollingAnimation(*this);
    } else {
        d->scrollViewDidEndDecelerating(*this);
    }
}

void ScrollView::dumpAttributes(std::vector<std::string>& out) const {
    View::dumpAttributes(out);
    out.push_back("offset=" + ViewDump::point(contentOffset()));
    out.push_back("contentSize=" + ViewDump::size(contentSize_));
    if (contentInset_ != EdgeInsets{}) {
        out.push_back("inset=(" + ViewDump::number(contentInset_.top) + "," +
                      ViewDump::number(contentInset_.left) + "," +
                      ViewDump::number(contentInset_.bottom) + "," +
                      ViewDump::number(contentInset_.right) + ")");
    }
}

}  // namespace ui
