/*
 * Tests a run loop that runs posted and delayed tasks in due-time order. On a virtual clock, time
 * moves only through advance() or fastForwardUntilNoTasksRemain(); on the real clock, run() goes
 * on until quit(). Tasks can be cancelled by id or by an owner pointer, can repeat at an interval,
 * and can be wrapped in a Timer that cancels on destruction. Background work runs on other threads
 * and reports back through post, which runs on the loop's thread. When the loop is destroyed,
 * stoppable work not yet begun is dropped, begun work is asked to stop, and plain work still runs.
 */
#include "platform/core/RunLoop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace run_loop_test {

class RunLoopTest : public ::testing::Test {
protected:
    // A virtual clock keeps each test deterministic: no task runs until the test moves time.
    core::RunLoop loop{std::make_shared<core::VirtualClock>()};
    std::vector<std::string> log;
    auto record(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

TEST_F(RunLoopTest, RunsDueTasksInTimeOrderThenPostOrder) {
    core::TimePoint start = loop.now();
    loop.postDelayed(300ms, record("c"));
    loop.postDelayed(100ms, record("a"));
    loop.postDelayed(100ms, record("b"));
    loop.post(record("now"));
    loop.postDelayed(2s, record("later"));

    EXPECT_EQ(loop.pendingTaskCount(), 5u);
    // At 1 s the tasks due at 0, 100, 100 and 300 ms run, four in all; the 2 s task stays. Equal
    // due times keep post order, so a runs before b.
    EXPECT_EQ(loop.advance(1s), 4u);
    EXPECT_EQ(log, (std::vector<std::string>{"now", "a", "b", "c"}));
    EXPECT_EQ(loop.now() - start, core::Duration(1s));
    EXPECT_EQ(loop.pendingTaskCount(), 1u);
    // The delay counts from the new now: 2 s due minus 1 s elapsed leaves 1 s.
    EXPECT_EQ(loop.nextDelay(), core::Duration(1s));
}

TEST_F(RunLoopTest, TaskSeesItsOwnDueTimeAndMayPostMore) {
    core::TimePoint start = loop.now();
    std::vector<core::Duration> seen;
    loop.postDelayed(100ms, [&] {
        seen.push_back(loop.now() - start);
        // Posted at 100 ms for 150 ms, it still runs within the same advance, so tasks added
        // during an advance are picked up.
        loop.postDelayed(50ms, [&] { seen.push_back(loop.now() - start); });
    });
    loop.advance(1s);
    EXPECT_EQ(seen, (std::vector<core::Duration>{100ms, 150ms}));
}

TEST_F(RunLoopTest, CancelByIdAndByOwner) {
    int owner = 0;
    auto a = loop.postDelayed(1s, record("a"));
    loop.postDelayed(1s, record("b"), &owner);
    loop.postDelayed(2s, record("c"), &owner);
    loop.postDelayed(2s, record("d"));

    EXPECT_TRUE(loop.cancel(a));
    // cancel answers false for an id that is no longer pending.
    EXPECT_FALSE(loop.cancel(a));  // repeat is harmless
    // b and c share the owner, so cancelAll removes exactly two, and nothing on the repeat.
    EXPECT_EQ(loop.cancelAll(&owner), 2u);
    EXPECT_EQ(loop.cancelAll(&owner), 0u);
    loop.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(log, (std::vector<std::string>{"d"}));
}

TEST_F(RunLoopTest, RepeatingTaskKeepsRhythmUntilCancelledFromInside) {
    int runs = 0;
    core::RunLoop::TaskId id = 0;
    // id is set before any run, because tasks run only inside advance. Cancelling its own id from
    // inside ends the repeats after the runs at 1, 2 and 3 s.
    id = loop.postRepeating(1s, [&] {
        if (++runs == 3) loop.cancel(id);
    });
    loop.advance(10s);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(loop.pendingTaskCount(), 0u);
}

TEST_F(RunLoopTest, OwnerCancelStopsARepeatingTaskFromInside) {
    int owner = 0;
    int runs = 0;
    loop.postRepeating(
        500ms, [&] { if (++runs == 2) loop.cancelAll(&owner); }, &owner);
    loop.advance(5s);
    // Runs at 500 ms and 1 s; cancelling by owner from inside stops the next repeat.
    EXPECT_EQ(runs, 2);
}

TEST_F(RunLoopTest, TimerCancelsOnDestructionAndReportsState) {
    int fired = 0;
    {
        core::Timer timer;
        timer.startOnce(1s, [&] { ++fired; }, loop);
        EXPECT_TRUE(timer.isRunning());
    }
    loop.advance(2s);
    // The timer left scope before its due time, so its task never ran.
    EXPECT_EQ(fired, 0);

    core::Timer timer;
    timer.startRepeating(1s, [&] { ++fired; }, loop);
    loop.advance(3500ms);
    // Repeating every 1 s over 3.5 s fires at 1, 2 and 3 s.
    EXPECT_EQ(fired, 3);
    timer.stop();
    timer.stop();
    loop.advance(3s);
    EXPECT_EQ(fired, 3);

    core::Timer once;
    once.startOnce(1s, [&] { ++fired; }, loop);
    loop.advance(1s);
    // A one-shot timer stops reporting running once it has fired.
    EXPECT_FALSE(once.isRunning());
}

TEST_F(RunLoopTest, TimerOutlivingItsLoopIsHarmless) {
    core::Timer timer;
    {
        core::RunLoop shortLived{std::make_shared<core::VirtualClock>()};
        timer.startOnce(1s, [] {}, shortLived);
    }
    // The loop's destruction leaves the timer stopped, and stop() afterwards must not reach the
    // gone loop.
    EXPECT_FALSE(timer.isRunning());
    timer.stop();
}

TEST_F(RunLoopTest, BackgroundWorkReportsBackToTheLoop) {
    std::atomic<int> computed{0};
    std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id workThread;
    std::thread::id resultThread;
    for (int i = 0; i < 8; ++i) {
        loop.runInBackground([&, i] {
            computed += i;
            if (i == 7) workThread = std::this_thread::get_id();
            loop.post([&] { resultThread = std::this_thread::get_id(); });
        });
    }
    // runUntilIdle waits for the background work and the tasks it posts; 0 + 1 + … + 7 gives 28.
    loop.runUntilIdle();
    EXPECT_EQ(computed, 28);
    EXPECT_NE(workThread, mainThread);
    // The posted result runs on the loop's own thread, not on a worker.
    EXPECT_EQ(resultThread, mainThread);
    EXPECT_EQ(loop.pendingTaskCount(), 0u);
}

// A loop that goes (the application quitting) waits for what must not be lost, never for work
// that may be given up: that is dropped when it has not started and asked to stop when it has.
TEST(BackgroundWorkTest, ALoopThatGoesStopsWhatMayBeGivenUpAndFinishesTheRest) {
    std::atomic<int> running{0};
    std::atomic<int> stopped{0};
    std::atomic<bool> droppedRan{false};
    std::atomic<bool> plainRan{false};
    std::atomic<bool> destroyed{false};
    auto loop = std::make_unique<core::RunLoop>(std::make_shared<core::VirtualClock>());
    // Work that would run for ever unless stopped, on every thread of the pool...
    for (int i = 0; i < 4; ++i) {
        // The test expects only two of these to start, so the other two, and the stoppable task
        // below, stay queued.
        loop->runStoppableInBackground([&](std::stop_token stop) {
            ++running;
            while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
            ++stopped;
        });
    }
    while (running < 2) std::this_thread::sleep_for(1ms);
    // ...so that these wait in the queue.
    loop->runStoppableInBackground([&](std::stop_token) { droppedRan = true; });
    loop->runInBackground([&] { plainRan = true; });

    std::thread going([&] {
        // The loop is destroyed on another thread so this one can watch it against a time limit.
        loop.reset();
        destroyed = true;
    });
    // A guard against a hang only; the loop goes as soon as the work notices. The thread holds
    // this frame's variables, so a loop that never goes ends the program here.
    for (int i = 0; i < 60000 && !destroyed; ++i) std::this_thread::sleep_for(1ms);
    if (!destroyed) {
        std::fprintf(stderr, "the loop waited for work that runs until stopped\n");
        std::abort();
    }
    going.join();
    // Only the two that began ever counted as running; the queued two were dropped unstarted.
    EXPECT_EQ(running, 2) << "the two not started are dropped";
    EXPECT_EQ(stopped, 2);
    EXPECT_FALSE(droppedRan);
    EXPECT_TRUE(plainRan) << "work that may not be given up still runs";
}

TEST_F(RunLoopTest, FastForwardStopsAtTheLimitWithOnlyRepeatingTasksLeft) {
    int ticks = 0;
    loop.postRepeating(1s, [&] { ++ticks; });
    loop.postDelayed(5s, record("done"));
    // Fast forwarding stops once done at 5 s has run and only the repeating task is left, after
    // ticks at 1 through 5 s.
    loop.fastForwardUntilNoTasksRemain();
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    EXPECT_EQ(ticks, 5);
}

TEST(RealRunLoopTest, RunReturnsAfterQuit) {
    core::RunLoop loop;
    std::vector<int> order;
    const core::TimePoint start = loop.now();
    loop.postDelayed(20ms, [&] {
        order.push_back(2);
        loop.quit();
    });
    loop.post([&] { order.push_back(1); });
    // On a busy machine this thread can be held past the delay between the two posts: then the
    // delayed task may fall due first, and it quits before the other one runs.
    const bool postedBeforeTheDelay = loop.now() - start < 20ms;
    // The delayed task calls quit, which makes run return.
    loop.run();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), 2) << "the loop ran on after it was told to quit";
    if (postedBeforeTheDelay) {
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
    }
}

TEST(MainRunLoopTest, VirtualMainLoopCanBeInstalledAndReset) {
    // The installed virtual loop serves as main until resetMainForTesting brings back a real one.
    core::RunLoop& virtualMain = core::RunLoop::installVirtualMainForTesting();
    EXPECT_TRUE(core::RunLoop::main().isVirtual());
    EXPECT_EQ(&virtualMain, &core::RunLoop::main());
    core::RunLoop::resetMainForTesting();
    EXPECT_FALSE(core::RunLoop::main().isVirtual());
}

}  // namespace run_loop_test
