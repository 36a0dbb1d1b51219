// The run loop sleeping in GLib's main context: libcurl's sockets, GLib's own sources, the loop's
// tasks and wake-ups from other threads all end the same sleep, on the loop's one thread.

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/newsserver/NewsServer.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/HttpClient.hpp"

namespace glib_wait_test {

using namespace std::chrono_literals;

struct Fired {
    core::RunLoop* loop = nullptr;
    std::thread::id thread = std::this_thread::get_id();
    std::vector<std::string> names;
    bool allOnLoopThread = true;

    void add(std::string name) {
        allOnLoopThread = allOnLoopThread && std::this_thread::get_id() == thread;
        names.push_back(std::move(name));
        if (names.size() == 4) loop->quit();
    }
};

gboolean glibTimeoutFired(gpointer data) {
    static_cast<Fired*>(data)->add("glib timeout");
    return G_SOURCE_REMOVE;
}

double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

TEST(GlibWaitTest, ATransferAGlibTimeoutATimerAndAPostFromAnotherThreadAllEndTheOneSleep) {
    NewsServer server;
    ASSERT_TRUE(server.start());
    core::RunLoop loop;
    loop.waitInGlibContext();
    Fired fired;
    fired.loop = &loop;

    net::HttpClient client;
    net::HttpClient::Transfer transfer;
    transfer.url = server.baseUrl() + "/news/page";
    client.start(transfer, loop, [&](net::HttpClient::Result result) {
        fired.add(result.answered ? "transfer " + std::to_string(result.response.status)
                                  : "transfer failed: " + result.error.message);
    });
    g_timeout_add(40, &glibTimeoutFired, &fired);
    loop.postDelayed(60ms, [&] { fired.add("timer"); });
    loop.runInBackground([&] { loop.post([&] { fired.add("posted from a worker"); }); });
    // Only a guard: the loop quits as soon as all four have fired.
    loop.postDelayed(20s, [&] { loop.quit(); });
    loop.run();

    EXPECT_THAT(fired.names, ::testing::UnorderedElementsAre("transfer 200", "glib timeout",
                                                             "timer", "posted from a worker"));
    EXPECT_TRUE(fired.allOnLoopThread);
}

// Nothing else is due: only the post's wake-up can end the sleep early.
TEST(GlibWaitTest, APostFromAnotherThreadWakesTheSleep) {
    core::RunLoop loop;
    loop.waitInGlibContext();
    // A guard from GLib's side, so that a missed wake-up fails instead of hanging.
    struct Guard {
        core::RunLoop* loop;
        bool fired = false;
    } guard{&loop};
    guint guardSource = g_timeout_add_seconds(
        20,
        [](gpointer data) {
            auto* g = static_cast<Guard*>(data);
            g->fired = true;
            g->loop->quit();
            return G_SOURCE_REMOVE;
        },
        &guard);
    bool woken = false;
    std::thread worker([&] {
        // Late enough that the loop is asleep by then.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.post([&] {
            woken = true;
            loop.quit();
        });
    });
    loop.run();
    worker.join();
    if (!guard.fired) g_source_remove(guardSource);
    EXPECT_TRUE(woken);
    EXPECT_FALSE(guard.fired);
}

TEST(GlibWaitTest, AnIdleLoopSleepsInsteadOfSpinning) {
    NewsServer server;
    ASSERT_TRUE(server.start());
    core::RunLoop loop;
    loop.waitInGlibContext();
    // The network's engine and a far GLib timeout are installed, as in the running application.
    net::HttpClient client;
    net::HttpClient::Transfer transfer;
    transfer.url = server.baseUrl() + "/news/page";
    bool delivered = false;
    client.start(transfer, loop, [&](net::HttpClient::Result) { delivered = true; });
    loop.runUntilIdle();
    ASSERT_TRUE(delivered);
    guint far = g_timeout_add_seconds(
        600, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);

    double before = threadCpuMilliseconds();
    loop.postDelayed(2s, [&] { loop.quit(); });
    loop.run();
    double spent = threadCpuMilliseconds() - before;
    g_source_remove(far);
    EXPECT_LT(spent, 20.0);
}

}  // namespace glib_wait_test
