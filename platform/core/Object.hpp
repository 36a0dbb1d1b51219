#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace core {

// Root of the reference-counted objects that travel through dynamic values, notifications and
// archives (records, views, controllers). Identity is the object's address.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
};

using ObjectPtr = std::shared_ptr<Object>;

// A shared pointer to self as the caller's own type: `auto self = core::sharedFrom(this);`.
// Empty while the object is not (or no longer) owned by a shared pointer, as during construction
// or destruction, so a call-back set up then simply never runs.
template <class T>
std::shared_ptr<T> sharedFrom(T* self) {
    auto owner = self->weak_from_this().lock();
    if (!owner) return nullptr;
    // Shares ownership with the owner while pointing at self: no cast, so it holds for any base.
    return std::shared_ptr<T>(std::move(owner), self);
}

// A weak pointer to self as the caller's own type, for references that must not keep it alive;
// a call-back is bound with bindWeak below rather than by locking one by hand.
template <class T>
std::weak_ptr<T> weakFrom(T* self) {
    return sharedFrom(self);
}

// A call-back bound to `self` that does nothing once `self` is gone, for anything the object hands
// out and does not own the end of (a request's answer, a timer, an observer):
//   request->setCompletion(core::bindWeak(this, &Screen::answered));
//   timer = Timer::after(d, core::bindWeak(this, [](Screen& self) { self.tick(); }));
// The bound callable is a member function of T or anything invocable with `T&` first. It is
// given the call's arguments when it takes them, and none when it takes none (so a method that
// ignores a response can still be bound to the response's call-back). Results are dropped.
// The form with a weak pointer binds to whatever it refers to (another object, a WeakAnchor).
namespace detail {
template <class...>
inline constexpr bool kNeverTrue = false;
}  // namespace detail

template <class T, class F>
auto bindWeak(std::weak_ptr<T> target, F&& callable) {
    return
        [weak = std::move(target), callable = std::forward<F>(callable)](auto&&... args) mutable {
            auto strong = weak.lock();
            if (!strong) return;
            if constexpr (std::is_invocable_v<F&, T&, decltype(args)...>) {
                std::invoke(callable, *strong, std::forward<decltype(args)>(args)...);
            } else if constexpr (std::is_invocable_v<F&, T&>) {
                std::invoke(callable, *strong);
            } else {
                // Depends on the call's arguments, so that it is checked per call and not when
                // bindWeak itself is instantiated (clang checks it then otherwise).
                static_assert(detail::kNeverTrue<decltype(args)...>,
                              "the bound call-back takes neither the call's arguments nor none");
            }
        };
}

template <class T, class F>
auto bindWeak(T* self, F&& callable) {
    return bindWeak(weakFrom(self), std::forward<F>(callable));
}

// Weak pointers to an object that no shared pointer owns (one held by value or in a unique_ptr),
// which expire when the object is destroyed, so its call-backs can be bound with bindWeak:
//   core::WeakAnchor<Window> anchor_{this};  // the last member
//   post(core::bindWeak(anchor_.weak(), [](Window& self) { self.redraw(); }));
// It owns nothing: the pointers it hands out only ever say whether the object still lives.
template <class T>
class WeakAnchor {
public:
    explicit WeakAnchor(T* object) : anchor_(object, [](T*) {}) {}
    WeakAnchor(const WeakAnchor&) = delete;
    WeakAnchor& operator=(const WeakAnchor&) = delete;

    std::weak_ptr<T> weak() const { return anchor_; }

private:
    std::shared_ptr<T> anchor_;
};

}  // namespace core
