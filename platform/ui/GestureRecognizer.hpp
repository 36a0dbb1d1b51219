#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Event.hpp"
#include "platform/ui/Geometry.hpp"

namespace ui {

class View;
class Window;
class GestureRecognizer;
class EventDispatcher;

// The questions a recogniser asks its delegate. Every answer defaults to the platform's.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Asked when a touch begins, before the recogniser sees it. false: the recogniser never sees
    // that touch.
    virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
        (void)recognizer;
        (void)touch;
        return true;
    }
    // Asked when the recogniser is about to leave the possible state. false: it fails instead.
    virtual bool shouldBegin(GestureRecognizer& recognizer) {
        (void)recognizer;
        return true;
    }
    // Asked when one of two recognisers that share a touch recognises. true: the other one goes
    // on instead of failing.
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                               GestureRecognizer& other) {
        (void)recognizer;
        (void)other;
        return false;
    }
};

// Turns the touches on a view into one gesture. The event dispatcher shows a recogniser every
// touch that begins on its view or on a descendant before the hit view sees it. When the
// recogniser recognises, the other recognisers of those touches fail and, with
// cancelsTouchesInView, the hit view gets touchesCancelled instead of the rest of the sequence.
//
// Targets are called on every state change except to failed. A target given as a shared pointer
// is held weakly: once it is gone its action is skipped.
//
// The kinds of gesture are subclasses, each in its own file: TapGestureRecognizer,
// PanGestureRecognizer and SwipeGestureRecognizer.
class GestureRecognizer : public core::Object {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    ~GestureRecognizer() override;

    State state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    // Called by View::addGestureRecognizer and removeGestureRecognizer.
    void setView(const std::weak_ptr<View>& view);

    bool isEnabled() const { return enabled_; }
    // Disabling in the middle of a gesture cancels (or fails) it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Calls action while target lives.
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, Action action) {
        addTargetEntry(target.get(), std::weak_ptr<const void>(target), true, std::move(action),
                       nullptr);
    }
    // Calls target->method(recogniser) while target lives. The method may take any recogniser
    // class; a recogniser of another class does not call it. The target may be held through a
    // pointer to a base of the method's class.
    template <class P, class T, class R>
    void addTarget(const std::shared_ptr<P>& target, void (T::*method)(R&)) {
        static_assert(std::is_base_of_v<GestureRecognizer, R>);
        addTargetEntry(target.get(), std::weak_ptr<const void>(target), true, nullptr,
                       [method](const void* held, GestureRecognizer& recognizer) {
                           auto* self = static_cast<P*>(const_cast<void*>(held));
                           T* object = nullptr;
                           if constexpr (std::is_base_of_v<T, P>) {
                               object = self;
                           } else {
                               object = dynamic_cast<T*>(self);
                           }
                           auto* typed = dynamic_cast<R*>(&recognizer);
                           if (object && typed) (object->*method)(*typed);
                       });
    }
    // An action without a target; whatever it captures must outlive the recogniser.
    void addAction(Action action) {
        addTargetEntry(nullptr, {}, false, std::move(action), nullptr);
    }
    // Removes every action added with this target (nullptr: every action).
    void removeTarget(const void* target);

    // Where the gesture is: the middle of its touches, in view's coordinates (nullptr: the
    // window's). After the last touch lifted, where it lifted.
    Point locationInView(const View* view) const;
    Point locationOfTouch(std::size_t index, const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }

protected:
    // What subclasses implement: they look at the touches and move the state. While these run,
    // the recogniser's touches include the ones that are lifting.
    virtual void touchesBegan(const std::vector<Touch>& touches, const Event& event);
    virtual void touchesMoved(const std::vector<Touch>& touches, const Event& event);
    virtual void touchesEnded(const std::vector<Touch>& touches, const Event& event);
    virtual void touchesCancelled(const std::vector<Touch>& touches, const Event& event);
    // Back to possible, ready for the next gesture. Subclasses clear their own state, then call
    // the base.
    virtual void reset();

    // Moves the state and calls the targets. Leaving the possible state asks the delegate first;
    // a refusal makes the recogniser fail.
    void setState(State state);

    // Locations in screen points: of one touch, and the middle of the recogniser's touches (where
    // they lifted once they are gone).
    static Point screenLocation(const Touch& touch);
    Point currentScreenLocation() const;
    // From screen points into view's coordinates (nullptr: the touches' window).
    Point fromScreen(Point screen, const View* view) const;
    // A movement in screen points as a movement in view's coordinates, and back.
    Point vectorFromScreen(Point delta, const View* view) const;
    Point vectorToScreen(Point delta, const View* view) const;

private:
    friend class EventDispatcher;

    // A method action is handed its target as the entry holds it, so that it captures only the
    // method and needs no allocation of its own.
    using TargetAction = std::function<void(const void* target, GestureRecognizer& recognizer)>;

    struct Target {
        const void* key = nullptr;
        std::weak_ptr<const void> alive;
        bool guarded = false;
        Action action;
        TargetAction targetAction;
    };
    struct TrackedTouch {
        std::uint64_t id = 0;
        Point screenLocation;
    };

    void addTargetEntry(const void* key, std::weak_ptr<const void> alive, bool guarded,
                        Action action, TargetAction targetAction);
    // Entry point of the dispatcher: records the touches, then asks the subclass.
    void deliver(TouchPhase phase, const std::vector<Touch>& touches, const Event& event);
    // Forgets a touch that lifted; resets the recogniser once its gesture is over and no touch is
    // left.
    void forgetTouch(std::uint64_t touchId);
    // Failure forced by another recogniser that recognised the same touches.
    void forceFail();
    // Whether the recogniser recognised since the dispatcher last asked; clears the flag.
    bool takeRecognized();
    bool isFinished() const {
        return state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed;
    }
    void resetIfIdle();

    State state_ = State::Possible;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool recognized_ = false;
    std::vector<Target> targets_;
    std::vector<TrackedTouch> touches_;
    std::weak_ptr<Window> window_;  // of the touches
    Point lastLocation_;            // screen points, kept after the touches lift
};

}  // namespace ui
