#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/runner/Command.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Value.hpp"
#include "platform/ui/EventInjector.hpp"

namespace ui {
class ApplicationDelegate;
}

namespace runner {

// Runs the application on the main run loop and drives it by script, the way a person would:
// taps, swipes and typing go through the event injector, or, where the application shows in a
// real window, taps and swipes go through the window system's pointer; waits let the loop run. On
// the real clock time passes as on a wall clock; on a virtual clock (tests) waits advance it, after
// letting the network's answers in.
//
// The application ends through ui::Application's exit path, whoever asks: the script's quit, a
// bad line, the end of the script, an interrupt, or the application itself. The runner keeps the
// status and stops.
class Runner {
public:
    // What the platform would deliver that the runner cannot reach by itself.
    struct Hooks {
        std::function<void(const core::Dictionary&)> deliverPush;
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
    };

    // The window system's pointer, where the application shows in a real window. Each call returns
    // once the window has handled the event (what it hands the screens then waits on the run
    // loop), or false when the event did not get there.
    struct WindowPointer {
        std::function<bool(ui::Point)> press;
        std::function<bool(ui::Point)> moveTo;
        std::function<bool(ui::Point)> release;
    };

    // The status of a script that went wrong: a bad line, a failed command, a wait that ran out.
    static constexpr int kScriptFailed = 1;

    // How long `shot` waits at most for the screen to settle before it takes what is there.
    static constexpr double kSettleSeconds = 30;
    // How long a page's picture stays the same before it counts as drawn: the scripts a page
    // runs once loaded redraw it soon after.
    static constexpr double kPageQuietSeconds = 0.3;

    // The commands as they run go to out; what went wrong goes to errors.
    Runner(Hooks hooks, std::ostream& out, std::ostream& errors);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Where `shot NAME` writes NAME.png (created when needed), and `dump` the dump beside it;
    // the current folder by default.
    void setShotsFolder(std::filesystem::path folder) { shotsFolder_ = std::move(folder); }
    // From now on taps and swipes go through pointer, clicked and dragged as a mouse does; without
    // one (headless) they are injected into the view tree.
    void setWindowPointer(WindowPointer pointer) { pointer_ = std::move(pointer); }
    // Whether `dump` also prints the dump to out.
    void setPrintsDumps(bool prints) { printsDumps_ = prints; }

    // Takes over the application's exit, launches it with delegate and lets what launching
    // started run until nothing more is due now.
    void launch(std::shared_ptr<ui::ApplicationDelegate> delegate,
                const core::Dictionary& options = {});

    // Reads the script line by line and runs each command as it is read, so that a script can
    // be typed or piped. The end of the script quits. Returns the exit status: the
    // application's, or kScriptFailed after a bad line (reported as "name:line: why").
    // inputReady, when given, tells whether reading a line would not block (a person typing);
    // until it does, the application runs on.
    int runScript(std::istream& script, const std::string& name,
                  const std::function<bool()>& inputReady = {});
    // The same, with the lines from nextLine (nullopt: the end of the script).
    int runScript(const std::function<std::optional<std::string>()>& nextLine,
                  const std::string& name, const std::function<bool()>& inputReady = {});

    // Without a script: runs until the application exits or stop() is called; the status.
    int runUntilExit();

    // Any thread, and signal handlers: the running script or loop quits at the next slice.
    void stop() { stopRequested_ = true; }

    std::optional<int> exitStatus() const { return exitStatus_; }

private:
    // Runs one command; false with why when it failed.
    bool execute(const Command& command, std::string& why);
    // Lets the application run for duration: on the real clock in slices, so that an exit or a
    // stop is noticed; on a virtual clock by advancing it.
    void runFor(core::Duration duration);
    // Runs whatever is due now.
    void settle() { runFor(core::Duration::zero()); }
    // Until a view showing text is on screen and no animation moves it; false with why when the
    // limit passed first.
    bool waitForText(const std::string& text, core::Duration limit, std::string& why);
    // Until no animation runs and every web view on screen has loaded and drawn its page, for
    // at most limit; false when the limit passed first.
    bool waitForScreenToSettle(core::Duration limit);
    // The command line as it is printed: what is typed into a hidden field is masked.
    static std::string echoOf(const Command& command, const std::string& line);
    bool dump(std::string& why);
    bool swipe(ui::Point from, ui::Point to, core::Duration duration, std::string& why);
    // A tap at location: through the window's pointer when there is one, else injected.
    bool tapAt(ui::Point location, std::string& why);
    bool finished() const { return exitStatus_.has_value(); }
    // Quits through the application's exit path unless it has ended already; the status.
    int quit(int status);

    Hooks hooks_;
    std::ostream& out_;
    std::ostream& errors_;
    std::filesystem::path shotsFolder_ = ".";
    bool printsDumps_ = false;
    // The latest shot's name, which the next dump takes; dumps without one are numbered.
    std::string lastShot_;
    int unnamedDumps_ = 0;
    ui::EventInjector injector_;
    WindowPointer pointer_;
    std::optional<int> exitStatus_;
    std::atomic<bool> stopRequested_ = false;
};

}  // namespace runner
