#pragma once

#include <filesystem>
#include <utility>

#include "app/newsserver/NewsServer.hpp"

// The sample news server as a test or a benchmark runs it, in its own process on a free loopback
// port: starting points the application's news-server address at it, and stopping (or going out
// of scope) first closes the shared HTTP client's connections, since the server's stop waits for
// the connections it holds open.
class InProcessNewsServer : public NewsServer {
public:
    explicit InProcessNewsServer(std::filesystem::path fixtures = defaultFixtureFolder())
        : NewsServer(std::move(fixtures)) {}
    ~InProcessNewsServer();

    // Starts on 127.0.0.1 and sets "NewsServerAddress" to this server. False when it cannot
    // listen.
    bool start();
    // Sets "NewsServerAddress" to this server again: after the settings were reset, or pointed at
    // another server for a while.
    void pointSettingsHere() const;
    // The shared client's connections close, then the server stops. Nothing happens when it is
    // not running.
    void stop();

private:
    bool running_ = false;
};
