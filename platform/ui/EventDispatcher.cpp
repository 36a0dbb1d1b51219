/*
 * Turns batches of touch reports into Touch objects and routes them to gesture recognizers and to
 * the view each touch first hit. touches_ holds one ActiveTouch per finger from Began until Ended
 * or Cancelled. beginTouch hit-tests the windows and records the view hit, together with the
 * recognizers found by walking up from that view. Each batch goes to recognizers first; a
 * recognition there may fail rival recognizers and cancel the touch in its view. It then goes to
 * views, which skip touches cancelled that way. Finished touches are erased last, and their
 * recognizers are told to forget them.
 */
#include "platform/ui/EventDispatcher.hpp"

#include <algorithm>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

// One tap with one finger: the recognizers that stand back above an enabled control.
bool isSingleTap(const GestureRecognizer& recognizer) {
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    return tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1;
}

bool isOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

}  // namespace

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::dispatch(const std::vector<TouchReport>& changes) {
    core::TimePoint now = core::RunLoop::main().now();
    // Every known touch starts the batch as Stationary; only touches reported below get a new
    // phase, so the event lists the other fingers as stationary.
    for (auto& [id, active] : touches_) active.touch.phase = TouchPhase::Stationary;

    std::vector<std::uint64_t> changed;
    for (const TouchReport& report : changes) {
        if (report.phase == TouchPhase::Stationary) continue;
        // A second report for the same id within one batch is ignored.
        if (std::find(changed.begin(), changed.end(), report.id) != changed.end()) continue;
        auto it = touches_.find(report.id);
        if (report.phase == TouchPhase::Began) {
            // A Began for an id already tracked is dropped, as is one that hits no view in any
            // window.
            if (it != touches_.end()) continue;
            ActiveTouch active;
            active.touch.id = report.id;
            active.touch.phase = TouchPhase::Began;
            active.touch.timestamp = now;
            active.touch.tapCount = report.tapCount;
            if (!beginTouch(report, active)) continue;
            touches_.emplace(report.id, std::move(active));
        } else {
            // Later phases for unknown ids, such as a touch whose Began hit nothing, are dropped.
            if (it == touches_.end()) continue;
            Touch& touch = it->second.touch;
            touch.previousWindowLocation = touch.windowLocation;
            // The report's location is converted into the window the touch began in; if that
            // window is gone, the old location stays.
            if (auto window = touch.window.lock()) {
                touch.windowLocation = window->convertPointFrom(report.location, nullptr);
            }
            touch.phase = report.phase;
            touch.timestamp = now;
        }
        changed.push_back(report.id);
    }
    if (changed.empty()) return;

    Event event = makeEvent();
    // Recognizers see the batch before views, so a recognizer that recognizes now can cancel the
    // touch in its view before the view is sent this phase.
    deliverToRecognizers(changed, event);
    deliverToViews(changed, event);

    for (std::uint64_t id : changed) {
        auto it = touches_.find(id);
        if (it == touches_.end() || !isOver(it->second.touch.phase)) continue;
        // The recognizer list is copied because erasing destroys the ActiveTouch; forgetTouch runs
        // once the touch is gone from touches_.
        std::vector<std::weak_ptr<GestureRecognizer>> recognizers = it->second.recognizers;
        touches_.erase(it);
        for (const auto& weak : recognizers) {
            if (auto r = weak.lock()) r->forgetTouch(id);
        }
    }
}

void EventDispatcher::cancelAllTouches() {
    std::vector<TouchReport> reports;
    for (const auto& [id, active] : touches_) {
        reports.push_back({id, TouchPhase::Cancelled, {}, active.touch.tapCount});
    }
    // Cancelling keeps the touches where they were: report their own screen locations.
    for (TouchReport& report : reports) {
        const Touch& touch = touches_.at(report.id).touch;
        auto window = touch.window.lock();
        // Converting back from window to screen makes dispatch's own conversion land on the same
        // windowLocation, so cancelled touches do not move.
        report.location =
            window ? window->convertPointTo(touch.windowLocation, nullptr) : touch.windowLocation;
    }
    // Every tracked touch is cancelled in one batch, so all of them are erased at its end.
    dispatch(reports);
}

