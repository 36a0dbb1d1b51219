#include "app/runner/Runner.hpp"

#include <algorithm>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>
#include <vector>

#include "app/runner/Screen.hpp"
#include "platform/core/Utf8.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ViewDump.hpp"

namespace runner {

namespace {

// How long the loop runs on the real clock before the runner looks for an exit or a stop.
constexpr core::Duration kSlice = core::seconds(0.1);
// How often a wait for a text looks at the screen.
constexpr core::Duration kPoll = core::seconds(0.05);
// The moves of one swipe; with the default duration one every 30 ms, as a finger reports them.
constexpr int kSwipeMoves = 10;
// The status after an interrupt, as shells report one.
constexpr int kInterrupted = 130;

std::string trimmed(const std::string& line) {
    auto begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    auto end = line.find_last_not_of(" \t\r");
    return line.substr(begin, end - begin + 1);
}

// Why a click or a drag through the window did not arrive where the screens are drawn.
constexpr const char* kNotReached = "something else the window system shows lies over that point";

std::string pointText(ui::Point point) {
    return ui::ViewDump::number(point.x) + "," + ui::ViewDump::number(point.y);
}

std::string seconds(core::Duration duration) {
    return ui::ViewDump::number(std::chrono::duration<double>(duration).count());
}

}  // namespace

Runner::Runner(Hooks hooks, std::ostream& out, std::ostream& errors)
    : hooks_(std::move(hooks)), out_(out), errors_(errors) {
    ui::Application::shared().setExitHandler([this](int status) {
        // The first exit counts; the application may ask again while it ends.
        if (!exitStatus_) exitStatus_ = status;
        core::RunLoop::main().quit();
    });
}

Runner::~Runner() {
    ui::Application::shared().setExitHandler({});
}

void Runner::launch(std::shared_ptr<ui::ApplicationDelegate> delegate,
                    const core::Dictionary& options) {
    ui::Application::shared().launch(std::move(delegate), options);
    settle();
}

int Runner::runScript(std::istream& script, const std::string& name,
                      const std::function<bool()>& inputReady) {
    auto nextLine = [&script]() -> std::optional<std::string> {
        std::string line;
        if (!std::getline(script, line)) return std::nullopt;
        return line;
    };
    return runScript(nextLine, name, inputReady);
}

int Runner::runScript(const std::function<std::optional<std::string>()>& nextLine,
                      const std::string& name, const std::function<bool()>& inputReady) {
    int number = 0;
    for (;;) {
        if (inputReady) {
            while (!finished() && !stopRequested_ && !inputReady()) runFor(kPoll);
        }
        if (finished() || stopRequested_) break;
        std::optional<std::string> line = nextLine();
        if (!line) break;
        ++number;
        ParsedLine parsed = parseLine(*line);
        std::string why;
        if (parsed.isBad()) {
            why = parsed.error;
        } else if (!parsed.command) {
            continue;
        } else {
            out_ << "[" << number << "] " << printable(echoOf(*parsed.command, trimmed(*line)))
                 << std::endl;
            if (execute(*parsed.command, why)) continue;
        }
        // The line's own bytes may be in the message, as its text or as the word found wrong.
        errors_ << printable(name) << ":" << number << ": " << printable(why) << std::endl;
        return quit(kScriptFailed);
    }
    return quit(stopRequested_ ? kInterrupted : 0);
}

std::string Runner::echoOf(const Command& command, const std::string& line) {
    if (command.kind != Command::Kind::Type || !Screen::typingIsHidden()) return line;
    // A bullet a character, as the field shows it; the keys stay readable.
    std::string masked = "type \"";
    std::size_t pos = 0;
    while (pos < command.text.size()) {
        std::size_t begin = pos;
        core::utf8::next(command.text, pos);
        std::string_view piece(command.text.data() + begin, pos - begin);
        if (piece == "\n") {
            masked += "\\n";
        } else if (piece == "\b") {
            masked += "\\b";
        } else if (piece == "\t") {
            masked += "\\t";
        } else {
            masked += "\u2022";
        }
    }
    return masked + "\"";
}

int Runner::runUntilExit() {
    while (!finished() && !stopRequested_) runFor(core::seconds(3600));
    return quit(stopRequested_ ? kInterrupted : 0);
}

int Runner::quit(int status) {
    if (!finished()) ui::Application::shared().exitProcess(status);
    return exitStatus_.value_or(status);
}

bool Runner::execute(const Command& command, std::string& why) {
    using Kind = Command::Kind;
    switch (command.kind) {
        case Kind::TapText: {
            ui::ViewPtr view = Screen::findShowing(command.text);
            if (!view) {
                why = "\"" + command.text + "\" is not on screen";
                return false;
            }
            std::optional<ui::Point> location = ui::EventInjector::screenLocationOf(*view);
            if (!location) {
                why = "\"" + command.text + "\" is not in a window";
                return false;
            }
            // Whatever lies in front at that point takes the tap, as it would take a finger.
            return tapAt(*location, why);
        }
        case Kind::TapPoint:
            Screen::layout();
            return tapAt(command.from, why);
        case Kind::Swipe:
            return swipe(command.from, command.to, core::seconds(command.seconds), why);
        case Kind::Type:
            if (!injector_.type(command.text)) {
                why = "nothing on screen takes typed text";
                return false;
            }
            settle();
            return true;
        case Kind::Wait:
            runFor(core::seconds(command.seconds));
            return true;
        case Kind::WaitForText:
            return waitForText(command.text, core::seconds(command.seconds), why);
        case Kind::Dump:
            return dump(why);
        case Kind::Shot: {
            settle();
            if (!waitForScreenToSettle(core::seconds(kSettleSeconds))) {
                out_ << "the screen was still changing after "
                     << seconds(core::seconds(kSettleSeconds)) << " seconds; taking it as it is"
                     << std::endl;
            }
            std::filesystem::path file = shotsFolder_ / (command.text + ".png");
            if (!Screen::writePng(file)) {
                why = "cannot write " + file.string();
                return false;
            }
            lastShot_ = command.text;
            out_ << "saved " << printable(file.string()) << std::endl;
            return true;
        }
        case Kind::Push:
            if (!hooks_.deliverPush) {
                why = "push payloads cannot be delivered here";
                return false;
            }
            hooks_.deliverPush(command.payload);
            settle();
            return true;
        case Kind::Background:
        case Kind::Foreground: {
            const auto& hook =
                command.kind == Kind::Background ? hooks_.enterBackground : hooks_.enterForeground;
            if (!hook) {
                why = "the application's life cycle cannot be driven here";
                return false;
            }
            hook();
            settle();
            return true;
        }
        case Kind::Quit:
            quit(0);
            return true;
        case Kind::Pick: {
            auto picker = Screen::imagePicker();
            if (!picker) {
                why = "no picture picker is on screen";
                return false;
            }
            if (!picker->pickImageFromFile(command.text)) {
                why = picker->isReading()   ? "the picture picker is still reading a picture"
                      : picker->isEditing() ? "the picture picker shows a picture to crop"
                                            : "the picture picker has already answered";
                return false;
            }
            // The file is decoded off the main loop, within the bound every decode has.
            while (picker->isReading() && !finished() && !stopRequested_) runFor(kPoll);
            // A picker that allows editing shows the picture in its crop step.
            if (!picker->hasFinished() && !picker->isEditing() && !finished() && !stopRequested_) {
                why = "\"" + command.text + "\" is not a picture that can be read";
                return false;
            }
            settle();
            return true;
        }
    }
    return true;
}

void Runner::runFor(core::Duration duration) {
    core::RunLoop& loop = core::RunLoop::main();
    if (loop.isVirtual()) {
        // The network answers in real time: let what is in flight arrive, as it would have
        // arrived meanwhile on a real clock, before and after the time passes.
        loop.runUntilIdle();
        if (duration > core::Duration::zero()) {
            loop.advance(duration);
            loop.runUntilIdle();
        }
        return;
    }
    core::TimePoint end = loop.now() + duration;
    do {
        core::Duration slice = std::clamp(end - loop.now(), core::Duration::zero(), kSlice);
        auto id = loop.postDelayed(slice, [&loop] { loop.quit(); });
        loop.run();
        loop.cancel(id);
    } while (!finished() && !stopRequested_ && loop.now() < end);
}

bool Runner::waitForText(const std::string& text, core::Duration limit, std::string& why) {
    core::RunLoop& loop = core::RunLoop::main();
    core::TimePoint deadline = loop.now() + limit;
    for (;;) {
        // A view sliding or fading in is not there yet: a tap would miss it, a shot catch it
        // half way.
        ui::ViewPtr view = Screen::findShowing(text);
        if (view && !Screen::isMoving(*view)) return true;
        // Nothing more will appear; the script stops without a failure of its own.
        if (finished() || stopRequested_) return true;
        core::Duration left = deadline - loop.now();
        if (left <= core::Duration::zero()) {
            why = "\"" + text +
                  (view ? "\" was still moving after " : "\" did not appear within ") +
                  seconds(limit) + " seconds";
            return false;
        }
        runFor(std::min(left, kPoll));
    }
}

bool Runner::waitForScreenToSettle(core::Duration limit) {
    core::RunLoop& loop = core::RunLoop::main();
    const core::TimePoint deadline = loop.now() + limit;
    // The picture each page showed when last looked at, and since when.
    struct Page {
        std::weak_ptr<ui::WebView> view;
        ui::ImagePtr picture;
        core::TimePoint since;
    };
    std::vector<Page> pages;
    for (;;) {
        if (finished() || stopRequested_) return true;
        const core::TimePoint now = loop.now();
        bool settled = !Screen::isAnimating();
        for (const auto& web : Screen::visibleWebViews()) {
            // Without an engine a page is there once loaded.
            if (!web->engine()) {
                settled = settled && !web->isLoading();
                continue;
            }
            // With one, once loaded and drawn: the engine draws after the load and after each
            // script, so its latest picture counts once it has stayed a while.
            ui::ImagePtr picture = web->isLoading() ? nullptr : web->engine()->snapshot();
            auto page = std::find_if(pages.begin(), pages.end(),
                                     [&](const Page& p) { return p.view.lock() == web; });
            if (page == pages.end()) page = pages.insert(pages.end(), Page{web, nullptr, now});
            if (page->picture != picture) {
                page->picture = picture;
                page->since = now;
            }
            if (!picture || now - page->since < core::seconds(kPageQuietSeconds)) settled = false;
        }
        if (settled) return true;
        if (now >= deadline) return false;
        runFor(std::min(deadline - now, kPoll));
    }
}

bool Runner::dump(std::string& why) {
    settle();
    const std::string text = Screen::dump();
    // Beside the picture of the same screen, named after it.
    std::string name = lastShot_.empty() ? "dump-" + std::to_string(++unnamedDumps_) : lastShot_;
    lastShot_.clear();
    std::filesystem::path file = shotsFolder_ / (name + ".txt");
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream stream(file, std::ios::binary);
    stream << text;
    stream.close();
    if (!stream) {
        why = "cannot write " + file.string();
        return false;
    }
    out_ << "saved " << printable(file.string()) << std::endl;
    if (printsDumps_) out_ << text << std::flush;
    return true;
}

bool Runner::tapAt(ui::Point location, std::string& why) {
    if (!pointer_.press) {
        injector_.tapAt(location);
        settle();
        return true;
    }
    // The window shows what the runner has seen before the click lands on it.
    settle();
    const bool pressed = pointer_.press(location);
    // Let go even when the press went astray, so that no button stays down.
    const bool released = pointer_.release(location);
    settle();
    if (pressed && released) return true;
    why = "the click at " + pointText(location) + " did not reach the screens: " + kNotReached;
    return false;
}

bool Runner::swipe(ui::Point from, ui::Point to, core::Duration duration, std::string& why) {
    Screen::layout();
    const core::Duration step = duration / kSwipeMoves;
    auto along = [&](int i) {
        const double t = static_cast<double>(i) / kSwipeMoves;
        return ui::Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    };
    if (!pointer_.press) {
        injector_.touchDown(from);
        for (int i = 1; i <= kSwipeMoves; ++i) {
            runFor(step);
            injector_.touchMove(along(i));
        }
        injector_.touchUp();
        settle();
        return true;
    }
    settle();
    bool delivered = pointer_.press(from);
    // The moves spread over the duration on the run loop's clock; the last one is the release's.
    for (int i = 1; i < kSwipeMoves && delivered; ++i) {
        runFor(step);
        delivered = pointer_.moveTo(along(i));
    }
    if (delivered) runFor(step);
    delivered = pointer_.release(to) && delivered;
    settle();
    if (delivered) return true;
    why = "the swipe from " + pointText(from) + " did not reach the screens: " + kNotReached;
    return false;
}

}  // namespace runner
