// What the process table tells of a process's end: a load that lost its connection to WebKit's
// network process asks whether that process is ending, which a busy machine may take a while to
// finish after its sockets close; and what a web process that was ended but is not gone yet
// holds is not counted against the one after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/ui/gtk/WebKitProcess.hpp"

namespace web_kit_process_table_test {

TEST(WebKitProcessTableTest, AProcessIsEndingFromItsEndUntilItIsReapedAndAfter) {
    EXPECT_FALSE(ui::webkit::WebKitProcess::processEnding(getpid()));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    EXPECT_FALSE(ui::webkit::WebKitProcess::processEnding(child)) << "running";

    ASSERT_EQ(kill(child, SIGKILL), 0);
    siginfo_t info{};
    // Ended, and left in the table until it is reaped.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_TRUE(ui::webkit::WebKitProcess::processEnding(child)) << "a zombie";

    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(ui::webkit::WebKitProcess::processEnding(child)) << "reaped";
}

// Run in a process of its own, which has no network process but the stand-in: one that WebKit
// started before ended, and that is still a zombie, would count as ending. Says what failed.
bool networkStandInEndsAsItsEntrySays() {
    using ui::webkit::WebKitProcess;
    bool held = true;
    const auto expect = [&held](bool ok, const char* what) {
        if (ok) return;
        std::fprintf(stderr, "%s\n", what);
        held = false;
    };
    expect(!WebKitProcess::aNetworkProcessEnding(), "none at first");
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        prctl(PR_SET_NAME, "WebKitNetworkProcess");
        for (;;) pause();
    }
    // The name is set in the child; look until it shows.
    for (int i = 0; i < 1000 && WebKitProcess::findNetworkProcess() != child; ++i) usleep(10000);
    expect(WebKitProcess::findNetworkProcess() == child, "running, it is found");
    expect(!WebKitProcess::aNetworkProcessEnding(), "running, it is not ending");

    kill(child, SIGKILL);
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0) return false;
    expect(WebKitProcess::findNetworkProcess() == 0, "a zombie is not found");
    expect(WebKitProcess::aNetworkProcessEnding(), "a zombie is ending");

    waitpid(child, nullptr, 0);
    expect(!WebKitProcess::aNetworkProcessEnding(), "reaped, nothing is ending");
    std::fflush(stderr);
    return held;
}

// A network process that WebKit started after the engine last looked for one, and that ended
// before any watched it, still tells a load's lost connection from a transport error.
TEST(WebKitProcessTableTest, AnUnwatchedNetworkProcessIsEndingFromItsEndUntilItIsReaped) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(networkStandInEndsAsItsEntrySays() ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

// A child named as WebKit names its web processes, holding megabytes of its own until killed.
class WebProcessStandIn {
public:
    explicit WebProcessStandIn(std::size_t megabytes) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // System calls only: a fork of a process with threads.
            prctl(PR_SET_NAME, "WebKitWebProcess");
            const std::size_t bytes = megabytes << 20;
            void* held =
                mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (held == MAP_FAILED) _exit(1);
            std::memset(held, 1, bytes);
            const char byte = 1;
            (void)!write(ready[1], &byte, 1);
            for (;;) pause();
        }
        close(ready[1]);
        char byte = 0;
        if (pid_ > 0 && read(ready[0], &byte, 1) != 1) pid_ = -1;
        close(ready[0]);
    }
    ~WebProcessStandIn() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    WebProcessStandIn(const WebProcessStandIn&) = delete;
    WebProcessStandIn& operator=(const WebProcessStandIn&) = delete;

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

std::int64_t megabytesHeld(ui::webkit::WebKitProcess::Counting counting) {
    return static_cast<std::int64_t>(ui::webkit::WebKitProcess::webProcessMemory(counting) >> 20);
}

std::int64_t megabytesOf(const WebProcessStandIn& process) {
    return static_cast<std::int64_t>(ui::webkit::WebKitProcess::residentMemory(process.pid()) >>
                                     20);
}

// Run in a process of its own, which has no web process but the stand-ins: a stand-in's resident
// memory also counts the pages it shares with the test program, and a real web process of an
// earlier test could grow or go meanwhile. Says what failed; true when nothing did.
bool setAsideStandInCountsNoMore() {
    using Counting = ui::webkit::WebKitProcess::Counting;
    constexpr std::int64_t kHeld = 128;
    constexpr std::int64_t kSlack = kHeld / 2;
    bool held = true;
    const auto expect = [&held](bool ok, const char* what, std::int64_t counted) {
        if (ok) return;
        std::fprintf(stderr, "%s: %lld MB counted\n", what, static_cast<long long>(counted));
        held = false;
    };
    const std::int64_t before = megabytesHeld(Counting::Running);
    WebProcessStandIn ended(kHeld);
    if (ended.pid() <= 0) return false;
    const std::int64_t endedHolds = megabytesOf(ended);
    std::int64_t counted = megabytesHeld(Counting::Running);
    expect(counted > before + endedHolds - kSlack, "running, it counts", counted);

    ui::webkit::WebKitProcess::setAsideWebProcess(ended.pid());
    counted = megabytesHeld(Counting::Running);
    expect(counted < before + kSlack, "set aside, it does not", counted);
    counted = megabytesHeld(Counting::All);
    expect(counted > before + endedHolds - kSlack, "set aside, counting all", counted);

    // Its successor counts, and only it.
    WebProcessStandIn next(kHeld);
    if (next.pid() <= 0) return false;
    const std::int64_t nextHolds = megabytesOf(next);
    counted = megabytesHeld(Counting::Running);
    expect(counted > before + nextHolds - kSlack && counted < before + nextHolds + kSlack,
           "the successor counts alone", counted);
    std::fflush(stderr);
    return held;
}

TEST(WebKitProcessTableTest, AWebProcessSetAsideCountsNoMoreWhileItIsStillThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The stand-ins are gone before the process ends.
    EXPECT_EXIT(_exit(setAsideStandInCountsNoMore() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace web_kit_process_table_test
