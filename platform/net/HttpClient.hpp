#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/net/CookieStore.hpp"
#include "platform/net/HttpResponse.hpp"
#include "platform/net/ResponseCache.hpp"

namespace net {

// The transport under every HttpRequest. Transfers run on the thread of the run loop they
// deliver to: each loop that has transfers gets one libcurl multi handle, shared by every client
// on that loop, so that connections, name look-ups and TLS sessions are reused across requests
// (a connection by one transfer at a time, HTTP/2's too); it is the loop's wait source, so the loop
// sleeps on the sockets and its own wake-ups together, and a finished transfer's result is queued
// on the same thread without any hand-over between threads. The loop counts a transfer as pending
// work until its result is queued, so tests on the virtual clock wait for it with runUntilIdle().
// TLS certificates and host names are always verified. A server cannot make the client hold more
// than a transfer's body limit, nor keep it silent past its time-out (whatever else it sends
// meanwhile), nor keep it past its total time-out however steadily it trickles; nothing thrown
// inside a call-back of libcurl leaves it.
class HttpClient {
public:
    struct Transfer {
        std::string url;
        std::string method = "GET";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The longest an attempt may go with nothing received or sent, connecting included: a
        // large form or answer that keeps moving is never cut off by it.
        core::Duration timeout = std::chrono::seconds(10);
        // The whole attempt, from connecting to the body's last byte, however steadily it
        // moves: neither the body limits nor the time-out above end a server's trickle of a
        // byte every few seconds. Generous, so that a photo form on a slow uplink still goes.
        core::Duration totalTimeout = std::chrono::minutes(10);
        int retriesOnTimeout = 0;
        // The body as decoded may not grow past it: the transfer fails with TooLarge instead.
        std::size_t maxBodySize = std::size_t{8} << 20;
        // Runs on the loop's turn, before the transfer is handed to libcurl, and may still
        // change the headers: work the starter need not wait for, such as reading a stored copy
        // to ask the server whether it changed.
        std::function<void(Transfer&)> prepare;
    };
    struct Result {
        bool answered = false;  // false: error says why
        HttpResponse response;  // without cookies; the request reads them from setCookies
        // Every "Set-Cookie" of every answer on the way, redirects included, each with the
        // address of the answer that carried it.
        std::vector<std::pair<std::string, std::string>> setCookies;
        // The final answer's body arrived as long as its Content-Length said (or it named none).
        bool bodyComplete = false;
        HttpError error;
        int attempts = 0;
    };
    using TransferId = std::uint64_t;
    using Delivery = std::function<void(Result)>;

    HttpClient();
    // Ends every transfer still running without delivering it.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient& shared();
    // Ends the shared client's transfers; the next shared() makes a new one.
    static void resetSharedForTesting();
    // The transfers this client starts from now on trust the certificates in pem (a test
    // server's own) and nothing else: none of the system's authorities, neither its file nor its
    // folder. Certificates and host names are verified all the same.
    void trustOnlyForTesting(std::string pem) { trustedForTesting_ = std::move(pem); }

    // The cookies received during this run (requests that use session cookies send and add to it).
    CookieStore& sessionCookies() { return sessionCookies_; }
    // The platform's "clear session cookies": forget every cookie received since start-up.
    void clearSessionCookies() { sessionCookies_.clear(); }

    // The time-out (the longest silence) of requests that set none: 10 seconds unless changed.
    core::Duration defaultTimeout() const { return defaultTimeout_; }
    void setDefaultTimeout(core::Duration timeout) { defaultTimeout_ = timeout; }

    // On loop's thread. Starts a transfer; deliver runs on loop with its result unless it is
    // cancelled first. Nothing goes out before the loop's next turn. The client follows the loop it
    // is given: once the loop it served is gone or has nothing of this client's running, it moves
    // to the new one. Meanwhile a second loop gets a failure instead.
    TransferId start(Transfer transfer, core::RunLoop& loop, Delivery deliver);
    // The transfer's result is not delivered; what was queued already is dropped by the caller.
    void cancel(TransferId id);

    // Transfers started and not yet delivered or cancelled.
    std::size_t activeCount() const;
    // Expires when the client is destroyed, so requests know not to reach it any more.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

private:
    class Engine;

    // Moves to loop's engine unless transfers still run for another live loop; false if it can't.
    bool followLoop(core::RunLoop& loop);

    CookieStore sessionCookies_;
    core::Duration defaultTimeout_ = std::chrono::seconds(10);
    std::string trustedForTesting_;
    std::shared_ptr<Engine> engine_;
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

}  // namespace net
