#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace core {

struct Notification {
    std::string name;
    ObjectPtr object;                // the sender, if any
    std::optional<Value> userInfo;   // absent is not the same as an empty dictionary
};

class NotificationCenter;

// Keeps one observation alive; destroying or resetting it removes the observation. Safe to
// outlive the centre.
class ObserverToken {
public:
    ObserverToken() = default;
    ~ObserverToken() { reset(); }
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;

    void reset();
    bool isActive() const;

private:
    friend class NotificationCenter;
    struct State;
    ObserverToken(std::weak_ptr<State> center, std::uint64_t id) : center_(center), id_(id) {}

    std::weak_ptr<State> center_;
    std::uint64_t id_ = 0;
};

// Synchronous notifications on the main run loop: post() calls every matching observer before it
// returns, in the order they were added. Observers added during a post are not called by it;
// observers removed during a post are not called after their removal.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();
    static void resetDefaultForTesting();

    // An empty name observes every name; a null sender observes every sender. The observer key
    // (usually `this`) lets removeObserver find the observation; it is never dereferenced.
    [[nodiscard]] ObserverToken addObserver(const void* observer, std::string name,
                                            const Object* sender, Callback callback);

    // Removes every observation of observer (with the name / sender given, when given).
    // Removing what is not there does nothing.
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, std::string_view name,
                        const Object* sender = nullptr);

    void post(std::string_view name, ObjectPtr object = nullptr,
              std::optional<Value> userInfo = std::nullopt);

    std::size_t observerCount() const;

private:
    std::shared_ptr<ObserverToken::State> state_;
};

}  // namespace core
