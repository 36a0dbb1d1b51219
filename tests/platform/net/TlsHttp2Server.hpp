#pragma once

// An HTTP/2 server over TLS on 127.0.0.1, for what only HTTP/2 does: several answers at once on one
// connection. libcurl asks for HTTP/2 only over TLS, by ALPN, so the server makes a certificate of
// its own for 127.0.0.1, which a client trusts through HttpClient::trustOnlyForTesting.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace http2test {

class TlsHttp2Server {
public:
    // What the server answers for a path: a head ("200") at once, then `pieces` pieces of the body
    // (kPiece each), one every `pace`, then its end; or, when `ends` is false, nothing after the
    // pieces until the client or the server gives up.
    struct Answer {
        int pieces = 0;
        std::chrono::milliseconds pace{0};
        bool ends = true;
    };
    static constexpr std::string_view kPiece = "................";

    TlsHttp2Server();
    // stop()
    ~TlsHttp2Server();
    TlsHttp2Server(const TlsHttp2Server&) = delete;
    TlsHttp2Server& operator=(const TlsHttp2Server&) = delete;

    // Before start(). Any other path gets a 404.
    void answer(std::string path, Answer answer);
    // Before start(). Called on a thread of the server's as the head of an answer goes out.
    void setOnHead(std::function<void(const std::string& path)> onHead);

    // Makes the certificate and listens on a free port; false if either fails.
    bool start();
    // Closes every connection, whatever its streams wait for, and returns once they are closed.
    void stop();

    std::string url(const std::string& path) const;
    // The server's certificate (PEM), the only one a client need trust to reach it.
    const std::string& certificate() const;
    // Connections that agreed on HTTP/2 so far.
    int connections() const;
    // The most streams that were open at once on one connection.
    int mostStreamsAtOnce() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http2test
