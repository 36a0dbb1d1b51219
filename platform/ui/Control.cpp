/*
 * Implements the state and event side of a control: the enabled, highlighted and selected flags
 * make up state(), and each change of them marks the view for display and calls stateDidChange.
 * Target-action entries are kept in a list, each with a bit mask of events, and
 * sendActionsForControlEvents calls them event by event; guarded entries are skipped, and later
 * dropped, once their owner has gone. Touch handling follows a single touch by its id from began
 * to ended or cancelled, sets highlighting from whether it lies inside slightly enlarged bounds,
 * drives the tracking hooks and sends the matching events.
 */
#include "platform/ui/Control.hpp"

#include <bit>

namespace ui {

Control::Control(Rect frame) : View(frame) {}

Control::~Control() = default;

// Disabling clears the touch state directly instead of through setHighlighted, so the change
// reaches stateDidChange once; later moves and the end of that touch are then ignored.
void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        // The finger that was pressing it no longer counts.
        tracking_ = false;
        touchInside_ = false;
        trackedTouchId_ = 0;
        highlighted_ = false;
    }
    setNeedsDisplay();
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    setNeedsDisplay();
    stateDidChange();
}

// Starts from Normal and ORs in a bit for each flag; these combinations are the keys of Button's
// state tables. Example: disabled and selected gives Disabled|Selected.
unsigned Control::state() const {
    unsigned s = Normal;
    if (highlighted_) s |= Highlighted;
    if (!enabled_) s |= Disabled;
    if (selected_) s |= Selected;
    return s;
}

void Control::setContentHorizontalAlignment(HorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(VerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

// An entry with no callable or no events is not stored. Adding the same key twice keeps two
// entries, and both are called.
void Control::addEntry(const void* key, std::weak_ptr<const void> alive, bool guarded,
                       Action action, TargetAction targetAction, unsigned events) {
    if ((!action && !targetAction) || events == 0) return;
    entries_.push_back(
        {key, std::move(alive), guarded, std::move(action), std::move(targetAction), events});
}

// Clears only the given event bits, and a null target clears them on every entry; an entry left
// with no events is dropped. Example: an entry for TouchDown|TouchUpInside keeps TouchUpInside
// after TouchDown is removed.
void Control::removeTarget(const void* target, unsigned events) {
    for (Entry& e : entries_) {
        if (!target || e.key == target) e.events &= ~events;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.events == 0; });
}

// Guarded entries whose owner has gone no longer count, even before a send drops them.
unsigned Control::allControlEvents() const {
    unsigned events = 0;
    for (const Entry& e : entries_) {
        if (!e.guarded || !e.alive.expired()) events |= e.events;
    }
    return events;
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may remove this control from its last owner.
    auto keepAlive = weak_from_this().lock();
    // Actions run on a copy, so targets that an action adds or removes take effect from the next
    // send and the list being walked does not change under the loop.
    std::vector<Entry> entries = entries_;
    // One event after the other, each to its actions in the order they were added.
    for (unsigned remaining = events; remaining != 0; remaining &= remaining - 1) {
        // remaining &= remaining - 1 clears the lowest bit each round. Example: events 0b101 send
        // event 1 first, then event 4.
        unsigned event = 1u << std::countr_zero(remaining);
        for (const Entry& e : entries) {
            if (!(e.events & event)) continue;
            if (e.guarded) {
                // The owner stays locked for the call, so it cannot go away while the action runs.
                auto alive = e.alive.lock();
                if (!alive) continue;
                if (e.targetAction) {
                    e.targetAction(alive.get(), *this);
                } else {
                    e.action(*this);
                }
            } else {
                e.action(*this);
            }
        }
    }
    // Guarded entries whose owner has gone are pruned from the live list once the send is over.
    std::erase_if(entries_, [](const Entry& e) { return e.guarded && e.alive.expired(); });
}

// A disabled control gives no hit, for itself and for anything inside it.
ViewPtr Control::hitTest(Point point, const Event* event) {
    if (!enabled_) return nullptr;
    return View::hitTest(point, event);
}

// The bounds grow by kTrackingSlop on every side, so a finger just outside still counts as inside.
bool Control::isInsideTrackingArea(Point point) const {
    return bounds().insetBy(-kTrackingSlop, -kTrackingSlop).contains(point);
}

// An id of 0 means that no touch is tracked.
const Touch* Control::trackedTouch(const std::vector<Touch>& touches) const {
    if (trackedTouchId_ == 0) return nullptr;
    for (const Touch& t : touches) {
        if (t.id == trackedTouchId_) return &t;
    }
    return nullptr;
}

// Only the first touch of the set is followed, and only when none is followed yet; highlighting
// comes before beginTracking. A false from beginTracking stops the later tracking calls, but the
// touch is still followed and its events are still sent.
void Control::touchesBegan(const std::vector<Touch>& touches, const Event& event) {
    if (!enabled_ || trackedTouchId_ != 0 || touches.empty()) return;
    const Touch& touch = touches.front();
    trackedTouchId_ = touch.id;
    touchInside_ = true;
    tracking_ = true;
    setHighlighted(true);
    if (!beginTracking(touch, event)) tracking_ = false;
    unsigned events = TouchDown;
    if (touch.tapCount > 1) events |= TouchDownRepeat;
    sendActionsForControlEvents(events);
}

// Highlighting follows whether the touch is inside. Enter and exit events are sent only when that
// changes, and the inside or outside drag event is sent on every move.
void Control::touchesMoved(const std::vector<Touch>& touches, const Event& event) {
    const Touch* touch = trackedTouch(touches);
    if (!touch) return;
    bool wasInside = touchInside_;
    touchInside_ = isInsideTrackingArea(touch->locationIn(this));
    setHighlighted(touchInside_);
    if (tracking_ && !continueTracking(*touch, event)) tracking_ = false;
    if (wasInside != touchInside_)
        sendActionsForControlEvents(touchInside_ ? TouchDragEnter : TouchDragExit);
    sendActionsForControlEvents(touchInside_ ? TouchDragInside : TouchDragOutside);
}

// The touch is copied and the tracked id cleared before endTracking and the actions run, so they
// see no touch tracked. Where the touch ends picks TouchUpInside or TouchUpOutside.
void Control::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    const Touch* found = trackedTouch(touches);
    if (!found) return;
    Touch touch = *found;
    touchInside_ = isInsideTrackingArea(touch.locationIn(this));
    trackedTouchId_ = 0;
    if (tracking_) endTracking(touch, event);
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(touchInside_ ? TouchUpInside : TouchUpOutside);
}

// Sends TouchCancel only after tracking, inside and highlight have been cleared.
void Control::touchesCancelled(const std::vector<Touch>& touches, const Event& event) {
    if (!trackedTouch(touches)) return;
    trackedTouchId_ = 0;
    if (tracking_) cancelTracking(event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(TouchCancel);
}

// By default tracking continues through the whole touch; a subclass can return false to stop the
// later hooks.
bool Control::beginTracking(const Touch&, const Event&) {
    return true;
}
bool Control::continueTracking(const Touch&, const Event&) {
    return true;
}
void Control::endTracking(const Touch&, const Event&) {}
void Control::cancelTracking(const Event&) {}

// Lists only the flags that differ from the default state.
void Control::dumpAttributes(std::vector<std::string>& out) const {
    View::dumpAttributes(out);
    if (!enabled_) out.emplace_back("disabled");
    if (highlighted_) out.emplace_back("highlighted");
    if (selected_) out.emplace_back("selected");
}

}  // namespace ui
