#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/Event.hpp"
#include "platform/ui/View.hpp"

namespace ui {

// The base of buttons, switches and text fields: a view with states (enabled, highlighted,
// selected) that tracks a finger and turns it into control events, each sent to every action
// registered for it, in the order of registration.
//
// A press highlights the control and sends TouchDown; moving keeps it highlighted while the
// finger stays within kTrackingSlop points of the bounds; lifting sends TouchUpInside or
// TouchUpOutside. A disabled control takes no touches.
class Control : public View {
public:
    // What a control shows, combined as bits (Normal is none of them).
    enum State : unsigned {
        Normal = 0,
        Highlighted = 1 << 0,
        Disabled = 1 << 1,
        Selected = 1 << 2
    };

    enum Events : unsigned {
        TouchDown = 1 << 0,
        TouchDownRepeat = 1 << 1,
        TouchDragInside = 1 << 2,
        TouchDragOutside = 1 << 3,
        TouchDragEnter = 1 << 4,
        TouchDragExit = 1 << 5,
        TouchUpInside = 1 << 6,
        TouchUpOutside = 1 << 7,
        TouchCancel = 1 << 8,
        ValueChanged = 1 << 12,
        EditingDidBegin = 1 << 16,
        EditingChanged = 1 << 17,
        EditingDidEnd = 1 << 18,
        EditingDidEndOnExit = 1 << 19,
        AllTouchEvents = 0x0fff,
        AllEditingEvents = 0x000f0000,
        AllEvents = 0xffffffff,
    };

    enum class HorizontalAlignment { Center, Left, Right, Fill };
    enum class VerticalAlignment { Center, Top, Bottom, Fill };

    using Action = std::function<void(Control& sender)>;

    // Points around the bounds within which a dragged finger still counts as inside.
    static constexpr double kTrackingSlop = 70;

    explicit Control(Rect frame = {});
    ~Control() override;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // The combination of Highlighted, Disabled and Selected that applies now.
    unsigned state() const;

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    HorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(HorizontalAlignment alignment);
    VerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(VerticalAlignment alignment);

    // Calls action on each of events while target lives.
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, Action action, unsigned events) {
        addEntry(target.get(), std::weak_ptr<const void>(target), true, std::move(action), nullptr,
                 events);
    }
    // Calls target->method(sender) on each of events while target lives. The method may take
    // any control class; a sender of another class does not call it. The target may be held
    // through a pointer to a base of the method's class.
    template <class P, class T, class S>
    void addTarget(const std::shared_ptr<P>& target, void (T::*method)(S&), unsigned events) {
        static_assert(std::is_base_of_v<Control, S>);
        addEntry(
            target.get(), std::weak_ptr<const void>(target), true, nullptr,
            [method](const void* held, Control& sender) {
                T* object = castTarget<T>(static_cast<P*>(const_cast<void*>(held)));
                auto* typed = dynamic_cast<S*>(&sender);
                if (object && typed) (object->*method)(*typed);
            },
            events);
    }
    template <class P, class T>
    void addTarget(const std::shared_ptr<P>& target, void (T::*method)(), unsigned events) {
        addEntry(
            target.get(), std::weak_ptr<const void>(target), true, nullptr,
            [method](const void* held, Control&) {
                if (T* object = castTarget<T>(static_cast<P*>(const_cast<void*>(held)))) {
                    (object->*method)();
                }
            },
            events);
    }
    // An action without a target; whatever it captures must outlive the control.
    void addAction(Action action, unsigned events) {
        addEntry(nullptr, {}, false, std::move(action), nullptr, events);
    }
    // Removes the target's actions for events (nullptr: every target's).
    void removeTarget(const void* target, unsigned events = AllEvents);
    // The control events that have at least one live action.
    unsigned allControlEvents() const;

    // Sends the actions of every event in events, in registration order.
    void sendActionsForControlEvents(unsigned events);

    // A disabled control lets touches through to what lies behind it.
    ViewPtr hitTest(Point point, const Event* event = nullptr) override;
    void touchesBegan(const std::vector<Touch>& touches, const Event& event) override;
    void touchesMoved(const std::vector<Touch>& touches, const Event& event) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;
    void touchesCancelled(const std::vector<Touch>& touches, const Event& event) override;

    void dumpAttributes(std::vector<std::string>& out) const override;

protected:
    // Tracking hooks for subclasses (a switch flips on release). beginTracking and
    // continueTracking return whether to go on tracking.
    virtual bool beginTracking(const Touch& touch, const Event& event);
    virtual bool continueTracking(const Touch& touch, const Event& event);
    virtual void endTracking(const Touch& touch, const Event& event);
    virtual void cancelTracking(const Event& event);
    // Called after enabled, highlighted or selected changed, so that subclasses redraw.
    virtual void stateDidChange() {}

private:
    template <class T, class P>
    static T* castTarget(P* target) {
        if constexpr (std::is_base_of_v<T, P>) {
            return target;
        } else {
            return dynamic_cast<T*>(target);
        }
    }

    // A method action is handed its target as the entry holds it, so that it captures only the
    // method and needs no allocation of its own: controls are made by the hundred.
    using TargetAction = std::function<void(const void* target, Control& sender)>;

    struct Entry {
        const void* key = nullptr;
        std::weak_ptr<const void> alive;
        bool guarded = false;
        Action action;
        TargetAction targetAction;
        unsigned events = 0;
    };

    void addEntry(const void* key, std::weak_ptr<const void> alive, bool guarded, Action action,
                  TargetAction targetAction, unsigned events);
    bool isInsideTrackingArea(Point point) const;
    // The touch this control tracks among touches, if present.
    const Touch* trackedTouch(const std::vector<Touch>& touches) const;

    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    std::uint64_t trackedTouchId_ = 0;
    HorizontalAlignment horizontalAlignment_ = HorizontalAlignment::Center;
    VerticalAlignment verticalAlignment_ = VerticalAlignment::Center;
    std::vector<Entry> entries_;
};

}  // namespace ui
