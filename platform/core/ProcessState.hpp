#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The one list of process-wide state. Each module that keeps a slot for the whole process (a
// shared instance, an installed hook or source, a remembered window, a switch) registers, from
// the slot's own accessor and the first time it is used, how to put the slot back as a fresh
// process has it. resetAll() then restores every slot in one call, so tests start alike whatever
// ran before them and no fixture can forget a slot.
//
// Slots are restored newest first, as C++ destroys statics in reverse order of construction: a
// slot first used while another was already in use (a shared client on the main run loop) is
// restored before that one.
class ProcessState {
public:
    using Reset = std::function<void()>;

    ProcessState() = delete;

    // Registers how to restore the slot called name. A name already registered keeps its first
    // reset and place. Returns true, so that an accessor registers once through a function-local
    // static: `static const bool registered = ProcessState::registerReset(...);`.
    static bool registerReset(std::string_view name, Reset reset);

    // Restores every registered slot, the most recently registered first. Slots first used while
    // it runs are registered for the next call. Call it from the main thread while no other
    // thread uses a slot.
    static void resetAll();

    // The registered slots in the order they were registered.
    static std::vector<std::string> names();
};

}  // namespace core
