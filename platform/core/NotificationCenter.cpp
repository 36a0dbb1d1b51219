#include "platform/core/NotificationCenter.hpp"

#include <algorithm>

#include "platform/core/ProcessState.hpp"

namespace core {

struct ObserverToken::State {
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

    void removeIf(const std::function<bool(const Observation&)>& match) {
        for (auto& o : observations) {
            if (match(*o)) o->removed = true;
        }
        std::erase_if(observations, [](const auto& o) { return o->removed; });
    }
};

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::move(other.center_)), id_(other.id_) {
    other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = std::move(other.center_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void ObserverToken::reset() {
    if (auto state = center_.lock()) {
        std::uint64_t id = id_;
        state->removeIf([id](const State::Observation& o) { return o.id == id; });
    }
    center_.reset();
    id_ = 0;
}

bool ObserverToken::isActive() const {
    auto state = center_.lock();
    if (!state) return false;
    return std::any_of(state->observations.begin(), state->observations.end(),
                       [&](const auto& o) { return o->id == id_; });
}

namespace {
std::unique_ptr<NotificationCenter> defaultCenterInstance;
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<ObserverToken::State>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    [[maybe_unused]] static const bool registered = ProcessState::registerReset(
        "core::NotificationCenter", &NotificationCenter::resetDefaultForTesting);
    if (!defaultCenterInstance) defaultCenterInstance = std::make_unique<NotificationCenter>();
    return *defaultCenterInstance;
}

void NotificationCenter::resetDefaultForTesting() { defaultCenterInstance.reset(); }

ObserverToken NotificationCenter::addObserver(const void* observer, std::string name,
                                              const Object* sender, Callback callback) {
    auto o = std::make_shared<ObserverToken::State::Observation>(ObserverToken::State::Observation{
        state_->nextId++, observer, std::move(name), sender, std::move(callback)});
    state_->observations.push_back(o);
    return ObserverToken(state_, o->id);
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
    std::vector<std::shared_ptr<ObserverToken::State::Observation>> matching;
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

std::size_t NotificationCenter::observerCount() const { return state_->observations.size(); }

}  // namespace core
