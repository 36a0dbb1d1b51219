// The client against servers that misbehave on purpose: answers that never end or inflate without
// bound, cookies planted through a redirect, and 200 answers that are not what they claim.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/ResponseCache.hpp"
#include "tests/platform/net/TlsHttp2Server.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RequestOutcome.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace hostile_server_test {

using namespace std::chrono_literals;

constexpr std::size_t kMiB = std::size_t{1} << 20;

using testsupport::LoopbackServer;

// Answers each connection with whatever answer() gives for its request head, byte for byte, then
// closes it: the way to send a body that only the closing connection ends. An empty answer
// closes without a word. With serve(), the answer goes out as the function sends it, at its own
// pace: the way to send headers a byte at a time, or a few bytes and then nothing for a while.
class RawServer {
public:
    using Answer = std::function<std::string(const std::string& head)>;
    // send() is false once the client has gone.
    using Send = std::function<bool(std::string_view bytes)>;
    using Serve = std::function<void(const std::string& head, const Send& send)>;

    ~RawServer() { stop(); }

    bool start(Answer answer) {
        return serve([answer = std::move(answer)](const std::string& head, const Send& send) {
            send(answer(head));
        });
    }

    bool serve(Serve serve) {
        serve_ = std::move(serve);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return false;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { acceptConnections(); });
        return true;
    }
    void stop() {
        if (!thread_.joinable()) return;
        // Wakes the accept() the thread is blocked in.
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void acceptConnections() {
        for (;;) {
            int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                head.append(buffer, static_cast<std::size_t>(n));
            }
            serve_(head, [connection](std::string_view reply) {
                for (std::size_t sent = 0; sent < reply.size();) {
                    ssize_t n =
                        ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) return false;
                    sent += static_cast<std::size_t>(n);
                }
                return true;
            });
            ::shutdown(connection, SHUT_WR);
            ::close(connection);
        }
    }

    Serve serve_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A gzip stream of `size` zero bytes, compressed as it is asked for: a thousandfold bomb that the
// server never holds whole.
class GzipZeros {
public:
    explicit GzipZeros(std::size_t size) : left_(size) {
        deflateInit2(&stream_, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    }
    ~GzipZeros() { deflateEnd(&stream_); }

    bool finished() const { return finished_; }

    // The next piece of the stream, empty while the compressor gathers input.
    std::string next() {
        static const std::vector<unsigned char> zeros(kMiB, 0);
        if (finished_) return {};
        std::size_t take = std::min(left_, zeros.size());
        left_ -= take;
        stream_.next_in = const_cast<unsigned char*>(zeros.data());
        stream_.avail_in = static_cast<uInt>(take);
        std::string out;
        unsigned char buffer[16384];
        int flush = left_ == 0 ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream_.next_out = buffer;
            stream_.avail_out = sizeof buffer;
            status = deflate(&stream_, flush);
            out.append(reinterpret_cast<char*>(buffer), sizeof buffer - stream_.avail_out);
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        finished_ = status == Z_STREAM_END;
        return out;
    }

private:
    z_stream stream_{};
    std::size_t left_;
    bool finished_ = false;
};

// Serves a gzip stream of size zero bytes, chunked, as a type that the server itself would not
// compress again.
void serveGzipZeros(httplib::Response& res, std::size_t size) {
    auto zeros = std::make_shared<GzipZeros>(size);
    res.set_header("Content-Encoding", "gzip");
    res.set_chunked_content_provider(
        "application/octet-stream", [zeros](std::size_t, httplib::DataSink& sink) {
            std::string piece = zeros->next();
            if (!piece.empty() && !sink.write(piece.data(), piece.size())) return false;
            if (zeros->finished()) sink.done();
            return true;
        });
}

using Outcome = testsupport::RequestOutcome;

class HostileServerTest : public ::testing::Test {
protected:
    Outcome run(const net::HttpRequestPtr& r) {
        Outcome outcome;
        outcome.recordFrom(*r);
        r->startAsynchronous(client);
        loop->runUntilIdle();
        return outcome;
    }

