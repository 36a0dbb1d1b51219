/*
 * Implements the run loop. Tasks sit in an ordered map keyed by due time and id, with a second map
 * from id to due time so that cancel can rebuild the key; runOneDueBy takes the earliest entry out
 * under the mutex and runs it unlocked. A background pool takes work from a vector queue, and
 * backgroundInFlight_ counts that work plus external work so that runUntilIdle and run know to
 * keep waiting. Waits go to the condition variable, or to the wait source or GLib pump once
 * installed, and posting paths end in notify to wake whichever is asleep. The main loop lives in a
 * mutex-guarded static slot, and Timer pairs a task id with a weak handle on the loop's lifetime.
 */
#include "platform/core/RunLoop.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/core/GlibPump.hpp"
#include "platform/core/ProcessState.hpp"

namespace core {

// Guarded by its own mutex because threads that post read the clock through now() while the loop
// thread moves it.
TimePoint VirtualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void VirtualClock::setNow(TimePoint t) {
    std::lock_guard lock(mutex_);
    now_ = t;
}

namespace {

std::mutex mainMutex;
std::unique_ptr<RunLoop> mainLoop;

// Every use of the main loop's slot goes through here; the caller holds mainMutex.
std::unique_ptr<RunLoop>& mainSlot() {
    // The static initializer registers resetMainForTesting with ProcessState once, on the first
    // use of the slot.
    [[maybe_unused]] static const bool registered =
        ProcessState::registerReset("core::RunLoop", &RunLoop::resetMainForTesting);
    return mainLoop;
}

// Threads are started one per submission until the pool has this many.
constexpr std::size_t kBackgroundThreads = 2;

}  // namespace

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {
    // Non-null only for a VirtualClock; it switches run, advance and repeat rescheduling to
    // virtual-time behaviour.
    virtualClock_ = dynamic_cast<VirtualClock*>(clock_.get());
}

// Stoppable work not yet started is taken out and destroyed, running work gets a stop request,
// then the workers are woken and joined; plain work still queued is run by the workers first,
// since they exit only once the queue is empty.
RunLoop::~RunLoop() {
    // Dropped outside the lock: what the work holds may post as it goes.
    std::vector<BackgroundWork> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // stable_partition keeps the plain work at the front in its original order, so the workers
        // still take it first-come.
        auto stoppable = std::stable_partition(
            backgroundQueue_.begin(), backgroundQueue_.end(),
            [](const BackgroundWork& work) { return !work.stoppable; });
        dropped.assign(std::make_move_iterator(stoppable),
                       std::make_move_iterator(backgroundQueue_.end()));
        backgroundQueue_.erase(stoppable, backgroundQueue_.end());
    }
    dropped.clear();
    backgroundStop_.request_stop();
    backgroundWake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

RunLoop& RunLoop::main() {
    std::lock_guard lock(mainMutex);
    std::unique_ptr<RunLoop>& loop = mainSlot();
    if (!loop) loop = std::make_unique<RunLoop>();
    return *loop;
}

RunLoop& RunLoop::installVirtualMainForTesting() {
    // The outgoing loop goes first, so that what its dropped tasks post never reaches the new one.
    resetMainForTesting();
    // interim takes whatever a main() call on another thread may have created between the reset
    // and the swap, and destroys it at the end of the function, outside the lock.
    auto fresh = std::make_unique<RunLoop>(std::make_shared<VirtualClock>());
    RunLoop& installed = *fresh;
    std::unique_ptr<RunLoop> interim;
    {
        std::lock_guard lock(mainMutex);
        interim = std::exchange(mainSlot(), std::move(fresh));
    }
    return installed;
}

void RunLoop::resetMainForTesting() {
    // Destroyed outside the lock: the tasks a loop drops may reach for main().
    std::unique_ptr<RunLoop> old;
    {
        std::lock_guard lock(mainMutex);
        old = std::move(mainSlot());
    }
}

// The key holds the id as well, and ids only increase, so tasks due at the same time run in
// posting order.
RunLoop::TaskId RunLoop::schedule(TimePoint due, Task task, const void* owner, Duration interval) {
    TaskId id;
    bool sourceSleeping;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        queue_.emplace(Key{due, id}, Entry{std::move(task), owner, interval});
        dueById_.emplace(id, due);
        // A thread posting to itself while it is the one asleep in the source needs no wake.
        sourceSleeping = sourceSleeping_ && sleeper_ != std::this_thread::get_id();
    }
    notify(sourceSleeping);
    return id;
}

RunLoop::TaskId RunLoop::post(Task task, const void* owner) {
    return schedule(now(), std::move(task), owner, Duration{});
}

