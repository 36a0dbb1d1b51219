// varok run as a person runs it, in a window on the test's display against the sample server it
// starts itself, ends on Ctrl-C and on SIGTERM as it ends when its window is closed: at once,
// through its own exit path, with the status of an interrupt.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/gtk/GtkDisplay.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/web/VarokProcess.hpp"

namespace windowed_run_test {

// The status of a run that was interrupted, as shells report one.
constexpr int kInterrupted = 130;
// How long it may take to end once interrupted: a guard against a run that goes on (the walk
// below would wait a minute), not a timing. The sanitised build checks for leaks on the way out,
// which takes more than a second, and a loaded machine stretches it.
constexpr auto kEndLimit = std::chrono::seconds(10);

TEST(WindowedRunTest, AnInterruptEndsAWindowedRunAtOnceThroughItsExitPath) {
    ASSERT_TRUE(ui::GtkDisplay::open()) << "no display: run under xvfb-run";
    struct Case {
        const char* name;
        int signal;
        const char* script;  // a walk that would run on for a minute, if any
    };
    const Case cases[] = {
        {"Ctrl-C", SIGINT, nullptr},
        {"SIGTERM", SIGTERM, nullptr},
        {"Ctrl-C during a walk", SIGINT, "wait 60\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder folder;
        std::vector<std::string> arguments = {"--window", "--home", (folder.path() / "home")};
        if (c.script) {
            testsupport::writeFile(folder.path() / "long.walk", c.script);
            arguments.push_back("--script");
            arguments.push_back(folder.path() / "long.walk");
        }
        webtest::VarokProcess varok({.arguments = arguments}, folder.path() / "varok.log");
        ASSERT_GT(varok.pid(), 0);
        ASSERT_TRUE(varok.waitForWindow()) << varok.output();
        ASSERT_EQ(::kill(varok.pid(), c.signal), 0);
        std::optional<int> status = varok.waitForEnd(kEndLimit);
        ASSERT_TRUE(status) << "still running after it was interrupted\n" << varok.output();
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself\n" << varok.output();
        EXPECT_EQ(WEXITSTATUS(*status), kInterrupted) << varok.output();
    }
}

}  // namespace windowed_run_test