    testsupport::TestEnvironment env;
    // The client goes before the servers: it closes its connections first.
    LoopbackServer server;
    // 127.0.0.2 is loopback too, and another host to the cookies.
    LoopbackServer otherHost{"127.0.0.2"};
    net::HttpClient client;
    core::RunLoop* loop = &env.loop();
    testsupport::TemporaryFolder cacheFolder;
};

TEST_F(HostileServerTest, EachKindOfRequestKeepsItsDecodedBodyWithinItsLimit) {
    EXPECT_EQ(net::HttpRequest::defaultMaxBodySize(net::BodyKind::Json), 4 * kMiB);
    EXPECT_EQ(net::HttpRequest::defaultMaxBodySize(net::BodyKind::Page), 8 * kMiB);
    EXPECT_EQ(net::HttpRequest::defaultMaxBodySize(net::BodyKind::Image), 16 * kMiB);
    EXPECT_EQ(net::HttpRequest("http://127.0.0.1/").bodyKind(), net::BodyKind::Page);

    server.http().Get(R"(/zeros/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        serveGzipZeros(res, std::stoull(req.matches[1]));
    });
    ASSERT_TRUE(server.start());
    for (net::BodyKind kind : {net::BodyKind::Json, net::BodyKind::Page, net::BodyKind::Image}) {
        const std::size_t limit = net::HttpRequest::defaultMaxBodySize(kind);
        SCOPED_TRACE(limit);
        auto fits = net::HttpRequest::create(server.url("/zeros/" + std::to_string(limit)));
        fits->setBodyKind(kind);
        Outcome whole = run(fits);
        ASSERT_EQ(whole.completions, 1);
        EXPECT_EQ(whole.response->body.size(), limit);

        auto over = net::HttpRequest::create(server.url("/zeros/" + std::to_string(limit + 1)));
        over->setBodyKind(kind);
        Outcome refused = run(over);
        ASSERT_EQ(refused.failures, 1);
        EXPECT_EQ(refused.error->kind, net::HttpError::Kind::TooLarge);
        EXPECT_LE(refused.error->bodyBytes, limit);
    }
}

TEST_F(HostileServerTest, AGzipBombFailsAtTheLimitWithoutBeingInflated) {
    // About 1 MB on the wire, 1 GiB inflated.
    server.http().Get("/bomb", [](const httplib::Request&, httplib::Response& res) {
        serveGzipZeros(res, std::size_t{1} << 30);
    });
    ASSERT_TRUE(server.start());
    auto cache = std::make_shared<net::ResponseCache>(cacheFolder.path());
    auto bomb = net::HttpRequest::create(server.url("/bomb"));
    bomb->setBodyKind(net::BodyKind::Json);
    bomb->setResponseCache(cache);
    bomb->setCachePolicy(net::kAskServerIfModified);
    Outcome outcome = run(bomb);
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error->kind, net::HttpError::Kind::TooLarge);
    EXPECT_GT(outcome.error->bodyBytes, 0u);
    EXPECT_LE(outcome.error->bodyBytes, 4 * kMiB);
    EXPECT_FALSE(cache->lookup(net::ResponseCache::keyFor("GET", server.url("/bomb"), "")));
}

