// varok run as a person runs it, in a window on the test's display against the sample server it
// starts itself, ends at once through its own exit path on Ctrl-C and on SIGTERM (with the status
// of an interrupt), and when its window is closed by the window manager or destroyed from outside
// (as a run that ends itself); so it does, with its status, while an article's pictures are still
// on their way.

// The server and the web tests' support before Xlib, whose Bool and None are macros.
#include "app/newsserver/NewsServer.hpp"
#include "tests/web/WebTestSupport.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.hpp"
#include "tests/web/VarokProcess.hpp"

namespace windowed_run_test {

// The status of a run that was interrupted, as shells report one.
constexpr int kInterrupted = 130;
// How long it may take to end once interrupted: a guard against a run that goes on (the walk
// below would wait five minutes), not a timing. The sanitised build checks for leaks on the way
// out, which walks the whole heap, and a busy machine stretches that past ten seconds.
constexpr auto kEndLimit = std::chrono::minutes(1);

// What ends a run from outside it.
enum class Ending {
    // The script's quit.
    Quit,
    Signal,
    // The window manager's close: it asks the window to close (WM_DELETE_WINDOW).
    WindowManagerClose,
    // The window destroyed from outside, as `xdotool windowclose` does.
    WindowDestroyed,
};

void endFromOutside(pid_t pid, Ending ending, int signal) {
    ASSERT_NE(ending, Ending::Quit);
    if (ending == Ending::Signal) {
        ASSERT_EQ(::kill(pid, signal), 0);
        return;
    }
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const ::Window window = webtest::windowOf(pid);
    ASSERT_NE(window, 0u);
    if (ending == Ending::WindowDestroyed) {
        XDestroyWindow(display, window);
    } else {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &close);
    }
    XSync(display, False);
}

using WindowedRunTest = webtest::VarokRunTest;

TEST_F(WindowedRunTest, ARunEndsAtOnceThroughItsExitPathWhateverEndsItFromOutside) {
    struct Case {
        const char* name;
        Ending ending;
        int signal;
        const char* script;  // a walk that would run on for a minute, if any
        int status;          // the exit status
    };
    const Case cases[] = {
        {"Ctrl-C", Ending::Signal, SIGINT, nullptr, kInterrupted},
        {"SIGTERM", Ending::Signal, SIGTERM, nullptr, kInterrupted},
        {"Ctrl-C during a walk", Ending::Signal, SIGINT, "wait 300\n", kInterrupted},
        {"the window manager's close", Ending::WindowManagerClose, 0, nullptr, 0},
        {"the window destroyed from outside", Ending::WindowDestroyed, 0, nullptr, 0},
        {"the window destroyed during a walk", Ending::WindowDestroyed, 0, "wait 300\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder folder;
        std::vector<std::string> arguments;
        if (c.script) {
            testsupport::writeFile(folder.path() / "long.walk", c.script);
            arguments.push_back("--script");
            arguments.push_back(folder.path() / "long.walk");
        }
        webtest::VarokProcess varok({.arguments = arguments});
        ASSERT_GT(varok.pid(), 0);
        ASSERT_NE(varok.waitForWindow(), 0u) << varok.output();
        endFromOutside(varok.pid(), c.ending, c.signal);
        std::optional<int> status = varok.waitForEnd(kEndLimit);
        ASSERT_TRUE(status) << "still running after it was ended\n" << varok.output();
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself\n" << varok.output();
        EXPECT_EQ(WEXITSTATUS(*status), c.status) << varok.output();
    }
}

// The application's pages are torn down as the run ends: one whose pictures are still on their
// way must leave nothing that the exit has destroyed already to be reached, however the run ends.
TEST_F(WindowedRunTest, ARunEndsWithItsStatusWhileAnArticlesPicturesAreStillOnTheirWay) {
    NewsServer server;
    ASSERT_TRUE(server.start());
    webtest::holdPictures(server);
    struct Case {
        const char* name;
        Ending ending;
        int signal;
        int status;
    };
    const Case cases[] = {
        {"the script's quit", Ending::Quit, 0, 0},
        {"Ctrl-C", Ending::Signal, SIGINT, kInterrupted},
        {"SIGTERM", Ending::Signal, SIGTERM, kInterrupted},
        {"the window manager's close", Ending::WindowManagerClose, 0, 0},
        {"the window destroyed from outside", Ending::WindowDestroyed, 0, 0},
    };
    const std::string row = "阿克苏苹果采摘季开始，农民收入增加";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        webtest::VarokProcess varok({.server = server.baseUrl(), .typedScript = true});
        ASSERT_NE(varok.waitForWindow(), 0u) << varok.output();
        const std::vector<std::string> opening = {"wait \"中文\" 60", "tap \"中文\"",
                                                  "wait \"" + row + "\" 60",
                                                  "tap \"" + row + "\"", "wait 1"};
        for (const std::string& command : opening) {
            ASSERT_TRUE(varok.run(command)) << varok.output();
        }
        std::optional<int> status;
        if (c.ending == Ending::Quit) {
            status = varok.quit();
        } else {
            endFromOutside(varok.pid(), c.ending, c.signal);
            status = varok.waitForEnd(kEndLimit);
        }
        ASSERT_TRUE(status) << "still running after it was ended\n" << varok.output();
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by a signal\n" << varok.output();
        EXPECT_EQ(WEXITSTATUS(*status), c.status) << varok.output();
    }
    server.stop();
}

}  // namespace windowed_run_test
