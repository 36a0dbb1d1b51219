#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What the command line of varok-news-server asks for: `[port] [fixture folder]`, or `--help`.
struct NewsServerArguments {
    enum class Action {
        Serve,      // start the server with port and fixtures
        ShowUsage,  // print usage() and stop without error
        Fail,       // print error and usage(), and stop with an error
    };

    static constexpr int kDefaultPort = 8090;

    Action action = Action::Serve;
    // 0 lets the system pick a free port; the server prints the one it got.
    int port = kDefaultPort;
    std::filesystem::path fixtures = {};
    // Why the arguments were refused, for Fail.
    std::string error = {};

    // args without the program name. The port must be all digits and at most 65535: anything
    // else is refused rather than read as some other port.
    static NewsServerArguments parse(const std::vector<std::string>& args);
    // The usage text, ending in a newline.
    static std::string usage();
};
