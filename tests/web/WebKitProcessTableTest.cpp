// What the process table tells of a process's end: a load that lost its connection to WebKit's
// network process asks whether that process is ending, which a busy machine may take a while to
// finish after its sockets close.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace web_kit_process_table_test
