/*
 * Starts varok as a child process with posix_spawn, finds its window on the test's X display and
 * reads that window's pixels back for the tests to count. The child's standard output and error go
 * to a log file in a temporary folder. With a typed script, its standard input is a pipe: run()
 * writes commands into it and learns a command is done by polling the log for the runner's
 * numbered echo. ended() reaps the child without blocking and keeps the wait status, which
 * waitForWindow, waitForEnd, run and the destructor all consult; the destructor kills and reaps a
 * child still running.
 */
#include "tests/web/VarokProcess.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/ui/gtk/GtkDisplay.hpp"
#include "tests/support/TestSupport.hpp"

// The parent's environment, copied entry by entry into the child's.
extern char** environ;

namespace webtest {

namespace {

// How long varok may take to show its window: the web engine's processes start first, slowly in
// the sanitised build on a busy machine. A guard against a fault, not a timing.
constexpr auto kShowLimit = std::chrono::minutes(2);
// How long it may take to end once told to: likewise a guard against a run that goes on. The
// sanitised build checks for leaks on the way out, which a busy machine stretches past ten seconds.
constexpr auto kEndLimit = std::chrono::minutes(1);

Display* display() {
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

}  // namespace

unsigned long windowOf(pid_t pid) {
    Display* x = display();
    // With only_if_exists True, the atom is None if no client has interned the name yet; then no
    // window can carry the pid, so the answer is 0.
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    // Windows may go while they are looked at.
    GdkDisplay* gdk = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdk);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            // Reads one 32-bit item; Xlib returns format-32 data as unsigned long, hence the cast
            // before comparing with the pid.
            if (XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                data && items == 1 && format == 32 &&
                static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
                XWindowAttributes attributes;
                // A window that carries the pid but is not viewable is passed over, and the loop
                // goes on to the next child.
                if (XGetWindowAttributes(x, children[i], &attributes) &&
                    attributes.map_state == IsViewable) {
                    found = children[i];
                }
            }
            if (data) XFree(data);
        }
        if (children) XFree(children);
    }
    // Drops X errors raised by windows that went between XQueryTree and the property reads.
    gdk_x11_display_error_trap_pop_ignored(gdk);
    return found;
}

namespace {

template <typename Test>
int countIn(const WindowPixels& pixels, int left, int top, int right, int bottom, Test test) {
    int count = 0;
    // Clamped to the image, with right and bottom exclusive: left -5 and right 10 on a 100-wide
    // image count columns 0 to 9.
    for (int y = std::max(0, top); y < std::min(bottom, pixels.height); ++y) {
        for (int x = std::max(0, left); x < std::min(right, pixels.width); ++x) {
            // rgb is row-major at 3 bytes a pixel: x 2, y 1 in a 10-wide image starts at 3 * 12 =
            // 36.
            if (test(&pixels.rgb[3 * (static_cast<std::size_t>(y) * pixels.width + x)])) ++count;
        }
    }
    return count;
}

}  // namespace

int WindowPixels::darkIn(int left, int top, int right, int bottom) const {
    return countIn(*this, left, top, right, bottom,
                   [](const std::uint8_t* p) { return p[0] < 110 && p[1] < 110 && p[2] < 110; });
}

int WindowPixels::whiteIn(int left, int top, int right, int bottom) const {
    return countIn(*this, left, top, right, bottom,
                   [](const std::uint8_t* p) { return p[0] >= 250 && p[1] >= 250 && p[2] >= 250; });
}

std::filesystem::path WindowPixels::saveForReport(const std::string& name) const {
    const auto file = std::filesystem::temp_directory_path() / (name + ".png");
    // The pixbuf reads rgb in place, with no destroy notify, so it is unreffed before this
    // returns. Its rowstride of width * 3 matches the packed rows. A failed save is not reported,
    // and the path is returned all the same.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width,
                                                 height, width * 3, nullptr, nullptr);
    if (pixbuf) {
        gdk_pixbuf_save(pixbuf, file.c_str(), "png", nullptr, nullptr);
        g_object_unref(pixbuf);
    }
    return file;
}

