// What the process table tells of a process's end: a load that lost its connection to WebKit's
// network process asks whether that process is ending, which a busy machine may take a while to
// finish after its sockets close; and what a web process that was ended but is not gone yet
// holds is not counted against the one after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

// A child named as WebKit names its web processes, holding megabytes of its own until killed.
class WebProcessStandIn {
public:
    explicit WebProcessStandIn(std::size_t megabytes) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_NAME, "WebKitWebProcess");
            std::vector<char> held(megabytes << 20);
            std::memset(held.data(), 1, held.size());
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

// Other tests of this program may leave a real web process running beside the stand-ins, so
// what the stand-ins hold is told by how far the total moves, with half their size to spare.
TEST(WebKitProcessTableTest, AWebProcessSetAsideCountsNoMoreWhileItIsStillThere) {
    using Counting = ui::webkit::WebKitProcess::Counting;
    constexpr std::int64_t kHeld = 128;
    const std::int64_t before = megabytesHeld(Counting::Running);

    WebProcessStandIn ended(kHeld);
    ASSERT_GT(ended.pid(), 0);
    EXPECT_GT(megabytesHeld(Counting::Running), before + kHeld / 2) << "running, it counts";

    ui::webkit::WebKitProcess::setAsideWebProcess(ended.pid());
    EXPECT_LT(megabytesHeld(Counting::Running), before + kHeld / 2) << "set aside";
    EXPECT_GT(megabytesHeld(Counting::All), before + kHeld / 2) << "set aside, counting all";

    // Its successor counts, and only it.
    WebProcessStandIn next(kHeld);
    ASSERT_GT(next.pid(), 0);
    const std::int64_t withNext = megabytesHeld(Counting::Running);
    EXPECT_GT(withNext, before + kHeld / 2);
    EXPECT_LT(withNext, before + kHeld * 3 / 2);
}

}  // namespace web_kit_process_table_test
