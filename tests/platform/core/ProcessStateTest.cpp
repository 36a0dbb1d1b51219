#include "platform/core/ProcessState.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace process_state_test {

using core::ProcessState;

// The registry lives as long as the process and runs its resets after every test, so the slots
// registered here live as long too, and each case looks only at names of its own.
std::vector<std::string>& calls() {
    static std::vector<std::string> made;
    return made;
}

std::size_t callsOf(const std::string& name) {
    return static_cast<std::size_t>(std::count(calls().begin(), calls().end(), name));
}

std::size_t namesOf(const std::string& name) {
    auto names = ProcessState::names();
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

TEST(ProcessStateTest, RestoresNewestFirstAndKeepsTheFirstRegistrationOfAName) {
    ProcessState::registerReset("test.order.first", [] { calls().push_back("first"); });
    ProcessState::registerReset("test.order.second", [] { calls().push_back("second"); });
    EXPECT_TRUE(
        ProcessState::registerReset("test.order.first", [] { calls().push_back("replacement"); }));

    calls().clear();
    ProcessState::resetAll();
    auto first = std::find(calls().begin(), calls().end(), "first");
    auto second = std::find(calls().begin(), calls().end(), "second");
    ASSERT_NE(first, calls().end());
    ASSERT_NE(second, calls().end());
    EXPECT_LT(second, first);
    EXPECT_EQ(callsOf("first"), 1u);
    EXPECT_EQ(callsOf("replacement"), 0u);
    EXPECT_EQ(namesOf("test.order.first"), 1u);

    // Registered for good: the next run restores them again.
    calls().clear();
    ProcessState::resetAll();
    EXPECT_EQ(callsOf("first"), 1u);
    EXPECT_EQ(callsOf("second"), 1u);
}

// A reset may use a slot that nothing used before: that slot registers while the run goes on
// (the registry is not locked while resets run) and is restored by the next run.
TEST(ProcessStateTest, ASlotFirstUsedDuringARunRegistersForTheNextRun) {
    ProcessState::registerReset("test.late.user", [] {
        ProcessState::registerReset("test.late.slot", [] { calls().push_back("late"); });
    });

    ProcessState::resetAll();
    EXPECT_EQ(namesOf("test.late.slot"), 1u);
    calls().clear();
    ProcessState::resetAll();
    EXPECT_EQ(callsOf("late"), 1u);
}

}  // namespace process_state_test
