#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// What the command line of varok asks for: `[--home DIR] [--script FILE|-] [--shots DIR]
// [--window] [--dumps]`, or `--help`.
struct RunnerArguments {
    enum class Action {
        Run,        // run the application
        ShowUsage,  // print usage() and stop without error
        Fail,       // print error and usage(), and stop with an error
    };

    Action action = Action::Run;
    // Where documents, caches and settings live; none: the environment's choice.
    std::optional<std::filesystem::path> home = std::nullopt;
    // The script to run; "-" is standard input. None: the application runs until it ends.
    std::optional<std::string> script = std::nullopt;
    // Where `shot` writes its pictures; none: the current folder.
    std::optional<std::filesystem::path> shots = std::nullopt;
    // Show a scripted walk in a desktop window as it runs (without a script the window shows
    // whenever a display is present).
    bool window = false;
    // Print each `dump` as well as writing it beside the pictures.
    bool dumps = false;
    // Why the arguments were refused, for Fail.
    std::string error = {};

    // args without the program name.
    static RunnerArguments parse(const std::vector<std::string>& args);
    // The usage text with the script's commands, ending in a newline.
    static std::string usage();
};

}  // namespace runner
