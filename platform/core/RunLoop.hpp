#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <unordered_map>
#include <vector>

struct pollfd;

namespace core {

class GlibPump;

using Duration = std::chrono::steady_clock::duration;
using TimePoint = std::chrono::steady_clock::time_point;

// Seconds as the run loop's duration, for the many delays the screens give in seconds.
constexpr Duration seconds(double s) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

// The machine's monotonic clock.
class RealClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

// A clock that moves only when the run loop advances it (tests).
class VirtualClock final : public Clock {
public:
    TimePoint now() const override;
    void setNow(TimePoint t);

private:
    mutable std::mutex mutex_;
    TimePoint now_ = TimePoint(std::chrono::hours(24));
};

// The main run loop: every piece of application code runs in one of its tasks. Tasks are posted
// now or after a delay, optionally under an owner so that all of one owner's tasks can be
// cancelled together (the platform's "cancel previous perform requests"). Posting is safe from any
// thread; tasks run on the thread that runs the loop. Background work runs on a small pool of
// threads and posts its result back here.
//
// On a virtual clock nothing waits: advance() moves time forward running the due tasks in time
// order, runUntilIdle() runs everything that is due now.
class RunLoop {
public:
    using Task = std::function<void()>;
    using TaskId = std::uint64_t;

    // Something besides the queue that the loop's thread waits on (the network's sockets). While
    // one is installed the loop blocks in wait() instead of on its own condition variable, so one
    // thread serves both without handing results across threads; whatever would wake the loop
    // also calls wake().
    class WaitSource {
    public:
        virtual ~WaitSource() = default;
        // Blocks until the source has work, wake() is called or timeout passes (none: as long as
        // the source likes), and does the work it found.
        virtual void wait(std::optional<Duration> timeout) = 0;
        // The same wait, which also ends when one of fds is ready (their revents say which), so
        // that the GLib context's descriptors share the source's one sleep.
        virtual void waitWith(std::span<pollfd> fds, std::optional<Duration> timeout) = 0;
        // Any thread: makes the wait() in progress, or else the next one, return promptly.
        virtual void wake() = 0;
    };

    explicit RunLoop(std::shared_ptr<Clock> clock = std::make_shared<RealClock>());
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The application's main loop (on the real clock unless a test installed a virtual one).
    static RunLoop& main();
    // Replaces the main loop with a fresh one on a virtual clock and returns it.
    static RunLoop& installVirtualMainForTesting();
    // Replaces the main loop with a fresh one on the real clock.
    static void resetMainForTesting();

    const Clock& clock() const { return *clock_; }
    TimePoint now() const { return clock_->now(); }
    bool isVirtual() const { return virtualClock_ != nullptr; }

    TaskId post(Task task, const void* owner = nullptr);
    TaskId postDelayed(Duration delay, Task task, const void* owner = nullptr);
    // Runs task every interval until cancelled; the first run is one interval from now.
    TaskId postRepeating(Duration interval, Task task, const void* owner = nullptr);
    // Returns whether the task was still waiting. A repeating task cancelled from inside its own
    // run does not run again.
    bool cancel(TaskId id);
    std::size_t cancelAll(const void* owner);

    // Runs work on a background thread. The loop counts it as pending until it has finished, so
    // runUntilIdle() waits for it and for whatever it posts back. Work still waiting when the loop
    // is destroyed runs then, and the loop waits for it: what must not be lost (a file written).
    void runInBackground(Task work);
    // Background work that may be given up, such as decoding a picture from outside: when the
    // loop is destroyed, work not started yet is dropped and work running is asked to stop
    // through its token, so that quitting waits only for it to notice, never for it to end.
    using StoppableTask = std::function<void(std::stop_token)>;
    void runStoppableInBackground(StoppableTask work);
    // Work that runs on a thread of its own (a transfer on the network thread) counts as pending
    // the same way, from beginExternalWork() until the matching endExternalWork(); end it after
    // posting the result back, so that runUntilIdle() also runs what it posted.
    void beginExternalWork();
    void endExternalWork();
    // Posts the result of external work and ends it in one step, so a loop waiting for it wakes
    // once instead of twice.
    TaskId postAndEndExternalWork(Task task);

    // Runs the loop until quit().
    void run();
    void quit();

