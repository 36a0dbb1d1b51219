/*
 * Holds the state every recogniser shares. deliver() records each finger by id in screen points
 * and then passes the phase to the subclass hooks. The hooks are skipped while the recogniser is
 * disabled or finished. setState() asks the delegate before a recogniser leaves Possible, runs the
 * targets, and resets once the recogniser is finished and all its fingers have been forgotten.
 * Locations are converted on demand into a view, or into the window of the last touch that began.
 */
#include "platform/ui/GestureRecognizer.hpp"

#include <algorithm>

#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

Point minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

}  // namespace

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setView(const std::weak_ptr<View>& view) {
    // A gesture is in progress when touches are held or the state is not Possible. Touches are
    // cleared before the Cancelled state so the reset can run. view_ changes only afterwards, so
    // targets still see the old view.
    if (!touches_.empty() || state_ != State::Possible) {
        // Taken off its view in the middle of a gesture: the gesture is over.
        bool active = state_ == State::Began || state_ == State::Changed;
        touches_.clear();
        if (active) setState(State::Cancelled);
        reset();
    }
    view_ = view;
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Enabling changes nothing else. Disabling leaves Ended, Failed and Cancelled as they are, and
    // a Failed from Possible runs no targets.
    if (enabled) return;
    if (state_ == State::Began || state_ == State::Changed) {
        setState(State::Cancelled);
    } else if (state_ == State::Possible) {
        setState(State::Failed);
    }
}

void GestureRecognizer::addTargetEntry(const void* key, std::weak_ptr<const void> alive,
                                       bool guarded, Action action, TargetAction targetAction) {
    // Entries with neither callable are dropped.
    if (!action && !targetAction) return;
    targets_.push_back(
        {key, std::move(alive), guarded, std::move(action), std::move(targetAction)});
}

void GestureRecognizer::removeTarget(const void* target) {
    // A null target removes every entry. Otherwise every entry with that key is removed,
    // duplicates included.
    if (!target) {
        targets_.clear();
        return;
    }
    std::erase_if(targets_, [target](const Target& t) { return t.key == target; });
}

void GestureRecognizer::setState(State state) {
    // Changed is delivered again on each call so that every movement reaches the targets.
    if (state == state_ && state != State::Changed) return;
    // Actions may drop the last owner of this recogniser (by removing its view).
    auto keepAlive = weak_from_this().lock();
    // Only Began and Ended leave Possible through the delegate. A refusal turns either one into
    // Failed.
    bool leavingPossible =
        state_ == State::Possible && (state == State::Began || state == State::Ended);
    if (leavingPossible) {
        if (auto d = delegate_.lock(); d && !d->shouldBegin(*this)) state = State::Failed;
    }
    state_ = state;
    if (leavingPossible && state != State::Failed) recognized_ = true;
    if (state != State::Failed && state != State::Possible) {
        // The targets are copied so that an action may add or remove targets during the loop.
        std::vector<Target> targets = targets_;
        for (const Target& t : targets) {
            if (t.guarded) {
                auto alive = t.alive.lock();
                if (!alive) continue;
                if (t.targetAction) {
                    t.targetAction(alive.get(), *this);
                } else {
                    t.action(*this);
                }
            } else {
                t.action(*this);
            }
        }
        // Guarded targets whose owner has gone are pruned after the calls.
        std::erase_if(targets_, [](const Target& t) { return t.guarded && t.alive.expired(); });
    }
    resetIfIdle();
}

bool GestureRecognizer::takeRecognized() {
    // Read-and-clear: each recognition is reported once.
    bool was = recognized_;
    recognized_ = false;
    return was;
}

void GestureRecognizer::resetIfIdle() {
    if (isFinished() && touches_.empty()) reset();
}

void GestureRecognizer::reset() {
    state_ = State::Possible;
    touches_.clear();
}

void GestureRecognizer::forceFail() {
    // Fails only from Possible. It skips both the delegate and the targets.
    if (state_ != State::Possible) return;
    state_ = State::Failed;
    resetIfIdle();
}