TEST_F(HostileServerTest, APlainBodyPastTheLimitFailsAndIsNeverStored) {
    // 200 MB announced and produced piece by piece, for as long as the client reads.
    server.http().Get("/announced", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(200'000'000, "application/octet-stream",
                                 [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                     std::string piece(std::min<std::size_t>(length, 65536), 'x');
                                     return sink.write(piece.data(), piece.size());
                                 });
    });
    // No length at all: only the bytes themselves can tell.
    server.http().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [](std::size_t, httplib::DataSink& sink) {
                                             std::string piece(65536, 'x');
                                             return sink.write(piece.data(), piece.size());
                                         });
    });
    ASSERT_TRUE(server.start());
    auto cache = std::make_shared<net::ResponseCache>(cacheFolder.path());

    auto announced = net::HttpRequest::create(server.url("/announced"));
    announced->setResponseCache(cache);
    announced->setCachePolicy(net::kAskServerIfModified);
    Outcome early = run(announced);
    ASSERT_EQ(early.failures, 1);
    EXPECT_EQ(early.error->kind, net::HttpError::Kind::TooLarge);
    EXPECT_EQ(early.error->bodyBytes, 0u) << "refused on its Content-Length, before any byte";

    auto endless = net::HttpRequest::create(server.url("/endless"));
    endless->setMaxBodySize(kMiB);
    endless->setResponseCache(cache);
    endless->setCachePolicy(net::kAskServerIfModified);
    Outcome late = run(endless);
    ASSERT_EQ(late.failures, 1);
    EXPECT_EQ(late.error->kind, net::HttpError::Kind::TooLarge);
    EXPECT_LE(late.error->bodyBytes, kMiB);

    EXPECT_TRUE(std::filesystem::is_empty(cacheFolder.path()));
}

// What the silent handlers wait on until the test releases them. The handlers hold it too: one
// released may wake, and look at it, only after the test that released it has ended.
class SilenceGate {
public:
    explicit SilenceGate(std::chrono::steady_clock::duration longest) : longest_(longest) {}
    void wait() {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, longest_, [this] { return done_; });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_all();
    }

private:
    const std::chrono::steady_clock::duration longest_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
};

// Addresses that go silent, each for as long as silence() waits: an answer that waits before
// its first byte, one that stops after a few bytes of its body, and an upload never read.
void serveSilences(LoopbackServer& server, const std::function<void()>& silence) {
    server.http().Get("/silent-first", [silence](const httplib::Request&, httplib::Response& res) {
        silence();
        res.set_content("late", "text/plain");
    });
    server.http().Get("/silent-midway", [silence](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream",
            [silence, sent = 0](std::size_t, httplib::DataSink& sink) mutable {
                if (sent++ == 3) silence();
                return sink.write("....", 4);
            });
    });
    server.http().Post("/never-read", [silence](const httplib::Request&, httplib::Response& res,
                                                const httplib::ContentReader&) {
        silence();
        res.set_content("late", "text/plain");
    });
}

constexpr auto kTimeOut = 1s;
constexpr auto kStep = 100ms;
constexpr int kSteps = 30;  // three time-outs in all
// Read at this pace, the body takes kSteps steps to go, however the sockets buffer it: the
// buffers hold a small part of it, so the client never waits long once all of it is sent.
constexpr std::size_t kUpload = 24 * kMiB;
constexpr std::size_t kReadPerStep = kUpload / kSteps;

