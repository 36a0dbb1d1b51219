#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Subscription.hpp"
#include "platform/core/Value.hpp"

namespace core {

struct Notification {
    std::string name;
    ObjectPtr object;                // the sender, if any
    std::optional<Value> userInfo;   // absent is not the same as an empty dictionary
};

class NotificationCenter;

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
    [[nodiscard]] Subscription addObserver(const void* observer, std::string name,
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
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace core
