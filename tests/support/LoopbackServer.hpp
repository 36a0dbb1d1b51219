#pragma once

#include <httplib.h>

#include <string>
#include <thread>
#include <utility>

namespace testsupport {

// An httplib server of the test's own on a loopback address of its choosing: routes go on
// http() before start(), which binds a free port and serves on a thread until stop() or the end.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string host = "127.0.0.1") : host_(std::move(host)) {}
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& http() { return http_; }

    bool start() {
        port_ = http_.bind_to_any_port(host_);
        if (port_ <= 0) return false;
        // The socket listens already: requests wait in its queue until the thread accepts them.
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        return true;
    }
    void stop() {
        if (!thread_.joinable()) return;
        http_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://" + host_ + ":" + std::to_string(port_) + path;
    }

private:
    std::string host_;
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace testsupport