// A request's time-out is the longest it may go with nothing received or sent: an answer
// trickled, or a body read slowly by the server, for several time-outs in all gets through as
// long as it keeps moving; a server that goes silent for longer fails, whatever it has sent.
TEST_F(HostileServerTest, TheTimeOutIsASilenceNotATotal) {
    // What the silent handlers wait for, so that the test need not wait out their silences.
    auto gate = std::make_shared<SilenceGate>(3 * kTimeOut);
    auto silence = [gate] { gate->wait(); };

    server.http().Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [sent = 0](std::size_t, httplib::DataSink& sink) mutable {
                                             std::this_thread::sleep_for(kStep);
                                             if (!sink.write("....", 4)) return false;
                                             if (++sent == kSteps) sink.done();
                                             return true;
                                         });
    });
    server.http().Post("/slow-reader", [](const httplib::Request&, httplib::Response& res,
                                          const httplib::ContentReader& read) {
        std::size_t received = 0, sinceStep = 0;
        read([&](const char*, std::size_t length) {
            received += length;
            sinceStep += length;
            if (sinceStep >= kReadPerStep) {
                sinceStep = 0;
                std::this_thread::sleep_for(kStep);
            }
            return true;
        });
        res.set_content(std::to_string(received), "text/plain");
    });
    serveSilences(server, silence);
    ASSERT_TRUE(server.start());
    // The answer's head a byte a step, over several time-outs, and then its body.
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(4 * kSteps) + "\r\n\r\n";
    ASSERT_GT(static_cast<int>(head.size()) * kStep, 3 * kTimeOut);
    RawServer trickledHead;
    ASSERT_TRUE(trickledHead.serve([&head](const std::string&, const RawServer::Send& send) {
        for (char c : head) {
            std::this_thread::sleep_for(kStep);
            if (!send(std::string_view(&c, 1))) return;
        }
        send(std::string(4 * kSteps, '.'));
    }));

    struct Case {
        const char* path;
        std::string url;
        std::size_t upload;  // bytes sent with a POST; a GET without
        bool answered;
    };
    const Case cases[] = {
        {"/trickle", server.url("/trickle"), 0, true},
        {"/slow-reader", server.url("/slow-reader"), kUpload, true},
        {"a trickled head", trickledHead.url("/"), 0, true},
        {"/silent-first", server.url("/silent-first"), 0, false},
        {"/silent-midway", server.url("/silent-midway"), 0, false},
        {"/never-read", server.url("/never-read"), kUpload, false},
    };
    // All at once: the whole takes as long as the slowest.
    std::vector<Outcome> outcomes(std::size(cases));
    std::vector<net::HttpRequestPtr> requests;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto r = net::HttpRequest::create(cases[i].url);
        r->setTimeout(kTimeOut);
        if (cases[i].upload) {
            r->setMethod("POST");
            r->addRequestHeader("Content-Type", "application/octet-stream");
            r->setPostBody(std::string(cases[i].upload, 'x'));
        }
        Outcome& outcome = outcomes[i];
        outcome.recordFrom(*r);
        r->startAsynchronous(client);
        requests.push_back(r);
    }
    const auto began = std::chrono::steady_clock::now();
    loop->runUntilIdle();
    const auto took = std::chrono::steady_clock::now() - began;
    gate->release();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Outcome& outcome = outcomes[i];
        SCOPED_TRACE(c.path);
        if (c.answered) {
            ASSERT_EQ(outcome.completions, 1) << outcome.error.value_or(net::HttpError{}).message;
            EXPECT_EQ(outcome.response->body,
                      c.upload ? std::to_string(c.upload) : std::string(4 * kSteps, '.'));
        } else {
            ASSERT_EQ(outcome.failures, 1);
            EXPECT_EQ(outcome.error->kind, net::HttpError::Kind::TimedOut);
        }
    }
    EXPECT_GT(took, 2 * kTimeOut) << "the moving transfers took several time-outs in all";
}

// Nothing but a total bounds a server that sends a few bytes now and then for good, in its body
// or in a head that never ends: the body limit is far off, and it is never silent for long.
TEST_F(HostileServerTest, AnEndlessTrickleEndsAtTheTotalTimeOut) {
    server.http().Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [](std::size_t, httplib::DataSink& sink) {
                                             std::this_thread::sleep_for(20ms);
                                             return sink.write("....", 4);
                                         });
    });
    ASSERT_TRUE(server.start());
    RawServer endlessHead;
    ASSERT_TRUE(endlessHead.serve([](const std::string&, const RawServer::Send& send) {
        if (!send("HTTP/1.1 200 OK\r\nX-Padding: ")) return;
        for (;;) {
            std::this_thread::sleep_for(20ms);
            if (!send(".")) return;
        }
    }));
    EXPECT_EQ(net::HttpClient::Transfer{}.totalTimeout, std::chrono::minutes(10));

    struct Case {
        const char* what;
        std::string url;
        bool bodyArrives;
    };
    const Case cases[] = {
        {"a body", server.url("/trickle"), true},
        {"a head", endlessHead.url("/"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net::HttpClient::Transfer transfer;
        transfer.url = c.url;
        // A silence far longer than the trickle's pauses, even on a busy machine.
        transfer.timeout = 1s;
        transfer.totalTimeout = 1500ms;
        std::optional<net::HttpClient::Result> result;
        client.start(std::move(transfer), *loop,
                     [&](net::HttpClient::Result delivered) { result = std::move(delivered); });
        loop->runUntilIdle();
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->answered);
        EXPECT_EQ(result->error.kind, net::HttpError::Kind::TimedOut);
        EXPECT_EQ(result->error.bodyBytes > 0, c.bodyArrives);
    }
}