    // Runs every task that is due now, including those they post, and waits for background work
    // and what it posts back. Returns the number of tasks run.
    std::size_t runUntilIdle();
    // Runs every task that is due now, including those they post; then waits up to wait (on the
    // real clock) for work in flight to report, without waiting for it to end, and runs what it
    // posted. For tests that follow a load that does not end (a page whose picture never comes).
    std::size_t runDueTasks(Duration wait = Duration::zero());
    // Virtual clock only: moves time forward by delta, running due tasks in time order with the
    // clock set to each task's due time.
    std::size_t advance(Duration delta);
    // Virtual clock only: advances until no task is waiting (repeating tasks excluded) or the
    // limit of simulated time has passed.
    std::size_t fastForwardUntilNoTasksRemain(Duration limit = std::chrono::hours(1));

    // Tasks waiting, due or not (background work in flight counts too).
    std::size_t pendingTaskCount() const;
    bool isPending(TaskId id) const;
    // Expires when the loop is destroyed, so holders of task ids know not to touch it.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }
    // How long until the next waiting task is due, if any.
    std::optional<Duration> nextDelay() const;

    // Loop thread only. One source at a time; nullptr removes it. The source must stay alive
    // until it is removed or the loop is destroyed.
    void setWaitSource(WaitSource* source);
    WaitSource* waitSource() const { return waitSource_; }

    // Loop thread only. From now on the loop sleeps in GLib's default main context, which
    // dispatches its own sources (the web engine's, the window's) on this thread; a wait source
    // keeps working inside that sleep. Stays for the loop's life; calling it again does nothing.
    void waitInGlibContext();
    bool waitsInGlibContext() const { return glib_ != nullptr; }

    // Loop thread only. Called by run() after a turn that ran tasks, before the loop sleeps or
    // returns: a window redraws what those tasks changed, once per turn. nullptr removes it.
    void setTurnObserver(Task observer) { turnObserver_ = std::move(observer); }

private:
    struct Entry {
        Task task;
        const void* owner = nullptr;
        Duration interval{};  // non-zero for repeating tasks
    };
    using Key = std::pair<TimePoint, TaskId>;

    TaskId schedule(TimePoint due, Task task, const void* owner, Duration interval);
    // Runs the earliest task due at or before limit; false when none.
    bool runOneDueBy(TimePoint limit);
    void backgroundWorker();
    // Wakes whoever waits: the condition variable, and the wait source if the loop sleeps in it.
    void notify(bool sourceSleeping);
    // Called with lock held on mutex_; returns with it held again.
    void waitOnce(std::unique_lock<std::mutex>& lock, std::optional<TimePoint> until);

    std::shared_ptr<Clock> clock_;
    VirtualClock* virtualClock_ = nullptr;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Key, Entry> queue_;
    std::unordered_map<TaskId, TimePoint> dueById_;
    TaskId nextId_ = 1;
    TaskId running_ = 0;  // the task being run, for repeating-task bookkeeping
    const void* runningOwner_ = nullptr;
    bool runningCancelled_ = false;
    bool quit_ = false;

    // Background pool, started on first use.
    struct BackgroundWork {
        Task task;
        StoppableTask stoppable;  // set instead of task for work that may be given up
    };
    std::vector<std::thread> workers_;
    std::vector<BackgroundWork> backgroundQueue_;
    std::stop_source backgroundStop_;
    std::condition_variable backgroundWake_;
    std::size_t backgroundInFlight_ = 0;
    bool stopping_ = false;

    // Set and read on the loop's thread; other threads reach it under sourceMutex_ to wake it.
    WaitSource* waitSource_ = nullptr;
    std::mutex sourceMutex_;
    bool sourceSleeping_ = false;     // under mutex_: the loop sleeps in the source or in GLib
    std::thread::id sleeper_;         // under mutex_: the thread that sleeps there
    std::unique_ptr<GlibPump> glib_;  // set under sourceMutex_, never unset before the end
    Task turnObserver_;
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

// A timer owned by the object it calls back: destroying or stopping it cancels the pending run.
class Timer {
public:
    Timer() = default;
    ~Timer() { stop(); }
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void startOnce(Duration delay, RunLoop::Task task, RunLoop& loop = RunLoop::main());
    void startRepeating(Duration interval, RunLoop::Task task, RunLoop& loop = RunLoop::main());
    void stop();
    bool isRunning() const;

private:
    RunLoop* loop_ = nullptr;
    std::weak_ptr<const void> loopAlive_;
    RunLoop::TaskId id_ = 0;
};

}  // namespace core
