// varok run as a person runs it, in a window on the test's display against the sample server it
// starts itself, ends at once through its own exit path on Ctrl-C and on SIGTERM (with the status
// of an interrupt), and when its window is closed by the window manager or destroyed from outside
// (as a run that ends itself).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/gtk/GtkDisplay.hpp"
#include "tests/support/TestSupport.hpp"

extern char** environ;

namespace windowed_run_test {

// The status of a run that was interrupted, as shells report one.
constexpr int kInterrupted = 130;
// How long varok may take to show its window: the web engine's processes start first, slowly in
// the sanitised build. A guard against a fault, not a timing.
constexpr auto kShowLimit = std::chrono::seconds(60);
// How long it may take to end once interrupted: a guard against a run that goes on (the walk
// below would wait a minute), not a timing. The sanitised build checks for leaks on the way out,
// which takes more than a second, and a loaded machine stretches it.
constexpr auto kEndLimit = std::chrono::seconds(10);

// The top-level window the process shows on the display, by the process id the window system
// notes on each; 0 while it shows none.
::Window windowOf(pid_t pid) {
    GdkDisplay* gdk = gdk_display_get_default();
    Display* display = GDK_DISPLAY_XDISPLAY(gdk);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    // Windows may go while they are looked at.
    gdk_x11_display_error_trap_push(gdk);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                data && items == 1 && format == 32 &&
                static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.map_state == IsViewable) {
                    found = children[i];
                }
            }
            if (data) XFree(data);
        }
        if (children) XFree(children);
    }
    gdk_x11_display_error_trap_pop_ignored(gdk);
    return found;
}

// What ends a run from outside it.
enum class Ending {
    Signal,
    // The window manager's close: it asks the window to close (WM_DELETE_WINDOW).
    WindowManagerClose,
    // The window destroyed from outside, as `xdotool windowclose` does.
    WindowDestroyed,
};

void endFromOutside(pid_t pid, Ending ending, int signal) {
    if (ending == Ending::Signal) {
        ASSERT_EQ(::kill(pid, signal), 0);
        return;
    }
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const ::Window window = windowOf(pid);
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

// varok as a child process, its output in a file; killed if still running at the end.
class Varok {
public:
    Varok(const std::vector<std::string>& arguments, const std::filesystem::path& log) : log_(log) {
        std::vector<std::string> args = {VAROK_EXECUTABLE};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // It starts the sample server itself, as a person's run does.
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "VAROK_SERVER=", 13) != 0) envp.push_back(*e);
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Varok() {
        if (pid_ <= 0 || status_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    pid_t pid() const { return pid_; }
    // Until the window shows, or the process ends first (false).
    bool waitForWindow() {
        const auto limit = std::chrono::steady_clock::now() + kShowLimit;
        while (std::chrono::steady_clock::now() < limit) {
            if (ended()) return false;
            if (windowOf(pid_) != 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The wait status once it has ended, if it ends within limit.
    std::optional<int> waitForEnd(std::chrono::steady_clock::duration limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!ended() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return status_;
    }
    std::string output() const { return testsupport::readFile(log_); }

private:
    bool ended() {
        int status = 0;
        if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return status_.has_value();
    }

    std::filesystem::path log_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

TEST(WindowedRunTest, ARunEndsAtOnceThroughItsExitPathWhateverEndsItFromOutside) {
    ASSERT_TRUE(ui::GtkDisplay::open()) << "no display: run under xvfb-run";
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
        {"Ctrl-C during a walk", Ending::Signal, SIGINT, "wait 60\n", kInterrupted},
        {"the window manager's close", Ending::WindowManagerClose, 0, nullptr, 0},
        {"the window destroyed from outside", Ending::WindowDestroyed, 0, nullptr, 0},
        {"the window destroyed during a walk", Ending::WindowDestroyed, 0, "wait 60\n", 0},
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
        Varok varok(arguments, folder.path() / "varok.log");
        ASSERT_GT(varok.pid(), 0);
        ASSERT_TRUE(varok.waitForWindow()) << varok.output();
        endFromOutside(varok.pid(), c.ending, c.signal);
        std::optional<int> status = varok.waitForEnd(kEndLimit);
        ASSERT_TRUE(status) << "still running after it was ended\n" << varok.output();
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself\n" << varok.output();
        EXPECT_EQ(WEXITSTATUS(*status), c.status) << varok.output();
    }
}

}  // namespace windowed_run_test