// A server that goes silent, before its first byte or after a few, fails the request at its
// time-out, not when it speaks again, whichever loop the application sleeps in: the plain one,
// or GLib's main context once the window or the web engine runs (where the loop's sleep is
// libcurl's poll of GLib's descriptors). Nothing else is under way, so only the silence's own end
// can end the sleep in time.
class SilenceTest : public HostileServerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SilenceTest, ASilentServerFailsAtTheTimeOutNotWhenItSpeaksAgain) {
    if (GetParam()) loop->waitInGlibContext();
    // Far past the time-out, however busy the machine: what a wait without a bound would take.
    constexpr auto kSpeaksAgain = 20s;
    constexpr auto kSoonEnough = kSpeaksAgain / 2;
    auto gate = std::make_shared<SilenceGate>(kSpeaksAgain);
    auto silence = [gate] { gate->wait(); };
    serveSilences(server, silence);
    ASSERT_TRUE(server.start());
    RawServer partHead;
    ASSERT_TRUE(partHead.serve([silence](const std::string&, const RawServer::Send& send) {
        if (!send("HTTP/1.1 200 OK\r\nContent-Le")) return;
        silence();
        send("ngth: 4\r\n\r\nlate");
    }));

    struct Case {
        const char* what;
        std::string url;
        std::size_t upload;
    };
    const Case cases[] = {
        {"not a byte", server.url("/silent-first"), 0},
        {"a few bytes of the body", server.url("/silent-midway"), 0},
        {"part of the head", partHead.url("/"), 0},
        {"the upload not read", server.url("/never-read"), kUpload},
    };
    struct Ended {
        std::optional<net::HttpClient::Result> result;
        std::chrono::steady_clock::duration after{};
    };
    std::vector<Ended> ended(std::size(cases));
    const auto began = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        net::HttpClient::Transfer transfer;
        transfer.url = cases[i].url;
        if (cases[i].upload) {
            transfer.method = "POST";
            transfer.body = std::string(cases[i].upload, 'x');
        }
        transfer.timeout = kTimeOut;
        client.start(std::move(transfer), *loop, [&, i](net::HttpClient::Result result) {
            ended[i] = {std::move(result), std::chrono::steady_clock::now() - began};
        });
    }
    loop->runUntilIdle();
    gate->release();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(ended[i].result);
        EXPECT_FALSE(ended[i].result->answered);
        EXPECT_EQ(ended[i].result->error.kind, net::HttpError::Kind::TimedOut);
        EXPECT_GE(ended[i].after, kTimeOut);
        EXPECT_LT(ended[i].after, kSoonEnough);
    }
}

INSTANTIATE_TEST_SUITE_P(EitherLoop, SilenceTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InGlibsContext" : "OnItsOwn";
                         });

