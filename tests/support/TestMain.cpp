#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/core/ProcessState.hpp"
#include "tests/support/TestSupport.hpp"

namespace {

// Whatever a test left in process-wide state, with an environment or without, is gone before the
// next test starts, so that no test depends on the ones that ran before it.
class ProcessStateReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { core::ProcessState::resetAll(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Every test program gets its own throw-away home, so no test touches the user's files. It is
    // the process's own home, set before any thread runs, so that restoring the process-wide
    // state comes back to it; each test environment makes a home of its own inside the test.
    testsupport::TemporaryFolder home;
    ::setenv("VAROK_HOME", home.path().c_str(), 1);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return RUN_ALL_TESTS();
}