bool EventDispatcher::beginTouch(const TouchReport& report, ActiveTouch& active) const {
    std::vector<std::shared_ptr<Window>> windows = Window::windows();
    // Windows are tried from last to first; the first whose hitTest finds a view takes the touch,
    // and if none does the touch is not tracked.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const std::shared_ptr<Window>& window = *it;
        Point local = window->convertPointFrom(report.location, nullptr);
        ViewPtr hit = window->hitTest(local, nullptr);
        if (!hit) continue;
        active.touch.windowLocation = local;
        active.touch.previousWindowLocation = local;
        active.touch.window = window;
        active.touch.view = hit;
        active.view = hit;
        for (const auto& r : recognizersFor(*hit, active.touch)) active.recognizers.push_back(r);
        return true;
    }
    return false;
}

std::vector<std::shared_ptr<GestureRecognizer>> EventDispatcher::recognizersFor(
    const View& hit, const Touch& touch) const {
    std::vector<std::shared_ptr<GestureRecognizer>> result;
    // Set once the walk up has passed an enabled control: single taps above it stand back.
    bool aboveControl = false;
    // hit comes as a const reference; its shared_ptr is recovered so the walk can follow
    // superviews.
    ViewPtr view = std::const_pointer_cast<View>(
        std::static_pointer_cast<const View>(hit.weak_from_this().lock()));
    // From the hit view up to the root, so a view's own recognizers come before its ancestors'.
    for (; view; view = view->superview()) {
        std::vector<std::shared_ptr<GestureRecognizer>> own = view->gestureRecognizers();
        for (const auto& r : own) {
            if (!r->isEnabled()) continue;
            if (aboveControl && isSingleTap(*r)) continue;
            if (auto d = r->delegate(); d && !d->shouldReceiveTouch(*r, touch)) continue;
            result.push_back(r);
        }
        // Set after the control's own recognizers are taken, so only ancestors' single taps are
        // skipped. For a button inside a view with a one-finger tap and a double tap, the view's
        // single tap is left out and its double tap kept.
        if (auto* control = dynamic_cast<Control*>(view.get()); control && control->isEnabled()) {
            aboveControl = true;
        }
    }
    return result;
}

void EventDispatcher::deliverToRecognizers(const std::vector<std::uint64_t>& changed,
                                           const Event& event) {
    struct Delivery {
        std::shared_ptr<GestureRecognizer> recognizer;
        // Each recognizer gets at most one call per phase per batch, in this order, with all of
        // its touches in that phase.
        std::vector<Touch> byPhase[4];  // began, moved, ended, cancelled
    };
    std::vector<Delivery> deliveries;
    for (std::uint64_t id : changed) {
        const ActiveTouch& active = touches_.at(id);
        int slot = 0;
        switch (active.touch.phase) {
            case TouchPhase::Began:
                slot = 0;
                break;
            case TouchPhase::Moved:
                slot = 1;
                break;
            case TouchPhase::Ended:
                slot = 2;
                break;
            case TouchPhase::Cancelled:
                slot = 3;
                break;
            case TouchPhase::Stationary:
                // This continue skips the touch in the enclosing for loop.
                continue;
        }
        for (const auto& weak : active.recognizers) {
            auto r = weak.lock();
            if (!r) continue;
            auto it = std::find_if(deliveries.begin(), deliveries.end(),
                                   [&](const Delivery& d) { return d.recognizer == r; });
            if (it == deliveries.end()) {
                // A recognizer's place is fixed by the first changed touch that reaches it, which
                // sets the order in which recognizers are served.
                deliveries.push_back({r, {}});
                it = deliveries.end() - 1;
            }
            it->byPhase[slot].push_back(active.touch);
        }
    }
    static constexpr TouchPhase kPhases[4] = {TouchPhase::Began, TouchPhase::Moved,
                                              TouchPhase::Ended, TouchPhase::Cancelled};
    for (Delivery& d : deliveries) {
        for (int slot = 0; slot < 4; ++slot) {
            if (d.byPhase[slot].empty()) continue;
            d.recognizer->deliver(kPhases[slot], d.byPhase[slot], event);
            // A recognizer that has just recognized wins at once, before its later phases or any
            // later recognizer are delivered.
            if (d.recognizer->takeRecognized()) recognized(*d.recognizer, event);
        }
    }
}

