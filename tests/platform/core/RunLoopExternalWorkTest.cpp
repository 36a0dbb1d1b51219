#include "platform/core/RunLoop.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A thread the loop does not own reports back; runUntilIdle() must wait for it rather than
// return while its result is still on the way.
TEST(RunLoopExternalWorkTest, RunUntilIdleWaitsForExternalWorkAndWhatItPosts) {
    core::RunLoop loop{std::make_shared<core::VirtualClock>()};
    bool delivered = false;
    loop.beginExternalWork();
    EXPECT_EQ(loop.pendingTaskCount(), 1u);
    std::thread worker([&] {
        std::this_thread::yield();
        loop.post([&] { delivered = true; });
        loop.endExternalWork();
    });
    loop.runUntilIdle();
    worker.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(loop.pendingTaskCount(), 0u);
}

TEST(RunLoopExternalWorkTest, AnUnmatchedEndDoesNotUnderflow) {
    core::RunLoop loop{std::make_shared<core::VirtualClock>()};
    loop.endExternalWork();
    EXPECT_EQ(loop.pendingTaskCount(), 0u);
    EXPECT_EQ(loop.runUntilIdle(), 0u);
}

}  // namespace