void GestureRecognizer::deliver(TouchPhase phase, const std::vector<Touch>& touches,
                                const Event& event) {
    for (const Touch& touch : touches) {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const TrackedTouch& t) { return t.id == touch.id; });
        if (it == touches_.end()) {
            // A finger this recogniser has not seen begin is ignored in every other phase. window_
            // follows the finger that began most recently.
            if (phase != TouchPhase::Began) continue;
            touches_.push_back({touch.id, screenLocation(touch)});
            window_ = touch.window;
        } else {
            it->screenLocation = screenLocation(touch);
        }
    }
    // The centroid is kept so locations can still be answered after the fingers are forgotten.
    if (!touches_.empty()) lastLocation_ = currentScreenLocation();
    // A finished gesture waits for its fingers to lift before it looks at anything again.
    if (!enabled_ || isFinished()) return;
    switch (phase) {
        case TouchPhase::Began:
            touchesBegan(touches, event);
            break;
        case TouchPhase::Moved:
            touchesMoved(touches, event);
            break;
        case TouchPhase::Ended:
            touchesEnded(touches, event);
            break;
        case TouchPhase::Cancelled:
            touchesCancelled(touches, event);
            break;
        case TouchPhase::Stationary:
            break;
    }
}

void GestureRecognizer::forgetTouch(std::uint64_t touchId) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const TrackedTouch& t) { return t.id == touchId; });
    // An unknown id changes nothing.
    if (it == touches_.end()) return;
    touches_.erase(it);
    resetIfIdle();
}

void GestureRecognizer::touchesBegan(const std::vector<Touch>&, const Event&) {}
void GestureRecognizer::touchesMoved(const std::vector<Touch>&, const Event&) {}
void GestureRecognizer::touchesEnded(const std::vector<Touch>&, const Event&) {}
void GestureRecognizer::touchesCancelled(const std::vector<Touch>&, const Event&) {}

Point GestureRecognizer::screenLocation(const Touch& touch) {
    auto window = touch.window.lock();
    // Without a window the window location is used as it is.
    return window ? window->convertPointTo(touch.windowLocation, nullptr) : touch.windowLocation;
}

Point GestureRecognizer::currentScreenLocation() const {
    if (touches_.empty()) return lastLocation_;
    Point sum;
    // The centroid of the fingers. For example, (0,0) and (100,40) give (50,20).
    for (const TrackedTouch& t : touches_) {
        sum.x += t.screenLocation.x;
        sum.y += t.screenLocation.y;
    }
    auto n = static_cast<double>(touches_.size());
    return {sum.x / n, sum.y / n};
}

Point GestureRecognizer::fromScreen(Point screen, const View* view) const {
    if (view) return view->convertPointFrom(screen, nullptr);
    auto window = window_.lock();
    // Without a view or a live window, the screen point is returned unchanged.
    return window ? window->convertPointFrom(screen, nullptr) : screen;
}

Point GestureRecognizer::vectorFromScreen(Point delta, const View* view) const {
    // Subtracting the image of the origin removes translation and leaves scale and rotation. For
    // example, with the view's origin at screen (100,50), the vector (10,0) maps to (−90,−50) −
    // (−100,−50) = (10,0).
    return minus(fromScreen(delta, view), fromScreen({0, 0}, view));
}

Point GestureRecognizer::vectorToScreen(Point delta, const View* view) const {
    const View* space = view;
    std::shared_ptr<Window> window;
    if (!space) {
        window = window_.lock();
        space = window.get();
    }
    if (!space) return delta;
    return minus(space->convertPointTo(delta, nullptr), space->convertPointTo({0, 0}, nullptr));
}

Point GestureRecognizer::locationInView(const View* view) const {
    return fromScreen(currentScreenLocation(), view);
}

Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
    // An index with no finger falls back to the centroid.
    if (index >= touches_.size()) return locationInView(view);
    return fromScreen(touches_[index].screenLocation, view);
}

}  // namespace ui
