/*
 * Keeps the one process-wide analytics client; each start and time-out setting is noted in the kit
 * journal under a fixed event name, without the key.
 */
#include "platform/kits/Analytics.hpp"

#include "platform/core/ProcessState.hpp"
#include "platform/kits/KitJournal.hpp"

namespace kits {

Analytics& Analytics::shared() {
    // Set up on the first call, before the client itself, this registers a reset that returns the
    // shared client to a default-constructed state.
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "kits::Analytics", [] { Analytics::shared().resetForTesting(); });
    static Analytics analytics;
    return analytics;
}

void Analytics::startWithAppkey(std::string appKey, std::string channel) {
    started_ = true;
    appKey_ = std::move(appKey);
    channel_ = std::move(channel);
    KitJournal::record("Analytics.start");
}

void Analytics::setSessionContinueSeconds(int seconds) {
    sessionSeconds_ = seconds;
    KitJournal::record("Analytics.sessionContinueSeconds");
}

}  // namespace kits