RunLoop::TaskId RunLoop::postDelayed(Duration delay, Task task, const void* owner) {
    // Negative delays are clamped, so they behave like post().
    return schedule(now() + std::max(delay, Duration{}), std::move(task), owner, Duration{});
}

RunLoop::TaskId RunLoop::postRepeating(Duration interval, Task task, const void* owner) {
    // A zero interval would spin forever; the platform's timers have a minimum as well.
    interval = std::max(interval, Duration(std::chrono::milliseconds(1)));
    return schedule(now() + interval, std::move(task), owner, interval);
}

bool RunLoop::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    // A running task is out of the queue, so the lookup below misses and returns false; the flag
    // still stops runOneDueBy from putting a repeating task back. Ids start at 1, so 0 never
    // matches.
    if (id != 0 && id == running_) runningCancelled_ = true;
    auto it = dueById_.find(id);
    if (it == dueById_.end()) return false;
    queue_.erase(Key{it->second, id});
    dueById_.erase(it);
    return true;
}

std::size_t RunLoop::cancelAll(const void* owner) {
    // Untagged tasks have a null owner and are never cancelled as a group.
    if (!owner) return 0;
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    // The queue is ordered by time, not owner, so every entry is visited.
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->second.owner == owner) {
            dueById_.erase(it->first.second);
            it = queue_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    // As in cancel, a running repeating task of this owner is not scheduled again.
    if (running_ != 0 && owner == runningOwner_) runningCancelled_ = true;
    return n;
}

// The entry is moved out and the lock dropped before it runs, so the task may post, cancel or
// re-enter the loop without deadlock; a repeating task is put back under the same id.
bool RunLoop::runOneDueBy(TimePoint limit) {
    Entry entry;
    TaskId id;
    TimePoint due;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty() || queue_.begin()->first.first > limit) return false;
        auto it = queue_.begin();
        due = it->first.first;
        id = it->first.second;
        entry = std::move(it->second);
        queue_.erase(it);
        dueById_.erase(id);
        running_ = id;
        runningOwner_ = entry.owner;
        runningCancelled_ = false;
    }
    // On a virtual clock, time jumps to the task's due time, never backwards, so the task sees
    // now() as the moment it was due.
    if (virtualClock_ && due > virtualClock_->now()) virtualClock_->setNow(due);
    entry.task();
    std::lock_guard lock(mutex_);
    running_ = 0;
    runningOwner_ = nullptr;
    if (entry.interval != Duration{} && !runningCancelled_) {
        // The next run keeps to the original rhythm; runs missed while the loop was busy are
        // dropped rather than fired in a burst.
        TimePoint next = due + entry.interval;
        TimePoint current = clock_->now();
        // Example: interval 100 ms, due at 1000, finished at 1350: next 1100 is past, missed = 350
        // / 100 = 3, next = 1000 + 400 = 1400. A virtual clock skips nothing, so advance fires
        // each run.
        if (next <= current && !virtualClock_) {
            auto missed = (current - due) / entry.interval;
            next = due + entry.interval * (missed + 1);
        }
        queue_.emplace(Key{next, id}, std::move(entry));
        dueById_.emplace(id, next);
    }
    return true;
}

// Returns only when no background work is in flight and nothing is due; otherwise it sleeps until
// work finishes or a task becomes due, then runs again.
std::size_t RunLoop::runUntilIdle() {
    std::size_t ran = 0;
    for (;;) {
        while (runOneDueBy(now())) ++ran;
        std::unique_lock lock(mutex_);
        if (backgroundInFlight_ == 0) {
            bool due = !queue_.empty() && queue_.begin()->first.first <= clock_->now();
            if (!due) return ran;
            // A task may have become due between the last run and taking the lock, by posts from
            // other threads or the real clock moving.
            continue;
        }
        // Background work is still running: wait for it to finish or to post something.
        while (backgroundInFlight_ != 0 &&
               (queue_.empty() || queue_.begin()->first.first > clock_->now())) {
            waitOnce(lock, std::nullopt);
        }
    }
}

std::size_t RunLoop::runDueTasks(Duration wait) {
    std::size_t ran = 0;
    while (runOneDueBy(now())) ++ran;
    {
        std::unique_lock lock(mutex_);
        bool due = !queue_.empty() && queue_.begin()->first.first <= clock_->now();
        // Waits at most once, and only in a wait source or GLib; with neither installed it does
        // not wait at all.
        if (!due && (waitSource_ || glib_)) waitOnce(lock, clock_->now() + wait);
    }
    while (runOneDueBy(now())) ++ran;
    return ran;
}

