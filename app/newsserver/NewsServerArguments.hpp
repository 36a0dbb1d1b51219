#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/newsserver/NewsServer.hpp"

// What the command line of varok-news-server asks for: `[--fault PATH=KIND]... [port] [fixture
// folder]`, or `--help`.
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
    // The faults asked for, in order: each path misbehaves as named (NewsServer::faultNamed);
    // "delay:MS" waits that many milliseconds before answering.
    struct FaultRule {
        std::string path;
        NewsServer::Fault fault = NewsServer::Fault::None;
        std::chrono::milliseconds delay{0};
    };
    std::vector<FaultRule> faults = {};
    // Why the arguments were refused, for Fail.
    std::string error = {};

    // args without the program name. The port must be all digits and at most 65535: anything
    // else is refused rather than read as some other port.
    static NewsServerArguments parse(const std::vector<std::string>& args);
    // The usage text, ending in a newline.
    static std::string usage();
};
