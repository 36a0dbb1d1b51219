#include "platform/ui/gtk/LoadState.hpp"

#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <iterator>

namespace ui::webkit {

namespace {

constexpr unsigned bit(LoadState state) {
    return 1u << static_cast<unsigned>(state);
}

constexpr unsigned kAny = bit(LoadState::Idle) | bit(LoadState::Asked) | bit(LoadState::Started) |
                          bit(LoadState::Committed) | bit(LoadState::Finished) |
                          bit(LoadState::Failed) | bit(LoadState::FailedAfterCommit);
constexpr unsigned kNotCommitted =
    bit(LoadState::Idle) | bit(LoadState::Asked) | bit(LoadState::Started) | bit(LoadState::Failed);

// The drawing in LoadState.hpp as a table: for each state, in the enum's order, the states it
// may be entered from.
constexpr unsigned kEnteredFrom[] = {
    // Idle: a stop or a cut life, before the commit
    kNotCommitted,
    // Asked: a load asked for, whatever the page did
    kAny,
    // Started: ours or the page's own, whatever came before
    kAny,
    // Committed
    bit(LoadState::Started),
    // Finished
    bit(LoadState::Committed),
    // Failed: before the commit, ours refused before it started, or one stopped and told late
    bit(LoadState::Idle) | bit(LoadState::Asked) | bit(LoadState::Started),
    // FailedAfterCommit: after the commit, or a commit held back past the failure
    bit(LoadState::Committed) | bit(LoadState::Finished) | bit(LoadState::Failed),
};
static_assert(std::size(kEnteredFrom) ==
              static_cast<std::size_t>(LoadState::FailedAfterCommit) + 1);

}  // namespace

bool loadMoveAllowed(LoadState from, LoadState to) {
    return (kEnteredFrom[static_cast<unsigned>(to)] & bit(from)) != 0;
}

void checkLoadMove([[maybe_unused]] LoadState from, [[maybe_unused]] LoadState to) {
#ifndef NDEBUG
    if (loadMoveAllowed(from, to)) return;
    std::cerr << "WebKitEngine: FATAL: the load moved from " << nameOf(from) << " to " << nameOf(to)
              << ", which its states do not allow\n";
    std::abort();
#endif
}

const char* nameOf(LoadState state) {
    switch (state) {
        case LoadState::Idle:
            return "Idle";
        case LoadState::Asked:
            return "Asked";
        case LoadState::Started:
            return "Started";
        case LoadState::Committed:
            return "Committed";
        case LoadState::Finished:
            return "Finished";
        case LoadState::Failed:
            return "Failed";
        case LoadState::FailedAfterCommit:
            break;
    }
    return "FailedAfterCommit";
}

}  // namespace ui::webkit