std::size_t RunLoop::advance(Duration delta) {
    if (!virtualClock_) return runUntilIdle();
    // Example: clock at 0, delta 5 s, tasks due at 2 s and 4 s: the clock is set to 2 s and that
    // task runs, with what it posts for that instant, then 4 s likewise, then the clock is set to
    // 5 s.
    TimePoint target = virtualClock_->now() + std::max(delta, Duration{});
    std::size_t ran = runUntilIdle();
    for (;;) {
        if (runOneDueBy(target)) {
            ++ran;
            ran += runUntilIdle();
            continue;
        }
        break;
    }
    if (virtualClock_->now() < target) virtualClock_->setNow(target);
    return ran + runUntilIdle();
}

std::size_t RunLoop::fastForwardUntilNoTasksRemain(Duration limit) {
    if (!virtualClock_) return runUntilIdle();
    TimePoint end = virtualClock_->now() + limit;
    std::size_t ran = runUntilIdle();
    for (;;) {
        std::optional<TimePoint> next;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [key, entry] : queue_) {
                // Only one-shot tasks decide the next jump; repeating tasks due before it run
                // inside advance but never keep the loop going by themselves.
                if (entry.interval == Duration{}) {
                    next = key.first;
                    break;
                }
            }
        }
        if (!next || *next > end) break;
        ran += advance(*next - virtualClock_->now());
    }
    return ran;
}

std::size_t RunLoop::pendingTaskCount() const {
    std::lock_guard lock(mutex_);
    // Background and external work in flight count too, not just queued tasks.
    return queue_.size() + backgroundInFlight_;
}

bool RunLoop::isPending(TaskId id) const {
    std::lock_guard lock(mutex_);
    // A task counts as pending while it runs, so a one-shot timer reports running inside its own
    // callback.
    return dueById_.count(id) != 0 || (id != 0 && id == running_);
}

std::optional<Duration> RunLoop::nextDelay() const {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    return std::max(queue_.begin()->first.first - clock_->now(), Duration{});
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        // Reset on entry, so a quit() made before run() has no effect.
        quit_ = false;
    }
    for (;;) {
        bool ran = false;
        while (runOneDueBy(now())) {
            ran = true;
            std::lock_guard lock(mutex_);
            // A quit() from inside a task stops the loop after that task.
            if (quit_) break;
        }
        if (ran && turnObserver_) turnObserver_();
        std::unique_lock lock(mutex_);
        if (quit_) return;
        // With no background work the loop jumps straight to the next task through advance; with
        // work in flight it waits for it to finish or post.
        if (virtualClock_) {
            // Nothing moves a virtual clock but the test; waiting would never end.
            if (queue_.empty() && backgroundInFlight_ == 0) return;
            if (!queue_.empty() && backgroundInFlight_ == 0) {
                Duration delay = queue_.begin()->first.first - clock_->now();
                lock.unlock();
                advance(delay);
                continue;
            }
            waitOnce(lock, std::nullopt);
            continue;
        }
        if (queue_.empty()) {
            waitOnce(lock, std::nullopt);
        } else {
            // Real clock: sleeps until the next due time or a notify.
            waitOnce(lock, queue_.begin()->first.first);
        }
    }
}

void RunLoop::quit() {
    bool sourceSleeping;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        sourceSleeping = sourceSleeping_ && sleeper_ != std::this_thread::get_id();
    }
    notify(sourceSleeping);
}

void RunLoop::runInBackground(Task work) {
    {
        std::lock_guard lock(mutex_);
        ++backgroundInFlight_;
        backgroundQueue_.push_back(BackgroundWork{std::move(work), nullptr});
        if (workers_.size() < kBackgroundThreads) {
            // The workers capture this; the destructor joins them before the members go.
            workers_.emplace_back([this] { backgroundWorker(); });
        }
    }
    backgroundWake_.notify_one();
}

void RunLoop::runStoppableInBackground(StoppableTask work) {
    {
        std::lock_guard lock(mutex_);
        ++backgroundInFlight_;
        backgroundQueue_.push_back(BackgroundWork{nullptr, std::move(work)});
        if (workers_.size() < kBackgroundThreads) {
            workers_.emplace_back([this] { backgroundWorker(); });
        }
    }
    backgroundWake_.notify_one();
}

void RunLoop::beginExternalWork() {
    std::lock_guard lock(mutex_);
    ++backgroundInFlight_;
}

void RunLoop::endExternalWork() {
    bool sourceSleeping;
    {
        std::lock_guard lock(mutex_);
        // An unmatched end leaves the counter at zero instead of wrapping.
        if (backgroundInFlight_ > 0) --backgroundInFlight_;
        sourceSleeping = sourceSleeping_ && sleeper_ != std::this_thread::get_id();
    }
    notify(sourceSleeping);
}