std::optional<WindowPixels> pixelsOf(unsigned long window) {
    Display* x = display();
    GdkDisplay* gdk = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdk);
    XWindowAttributes attributes;
    XImage* image = nullptr;
    if (XGetWindowAttributes(x, window, &attributes)) {
        image = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    }
    gdk_x11_display_error_trap_pop_ignored(gdk);
    // nullopt when the window went or could not be read; the X error was trapped above.
    if (!image) return std::nullopt;
    WindowPixels pixels;
    pixels.width = image->width;
    pixels.height = image->height;
    pixels.rgb.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 3);
    std::size_t at = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Each channel is masked and shifted into one byte: red from bits 16 to 23, green from
            // 8 to 15, blue from 0 to 7.
            pixels.rgb[at++] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
            pixels.rgb[at++] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
            pixels.rgb[at++] = static_cast<std::uint8_t>(pixel & image->blue_mask);
        }
    }
    XDestroyImage(image);
    return pixels;
}

std::optional<WindowPixels> pixelsOnceShown(unsigned long window,
                                            const std::function<bool(const WindowPixels&)>& shown,
                                            std::chrono::steady_clock::duration limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::optional<WindowPixels> pixels;
    // Reads at least once, even with a zero limit, and returns the last read, which may be
    // nullopt.
    do {
        pixels = pixelsOf(window);
        if (pixels && shown(*pixels)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return pixels;
}

void VarokRunTest::SetUp() {
    // A failed ASSERT in SetUp ends the test before its body runs.
    ASSERT_TRUE(ui::GtkDisplay::open()) << "no display: run under xvfb-run";
}

// log_ can use folder_ here because folder_ is declared before it and so is built first.
VarokProcess::VarokProcess(const Options& options) : log_(folder_.path() / "varok.log") {
    std::vector<std::string> args = {VAROK_EXECUTABLE, "--window", "--home",
                                     folder_.path() / "home"};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    if (options.typedScript) {
        args.push_back("--script");
        args.push_back("-");
    }
    std::vector<char*> argv;
    // argv points into the strings of args, so args must outlive the posix_spawn call.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Without a server of the test's, it starts the sample server itself, as a person's run does.
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        // Drops any inherited VAROK_SERVER (13 is the length of "VAROK_SERVER="), so the child
        // sees only the server the options give, or none.
        if (std::strncmp(*e, "VAROK_SERVER=", 13) != 0) variables.emplace_back(*e);
    }
    if (options.server) variables.push_back("VAROK_SERVER=" + *options.server);
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    // Both ends are close-on-exec; dup2 onto standard input clears that flag on fd 0, so only that
    // copy survives exec. If pipe2 fails, input_ stays -1 and run() returns false.
    if (options.typedScript && ::pipe2(pipeEnds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
        input_ = pipeEnds[1];
    }
    // File actions run in order: standard output is opened on the log first, then standard error
    // is duplicated from it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its read end, leaving the child the only reader.
    if (pipeEnds[0] >= 0) ::close(pipeEnds[0]);
}

VarokProcess::~VarokProcess() {
    // Closing the write end gives the child end-of-file on its standard input.
    if (input_ >= 0) ::close(input_);
    // No kill when the spawn failed or the child has already been reaped.
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

unsigned long VarokProcess::waitForWindow() {
    const auto limit = std::chrono::steady_clock::now() + kShowLimit;
    while (std::chrono::steady_clock::now() < limit) {
        if (ended()) return 0;
        if (const unsigned long window = windowOf(pid_)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

std::optional<int> VarokProcess::waitForEnd(std::chrono::steady_clock::duration limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ended() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return status_;
}

std::string VarokProcess::output() const {
    return testsupport::readFile(log_);
}

bool VarokProcess::run(const std::string& command, std::chrono::steady_clock::duration limit) {
    if (input_ < 0) return false;
    // The runner echoes a command as it starts it, so the no-op after this one shows it done.
    const std::string lines = command + "\nwait 0\n";
    // A short write counts as failure, and commands_ is not advanced.
    if (::write(input_, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
        return false;
    // Counts both lines written. After the first call commands_ is 2, and the loop waits for "[2]
    // ", the echo of the "wait 0" that follows the command.
    commands_ += 2;
    const std::string done = "[" + std::to_string(commands_) + "] ";
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // Rereads the whole log every 10 ms.
        if (output().find(done) != std::string::npos) return true;
        if (ended()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::optional<int> VarokProcess::quit() {
    // run's result is not checked: without a script pipe it returns false at once, and the wait
    // still runs for up to kEndLimit.
    run("quit");
    return waitForEnd(kEndLimit);
}

bool VarokProcess::ended() {
    int status = 0;
    // Once status_ is set, waitpid is not called again, since a reaped child cannot be waited for
    // twice.
    if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
}

}  // namespace webtest