void EventDispatcher::recognized(GestureRecognizer& winner, const Event& event) {
    std::vector<std::uint64_t> ids;
    // Every tracked touch whose recognizer list holds the winner.
    for (const auto& [id, active] : touches_) {
        for (const auto& weak : active.recognizers) {
            if (weak.lock().get() == &winner) {
                ids.push_back(id);
                break;
            }
        }
    }
    for (std::uint64_t id : ids) {
        auto it = touches_.find(id);
        if (it == touches_.end()) continue;
        std::vector<std::weak_ptr<GestureRecognizer>> others = it->second.recognizers;
        for (const auto& weak : others) {
            auto other = weak.lock();
            if (!other || other.get() == &winner) continue;
            // Only rivals still Possible are failed; rivals that already recognized or failed are
            // left alone.
            if (other->state() != GestureRecognizer::State::Possible) continue;
            auto winnerDelegate = winner.delegate();
            auto otherDelegate = other->delegate();
            bool together =
                (winnerDelegate && winnerDelegate->shouldRecognizeSimultaneously(winner, *other)) ||
                (otherDelegate && otherDelegate->shouldRecognizeSimultaneously(*other, winner));
            // Either delegate's consent lets both recognizers run together.
            if (!together) other->forceFail();
        }
    }
    if (winner.cancelsTouchesInView()) {
        for (std::uint64_t id : ids) cancelInView(id, event);
    }
}

void EventDispatcher::cancelInView(std::uint64_t touchId, const Event& event) {
    auto it = touches_.find(touchId);
    // viewCancelled is set only once; it keeps deliverToViews from sending any later phase of this
    // touch to the view.
    if (it == touches_.end() || it->second.viewCancelled) return;
    it->second.viewCancelled = true;
    // A view that was never sent Began is not sent Cancelled either.
    if (!it->second.viewStarted) return;
    ViewPtr view = it->second.view.lock();
    if (!view) return;
    // A copy is cancelled; the tracked touch keeps its real phase for the recognizers.
    Touch touch = it->second.touch;
    touch.phase = TouchPhase::Cancelled;
    view->touchesCancelled({touch}, event);
}

void EventDispatcher::deliverToViews(const std::vector<std::uint64_t>& changed,
                                     const Event& event) {
    struct Group {
        ViewPtr view;
        TouchPhase phase;
        std::vector<Touch> touches;
    };
    std::vector<Group> groups;
    for (std::uint64_t id : changed) {
        auto it = touches_.find(id);
        if (it == touches_.end() || it->second.viewCancelled) continue;
        ActiveTouch& active = it->second;
        ViewPtr view = active.view.lock();
        if (!view) continue;
        TouchPhase phase = active.touch.phase;
        if (phase == TouchPhase::Began) {
            // A view that takes one finger at a time does not see the others.
            if (!view->isMultipleTouchEnabled()) {
                bool busy = std::any_of(touches_.begin(), touches_.end(), [&](const auto& entry) {
                    return entry.first != id && entry.second.viewStarted &&
                           entry.second.view.lock() == view;
                });
                // Another touch has already started in this view. This one is never marked
                // viewStarted, so its later phases skip the view too.
                if (busy) continue;
            }
            active.viewStarted = true;
        } else if (!active.viewStarted) {
            // Phases after Began reach a view only if its Began did.
            continue;
        }
        // Grouping by view and phase gives a view one call per phase: two fingers moving in one
        // view make one touchesMoved call with two touches.
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& group) {
            return group.view == view && group.phase == phase;
        });
        if (g == groups.end()) {
            groups.push_back({view, phase, {}});
            g = groups.end() - 1;
        }
        g->touches.push_back(active.touch);
    }
    for (const Group& g : groups) {
        switch (g.phase) {
            case TouchPhase::Began:
                g.view->touchesBegan(g.touches, event);
                break;
            case TouchPhase::Moved:
                g.view->touchesMoved(g.touches, event);
                break;
            case TouchPhase::Ended:
                g.view->touchesEnded(g.touches, event);
                break;
            case TouchPhase::Cancelled:
                g.view->touchesCancelled(g.touches, event);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

Event EventDispatcher::makeEvent() const {
    Event event;
    event.timestamp = core::RunLoop::main().now();
    // Every tracked touch is included, changed or stationary, and so are touches ending in this
    // batch, because they are erased only after delivery.
    for (const auto& [id, active] : touches_) event.allTouches.push_back(active.touch);
    return event;
}

}  // namespace ui
