/*
 * Keeps the last parsed navigation JSON in a process-wide cache, so a stored string is parsed
 * again only when its bytes change.
 */
#include "frame/StoredNavigation.hpp"

#include <string>
#include <string_view>

#include "frame/Util.hpp"
#include "frame/records/NavBarModel.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/core/Settings.hpp"

namespace {

struct Parsed {
    std::string json;
    std::optional<core::ValueArray> records;
};

Parsed& lastParsed() {
    static Parsed parsed;
    // Once registered, a process-state reset empties the cache, so the next load parses afresh.
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "StoredNavigation", [] { lastParsed() = Parsed{}; });
    return parsed;
}

}  // namespace

std::optional<core::ValueArray> StoredNavigation::load() {
    Parsed& last = lastParsed();
    bool stored = false;
    bool same = false;
    core::Settings::standard().readBytes(Util::get("nav_bar_item"), [&](std::string_view json) {
        stored = true;
        // A string that fails to parse is cached as it is, so later loads return nullopt until the
        // stored bytes change.
        same = json == last.json;
        if (!same) {
            last.json.assign(json);
            last.records = core::Mapper::recordsFromJson<NavBarModel>(json);
        }
    });
    // With no stored setting the answer is nullopt, even when the cache still holds older records.
    if (!stored) return std::nullopt;
    return last.records;
}