RunLoop::TaskId RunLoop::postAndEndExternalWork(Task task) {
    TaskId id;
    bool sourceSleeping;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        TimePoint due = clock_->now();
        queue_.emplace(Key{due, id}, Entry{std::move(task), nullptr, Duration{}});
        dueById_.emplace(id, due);
        // Queuing the task and lowering the count under one lock means a waiter sees both at once.
        if (backgroundInFlight_ > 0) --backgroundInFlight_;
        sourceSleeping = sourceSleeping_ && sleeper_ != std::this_thread::get_id();
    }
    notify(sourceSleeping);
    return id;
}

void RunLoop::backgroundWorker() {
    for (;;) {
        BackgroundWork work;
        {
            std::unique_lock lock(mutex_);
            backgroundWake_.wait(lock, [&] { return stopping_ || !backgroundQueue_.empty(); });
            // The wait ends on stopping_ too, but a worker leaves only once the queue is empty.
            if (backgroundQueue_.empty()) return;
            work = std::move(backgroundQueue_.front());
            backgroundQueue_.erase(backgroundQueue_.begin());
        }
        if (work.stoppable) {
            work.stoppable(backgroundStop_.get_token());
        } else {
            work.task();
        }
        // What the work captured goes before it counts as done, on this thread.
        work = {};
        bool sourceSleeping;
        {
            std::lock_guard lock(mutex_);
            --backgroundInFlight_;
            sourceSleeping = sourceSleeping_ && sleeper_ != std::this_thread::get_id();
        }
        notify(sourceSleeping);
    }
}

void RunLoop::notify(bool sourceSleeping) {
    // The condition variable is always notified; only a source or GLib wait also needs the
    // explicit wake.
    wake_.notify_all();
    // The loop's own thread (the source queuing what it found) never needs waking, and a source
    // the loop is not sleeping on would only return early from its next wait.
    if (sourceSleeping) {
        std::lock_guard lock(sourceMutex_);
        // GLib's wake-up descriptor is among those the source polls, so one call serves both.
        if (glib_) {
            glib_->wake();
        } else if (waitSource_) {
            waitSource_->wake();
        }
    }
}

void RunLoop::waitOnce(std::unique_lock<std::mutex>& lock, std::optional<TimePoint> until) {
    if (!waitSource_ && !glib_) {
        if (until) {
            wake_.wait_until(lock, *until);
        } else {
            // Spurious wakeups are harmless because every caller checks the queue again.
            wake_.wait(lock);
        }
        return;
    }
    std::optional<Duration> timeout;
    // The source takes a relative timeout, clamped to zero for times already past.
    if (until) timeout = std::max(*until - clock_->now(), Duration{});
    // Whatever is posted meanwhile wakes the source, so nothing is missed by unlocking first.
    sourceSleeping_ = true;
    sleeper_ = std::this_thread::get_id();
    lock.unlock();
    if (glib_) {
        glib_->wait(waitSource_, timeout);
    } else {
        waitSource_->wait(timeout);
    }
    lock.lock();
    sourceSleeping_ = false;
}

void RunLoop::setWaitSource(WaitSource* source) {
    std::lock_guard lock(sourceMutex_);
    waitSource_ = source;
}

void RunLoop::waitInGlibContext() {
    if (glib_) return;
    // The pump is built outside the lock; the check above makes a second call do nothing.
    auto pump = std::make_unique<GlibPump>();
    std::lock_guard lock(sourceMutex_);
    glib_ = std::move(pump);
}

Timer::Timer(Timer&& other) noexcept
    : loop_(other.loop_), loopAlive_(std::move(other.loopAlive_)), id_(other.id_) {
    // The moved-from timer keeps no loop and id 0, so its destructor cancels nothing.
    other.loop_ = nullptr;
    other.id_ = 0;
}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        // The task this timer already holds is cancelled before it takes over the other's.
        stop();
        loop_ = other.loop_;
        loopAlive_ = std::move(other.loopAlive_);
        id_ = other.id_;
        other.loop_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

void Timer::startOnce(Duration delay, RunLoop::Task task, RunLoop& loop) {
    stop();
    loop_ = &loop;
    // Kept so that stop and isRunning later skip a loop that has been destroyed.
    loopAlive_ = loop.lifetime();
    id_ = loop.postDelayed(delay, std::move(task));
}

void Timer::startRepeating(Duration interval, RunLoop::Task task, RunLoop& loop) {
    stop();
    loop_ = &loop;
    loopAlive_ = loop.lifetime();
    id_ = loop.postRepeating(interval, std::move(task));
}

void Timer::stop() {
    // An id of 0 finds nothing in cancel, since ids start at 1.
    if (loop_ && !loopAlive_.expired()) loop_->cancel(id_);
    loop_ = nullptr;
    id_ = 0;
}

bool Timer::isRunning() const {
    return loop_ && !loopAlive_.expired() && loop_->isPending(id_);
}

}  // namespace core
