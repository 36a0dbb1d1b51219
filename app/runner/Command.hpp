#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.hpp"
#include "platform/ui/Geometry.hpp"

namespace runner {

// One line of a runner script, read. The syntax (app/README.md has the full table):
//
//   tap "TEXT"              tap X,Y                swipe X,Y X,Y [SECONDS]
//   type "TEXT"             wait SECONDS           wait "TEXT" [SECONDS]
//   dump                    shot NAME              push {JSON}
//   background              foreground             quit
//   pick "FILE"
//
// Texts are in double quotes with \" \\ \n \t and \b (delete backwards) escaped; points are
// screen points; durations are seconds. A "#" starts a comment where a word may start.
struct Command {
    enum class Kind {
        TapText,
        TapPoint,
        Swipe,
        Type,
        Wait,
        WaitForText,
        Dump,
        Shot,
        Push,
        Background,
        Foreground,
        Quit,
        Pick,
    };

    // How long a swipe takes unless the line says, well inside what a swipe recognizer accepts.
    static constexpr double kSwipeSeconds = 0.3;
    // How long `wait "TEXT"` waits unless the line says.
    static constexpr double kWaitForTextSeconds = 10;
    // The longest wait a line may ask for: a longer one is a typing mistake.
    static constexpr double kMaximumSeconds = 3600;

    Kind kind = Kind::Quit;
    std::string text;          // TapText, Type, WaitForText, Pick; Shot's file name (no .png)
    ui::Point from;            // TapPoint, Swipe
    ui::Point to;              // Swipe
    double seconds = 0;        // Wait; the limit of WaitForText; the duration of Swipe
    core::Dictionary payload;  // Push
};

// What a line holds: a command, nothing (a blank line or a comment), or why it is bad.
struct ParsedLine {
    std::optional<Command> command;
    std::string error;  // not empty: the line is bad

    bool isBad() const { return !error.empty(); }
};

ParsedLine parseLine(std::string_view line);

// Text from a script as the terminal is to show it: as it is, but for control characters and
// bytes that are not UTF-8, which would otherwise reach the terminal as its own commands (clear
// the screen, set the title). Those are written as escapes: \n \t \b \r as in scripts, other
// bytes as \xNN, and the C1 controls as \u0080 to \u009f.
std::string printable(std::string_view text);

}  // namespace runner
