/*
 * Keeps named resets in one registry, a function-local static guarded by a single mutex and
 * created on first use, so accessors of other statics can register whenever they first run.
 */
#include "platform/core/ProcessState.hpp"

#include <algorithm>
#include <mutex>
#include <utility>

namespace core {

namespace {

struct Entry {
    std::string name;
    ProcessState::Reset reset;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

bool ProcessState::registerReset(std::string_view name, Reset reset) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    bool known = std::any_of(r.entries.begin(), r.entries.end(),
                             [&](const Entry& e) { return e.name == name; });
    if (!known) r.entries.push_back({std::string(name), std::move(reset)});
    // Returns true even for a duplicate name, whose new reset is discarded.
    return true;
}

void ProcessState::resetAll() {
    // A copy, so that resets may use slots that register themselves while this runs.
    std::vector<Entry> entries;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        entries = r.entries;
    }
    // Runs newest first, without holding the mutex, so a reset may itself call registerReset
    // without deadlock.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) it->reset();
}

std::vector<std::string> ProcessState::names() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    out.reserve(r.entries.size());
    for (const Entry& e : r.entries) out.push_back(e.name);
    return out;
}

}  // namespace core
