/*
 * Turns the program's arguments into a RunnerArguments in one left-to-right pass. The pass stops
 * at the first help flag or at the first refusal. Every refusal goes through failure(), which
 * builds a fresh result, so a Fail carries only its error and keeps every other field at its
 * default, dropping the options read before it. usage() supplies the text that goes with both
 * ShowUsage and Fail.
 */
#include "app/runner/RunnerArguments.hpp"

namespace runner {

namespace {

RunnerArguments failure(std::string error) {
    RunnerArguments arguments;
    arguments.action = RunnerArguments::Action::Fail;
    arguments.error = std::move(error);
    return arguments;
}

}  // namespace

RunnerArguments RunnerArguments::parse(const std::vector<std::string>& args) {
    RunnerArguments arguments;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins only over what follows it: "--help --bogus" shows usage, while "--bogus
        // --help" fails on --bogus first.
        if (arg == "--help" || arg == "-h") {
            arguments.action = Action::ShowUsage;
            return arguments;
        }
        if (arg == "--window" || arg == "--dumps") {
            // The reference points at whichever flag this is, so one check covers both: a second
            // "--dumps" is refused rather than ignored.
            bool& flag = arg == "--window" ? arguments.window : arguments.dumps;
            if (flag) return failure(arg + " is given twice");
            flag = true;
            continue;
        }
        // Anything else that is not one of the three options taking a value is refused. A leading
        // dash picks the wording, so "-x" is an unknown option and "notes.txt" is an unexpected
        // argument.
        if (arg != "--home" && arg != "--script" && arg != "--shots") {
            return failure(arg.starts_with("-") ? "unknown option \"" + arg + "\""
                                                : "unexpected argument \"" + arg + "\"");
        }
        // A value that looks like an option is a forgotten value ("--home --script x"), except
        // the "-" that names standard input.
        if (i + 1 >= args.size() || args[i + 1].empty() ||
            (args[i + 1].starts_with("-") && args[i + 1] != "-")) {
            return failure(arg + " needs a value");
        }
        // The pre-increment consumes the value, so the loop's own increment then moves on to the
        // next option.
        const std::string& value = args[++i];
        bool repeated = false;
        if (arg == "--home") {
            repeated = arguments.home.has_value();
            arguments.home = value;
        } else if (arg == "--script") {
            repeated = arguments.script.has_value();
            arguments.script = value;
        } else {
            repeated = arguments.shots.has_value();
            arguments.shots = value;
        }
        // The value is stored before the repeat is checked, but failure() discards this result, so
        // "--home a --home b" fails and keeps neither path.
        if (repeated) return failure(arg + " is given twice");
    }
    // With no arguments at all, this is Action::Run with every option unset and both flags false.
    return arguments;
}

std::string RunnerArguments::usage() {
    // A single literal joined from adjacent pieces, each ending in its own newline, so the text
    // always ends in one.
    return "usage: varok [--home DIR] [--script FILE|-] [--shots DIR] [--window] [--dumps]\n"
           "Runs the application on the real clock against $VAROK_SERVER, else against the\n"
           "sample news server started on a free loopback port: in a window when a display is\n"
           "present, headless with a script (unless --window) or without a display.\n"
           "  --home DIR       keep documents, caches and settings under DIR\n"
           "  --script FILE    run the commands of FILE, one a line (-: standard input); the\n"
           "                   end of the script quits. Without a script the application runs\n"
           "                   until it ends or is interrupted.\n"
           "  --shots DIR      where `shot` writes its pictures and `dump` its dumps (default:\n"
           "                   the current folder)\n"
           "  --window         with --script: show the walk in a window as it runs\n"
           "  --dumps          print each dump too\n"
           "  -h, --help       show this text\n"
           "\n"
           "Script commands (texts in double quotes, with \\\" \\\\ \\n \\t \\b; points X,Y in\n"
           "screen points; seconds may have decimals; # starts a comment):\n"
           "  tap \"TEXT\"                tap the topmost visible view showing TEXT (exactly,\n"
           "                            else as part of its text)\n"
           "  tap X,Y                   tap a point\n"
           "  swipe X,Y X,Y [SECONDS]   one finger from a point to a point (0.3 s)\n"
           "  type \"TEXT\"               type into the focused field (\\n return, \\b delete)\n"
           "  wait SECONDS              let the application run\n"
           "  wait \"TEXT\" [SECONDS]     until TEXT is on screen and still; fails after SECONDS\n"
           "                            (10)\n"
           "  dump                      save the view dump of the screen beside the latest\n"
           "                            shot, as NAME.txt (else dump-N.txt)\n"
           "  shot NAME                 once animations have ended and pages have drawn (30 s\n"
           "                            at most), save the screen as NAME.png in the shots folder\n"
           "  push {JSON}               deliver a push payload (the rest of the line)\n"
           "  background, foreground    leave the application and come back\n"
           "  quit                      end the application\n"
           "A bad line or a failed command is reported as FILE:LINE and ends the application with\n"
           "status 1.\n";
}

}  // namespace runner
