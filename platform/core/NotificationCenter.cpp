/*
 * Keeps observations in a State shared between the centre and each Subscription it hands out, so
 * cancelling a subscription and calling removeObserver remove entries from the same list. Each
 * observation sits in a shared pointer with a removed flag. Removal first marks and then erases,
 * and post snapshots the matching entries before calling any, skipping those marked meanwhile.
 * That is how adds and removals made during a post take effect. Ids come from a counter starting
 * at 1, so each Subscription names exactly one observation.
 */
#include "platform/core/NotificationCenter.hpp"

#include <algorithm>

#include "platform/core/ProcessState.hpp"

namespace core {

struct NotificationCenter::State : SubscriptionSource {
    struct Observation {
        std::uint64_t id;
        const void* observer;
        std::string name;
        const Object* sender;
        NotificationCenter::Callback callback;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observation>> observations;
    std::uint64_t nextId = 1;

    // Marking before erasing matters because a post already running holds its own pointers to
    // these observations and checks the flag before each call.
    void removeIf(const std::function<bool(const Observation&)>& match) {
        for (auto& o : observations) {
            if (match(*o)) o->removed = true;
        }
        std::erase_if(observations, [](const auto& o) { return o->removed; });
    }

    void cancel(std::uint64_t id) override {
        removeIf([id](const Observation& o) { return o.id == id; });
    }

    // Cancelled or removed observations are erased at once, so an id that is absent from the list
    // means the subscription is inactive.
    bool isActive(std::uint64_t id) const override {
        return std::any_of(observations.begin(), observations.end(),
                           [&](const auto& o) { return o->id == id; });
    }
};

namespace {
std::unique_ptr<NotificationCenter> defaultCenterInstance;
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    // Registers the reset once, through the function-local static. After a reset, the next call
    // builds a fresh centre with no observers.
    [[maybe_unused]] static const bool registered = ProcessState::registerReset(
        "core::NotificationCenter", &NotificationCenter::resetDefaultForTesting);
    if (!defaultCenterInstance) defaultCenterInstance = std::make_unique<NotificationCenter>();
    return *defaultCenterInstance;
}

void NotificationCenter::resetDefaultForTesting() { defaultCenterInstance.reset(); }

Subscription NotificationCenter::addObserver(const void* observer, std::string name,
                                             const Object* sender, Callback callback) {
    auto o = std::make_shared<State::Observation>(State::Observation{
        state_->nextId++, observer, std::move(name), sender, std::move(callback)});
    state_->observations.push_back(o);
    return Subscription(state_, o->id);
}

void NotificationCenter::removeObserver(const void* observer) {
    if (!observer) return;
    state_->removeIf([&](const auto& o) { return o.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name,
                                        const Object* sender) {
    if (!observer) return;
    state_->removeIf([&](const auto& o) {
        return o.observer == observer && (name.empty() || o.name == name) &&
               (!sender || o.sender == sender);
    });
}

void NotificationCenter::post(std::string_view name, ObjectPtr object,
                              std::optional<Value> userInfo) {
    Notification n{std::string(name), std::move(object), std::move(userInfo)};
    // Observers may add or remove observations, or drop the centre's last user, while called.
    auto state = state_;
    // The snapshot is taken before any callback runs, so observations added by a callback are not
    // in it. For example, posting "x" matches observations named "x" or with an empty name.
    std::vector<std::shared_ptr<State::Observation>> matching;
    for (const auto& o : state->observations) {
        if ((o->name.empty() || o->name == name) &&
            (!o->sender || o->sender == n.object.get())) {
            matching.push_back(o);
        }
    }
    for (const auto& o : matching) {
        if (!o->removed) o->callback(n);
    }
}

// Counts live observations only, since removed ones are erased immediately.
std::size_t NotificationCenter::observerCount() const { return state_->observations.size(); }

}  // namespace core
