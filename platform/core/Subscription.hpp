#pragma once

#include <cstdint>
#include <memory>

namespace core {

// Something that can be subscribed to: it hands out ids and ends them on request.
class SubscriptionSource {
public:
    virtual ~SubscriptionSource() = default;
    virtual void cancel(std::uint64_t id) = 0;
    virtual bool isActive(std::uint64_t id) const = 0;
};

// Keeps one subscription (a notification observation, a scroll-view observation) alive;
// destroying or resetting it ends the subscription. Safe to outlive its source. The owner keeps
// it as a member, so a destroyed owner is never called.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<SubscriptionSource> source, std::uint64_t id)
        : source_(std::move(source)), id_(id) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept
        : source_(std::move(other.source_)), id_(other.id_) {
        other.id_ = 0;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            source_ = std::move(other.source_);
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset() {
        if (auto source = source_.lock()) source->cancel(id_);
        source_.reset();
        id_ = 0;
    }
    bool isActive() const {
        auto source = source_.lock();
        return source && source->isActive(id_);
    }

private:
    std::weak_ptr<SubscriptionSource> source_;
    std::uint64_t id_ = 0;
};

}  // namespace core
