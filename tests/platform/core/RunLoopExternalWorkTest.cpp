#include "platform/core/RunLoop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace run_loop_external_work_test {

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

// Stands in for the network's sockets: sleeps until woken, and records how the loop waited.
class RecordingSource : public core::RunLoop::WaitSource {
public:
    void wait(std::optional<core::Duration> timeout) override {
        std::unique_lock lock(mutex_);
        timeouts_.push_back(timeout);
        woken_.wait_for(lock, timeout.value_or(std::chrono::seconds(5)), [&] { return pending_; });
        pending_ = false;
    }
    void waitWith(std::span<pollfd>, std::optional<core::Duration> timeout) override {
        wait(timeout);
    }
    void wake() override {
        {
            std::lock_guard lock(mutex_);
            pending_ = true;
        }
        woken_.notify_all();
    }
    std::vector<std::optional<core::Duration>> timeouts() {
        std::lock_guard lock(mutex_);
        return timeouts_;
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool pending_ = false;
    std::vector<std::optional<core::Duration>> timeouts_;
};

TEST(RunLoopExternalWorkTest, AWaitSourceIsWhereTheLoopSleepsAndIsWokenByPosts) {
    core::RunLoop loop{std::make_shared<core::VirtualClock>()};
    RecordingSource source;
    loop.setWaitSource(&source);
    bool delivered = false;
    loop.beginExternalWork();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.postAndEndExternalWork([&] { delivered = true; });
    });
    loop.runUntilIdle();
    worker.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(loop.pendingTaskCount(), 0u);
    ASSERT_FALSE(source.timeouts().empty());
    EXPECT_EQ(source.timeouts().front(), std::nullopt);

    // On the real clock the wait is bounded by the next task, and quit() wakes the source too.
    core::RunLoop real;
    real.setWaitSource(&source);
    real.postDelayed(std::chrono::milliseconds(30), [&] { real.quit(); });
    real.run();
    ASSERT_FALSE(source.timeouts().empty());
    auto last = source.timeouts().back();
    ASSERT_TRUE(last.has_value());
    EXPECT_LE(*last, std::chrono::milliseconds(30));

    // Without the source the loop sleeps on its own again.
    loop.setWaitSource(nullptr);
    std::size_t waitsBefore = source.timeouts().size();
    loop.beginExternalWork();
    std::thread second([&] { loop.postAndEndExternalWork([] {}); });
    loop.runUntilIdle();
    second.join();
    EXPECT_EQ(source.timeouts().size(), waitsBefore);
}

}  // namespace run_loop_external_work_test