// Transfers under way at once never share a connection, HTTP/2's included: on a shared one, an
// answer that flows would keep a silent one's socket moving, and the silent one would fail only at
// its total time-out, minutes on. A transfer that follows another takes a connection again.
TEST_F(HostileServerTest, ASilenceIsItsOwnBesideAnAnswerThatFlowsFromTheSameServer) {
    using Result = net::HttpClient::Result;
    // Nine time-outs of pieces, a tenth of one apart.
    constexpr int kPieces = 90;
    std::optional<Result> flowing, stalled, next;
    bool stalledWhileFlowing = false;
    std::chrono::steady_clock::duration stalledLasted{};
    http2test::TlsHttp2Server h2;
    h2.answer("/flowing", {.pieces = kPieces, .pace = kStep});
    h2.answer("/stalled", {.ends = false});
    h2.answer("/next", {.pieces = 1});
    auto transferTo = [&](const std::string& path) {
        net::HttpClient::Transfer transfer;
        transfer.url = h2.url(path);
        transfer.timeout = kTimeOut;
        return transfer;
    };
    // The stalled answer is asked for once the flowing one's connection is up and answering, where
    // a client that multiplexes sends it as one more stream.
    h2.setOnHead([&](const std::string& path) {
        if (path != "/flowing") return;
        loop->post([&] {
            const auto began = std::chrono::steady_clock::now();
            client.start(transferTo("/stalled"), *loop, [&, began](Result result) {
                stalledLasted = std::chrono::steady_clock::now() - began;
                stalledWhileFlowing = !flowing;
                stalled = std::move(result);
            });
        });
    });
    ASSERT_TRUE(h2.start());
    client.trustOnlyForTesting(h2.certificate());

    client.start(transferTo("/flowing"), *loop,
                 [&](Result result) { flowing = std::move(result); });
    loop->runUntilIdle();
    ASSERT_TRUE(flowing && stalled);
    EXPECT_TRUE(flowing->answered) << flowing->error.message;
    EXPECT_EQ(flowing->response.body.size(), kPieces * http2test::TlsHttp2Server::kPiece.size());
    EXPECT_FALSE(stalled->answered);
    EXPECT_EQ(stalled->error.kind, net::HttpError::Kind::TimedOut);
    EXPECT_TRUE(stalledWhileFlowing) << "the stalled answer failed only once the other had ended";
    EXPECT_GE(stalledLasted, kTimeOut);
    EXPECT_EQ(h2.mostStreamsAtOnce(), 1);
    EXPECT_EQ(h2.connections(), 2) << "a connection for each of the two";

    client.start(transferTo("/next"), *loop, [&](Result result) { next = std::move(result); });
    loop->runUntilIdle();
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->answered) << next->error.message;
    EXPECT_EQ(h2.connections(), 2) << "the next transfer took a connection again";
}

// A certificate the client does not trust ends the transfer before the request goes out: the
// server never sees it and the caller gets a TLS failure, not the answer.
TEST_F(HostileServerTest, OnlyATrustedCertificateIsAnswered) {
    using Result = net::HttpClient::Result;
    http2test::TlsHttp2Server h2, other;
    h2.answer("/secret", {.pieces = 1});
    std::atomic<int> heads{0};
    h2.setOnHead([&](const std::string&) { ++heads; });
    ASSERT_TRUE(h2.start());
    ASSERT_TRUE(other.start());
    struct Case {
        const char* trusted;
        // The certificate the client trusts through the seam; none: the system's authorities.
        std::string certificate;
        bool answered;
    };
    const std::vector<Case> cases = {
        {"the system's authorities", "", false},
        {"another server's certificate", other.certificate(), false},
        {"the server's own", h2.certificate(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trusted);
        heads = 0;
        net::HttpClient tls;
        if (!c.certificate.empty()) tls.trustOnlyForTesting(c.certificate);
        net::HttpClient::Transfer transfer;
        transfer.url = h2.url("/secret");
        std::optional<Result> result;
        tls.start(std::move(transfer), *loop, [&](Result r) { result = std::move(r); });
        loop->runUntilIdle();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->answered, c.answered) << result->error.message;
        EXPECT_EQ(heads, c.answered ? 1 : 0);
        if (c.answered) {
            EXPECT_EQ(result->response.body, http2test::TlsHttp2Server::kPiece);
        } else {
            EXPECT_EQ(result->error.kind, net::HttpError::Kind::Tls) << result->error.message;
            EXPECT_TRUE(result->response.body.empty());
        }
    }
}

