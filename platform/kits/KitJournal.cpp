/*
 * Keeps one process-wide list of kit set-up calls in the order they were made. The list is created
 * on first use, and the reset that clears it is registered with the process state at that moment.
 */
#include "platform/kits/KitJournal.hpp"

#include "platform/core/ProcessState.hpp"

namespace kits {

namespace {
std::vector<std::string>& journal() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("kits::KitJournal", &KitJournal::resetForTesting);
    static std::vector<std::string> entries;
    return entries;
}
}  // namespace

void KitJournal::record(std::string call) {
    journal().push_back(std::move(call));
}

const std::vector<std::string>& KitJournal::entries() {
    return journal();
}

void KitJournal::resetForTesting() {
    journal().clear();
}

}  // namespace kits