TEST_F(HostileServerTest, EachCookieBelongsToTheAnswerThatSetIt) {
    LoopbackServer& other = otherHost;
    std::mutex mutex;
    std::string cookiesSeenHere, cookiesSeenThere;
    other.http().Get("/landing", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "session=attacker; Path=/");
        res.set_content("landed", "text/plain");
    });
    other.http().Get("/check", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        cookiesSeenThere = req.get_header_value("Cookie");
        res.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(other.start());
    server.http().Get("/start", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Set-Cookie", "first=ours; Path=/");
        res.set_header("Location", other.url("/landing"));
    });
    server.http().Get("/check", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        cookiesSeenHere = req.get_header_value("Cookie");
        res.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(server.start());

    Outcome redirected = run(net::HttpRequest::create(server.url("/start")));
    ASSERT_EQ(redirected.completions, 1);
    EXPECT_EQ(redirected.response->body, "landed");
    ASSERT_EQ(redirected.response->cookies.size(), 2u);
    EXPECT_EQ(redirected.response->cookies[0]->name(), "first");
    EXPECT_EQ(redirected.response->cookies[0]->domain(), "127.0.0.1");
    EXPECT_EQ(redirected.response->cookies[1]->name(), "session");
    EXPECT_EQ(redirected.response->cookies[1]->domain(), "127.0.0.2");

    EXPECT_EQ(run(net::HttpRequest::create(server.url("/check"))).completions, 1);
    EXPECT_EQ(run(net::HttpRequest::create(other.url("/check"))).completions, 1);
    std::lock_guard lock(mutex);
    EXPECT_EQ(cookiesSeenHere, "first=ours");
    EXPECT_EQ(cookiesSeenThere, "session=attacker");
}

// A 200 answer that is empty, cut short, or (for JSON) not JSON is handed to the caller but never
// displaces the stored copy that is served when the server cannot be reached.
TEST_F(HostileServerTest, OnlyAWholeUsableAnswerReplacesTheStoredCopy) {
    auto withLength = [](std::string type, std::string body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    };
    const std::string good = R"({"code":99,"data":[1,2,3]})";
    std::mutex mutex;
    std::string reply;
    RawServer raw;
    ASSERT_TRUE(raw.start([&](const std::string&) {
        std::lock_guard lock(mutex);
        return reply;
    }));
    auto answerWith = [&](std::string bytes) {
        std::lock_guard lock(mutex);
        reply = std::move(bytes);
    };

    struct Case {
        const char* what;
        net::BodyKind kind;
        std::string answer;
        bool replaces;
    };
    const Case cases[] = {
        {"empty", net::BodyKind::Json, withLength("application/json", ""), false},
        {"not JSON", net::BodyKind::Json,
         withLength("text/html", "<html><body>Service unavailable</body></html>"), false},
        // No length: the closed connection is the only end there is.
        {"cut short", net::BodyKind::Json,
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" +
             good.substr(0, good.size() / 2),
         false},
        {"empty page", net::BodyKind::Page, withLength("text/html", ""), false},
        {"a new page", net::BodyKind::Page, withLength("text/html", "<p>new</p>"), true},
        {"new JSON", net::BodyKind::Json, withLength("application/json", R"({"code":99})"), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string address = raw.url("/api/list?n=" + std::to_string(n++));
        auto cache = std::make_shared<net::ResponseCache>(cacheFolder.path());
        auto read = [&] {
            auto r = net::HttpRequest::create(address);
            r->setBodyKind(c.kind);
            r->setResponseCache(cache);
            return run(r);
        };
        answerWith(withLength("application/json", good));
        ASSERT_EQ(read().completions, 1);

        answerWith(c.answer);
        Outcome bad = read();
        ASSERT_EQ(bad.completions, 1) << "an answer is still an answer";
        EXPECT_EQ(bad.response->status, 200);
        EXPECT_FALSE(bad.response->fromCache);

        answerWith("");  // offline: the connection closes unanswered
        Outcome offline = read();
        ASSERT_EQ(offline.completions, 1);
        EXPECT_TRUE(offline.response->fromCache);
        EXPECT_EQ(offline.response->body == good, !c.replaces);
    }
}

}  // namespace hostile_server_test
