/*
 * Runs net::HttpRequest against a local NewsServer whose faults can be switched on for each path,
 * and records each request's callbacks in a RequestOutcome. The fixture starts the server before
 * each test and shares one HttpClient, which holds the connections and session cookies. The tests
 * drive everything by turning the environment's run loop until idle. They cover how an answer of
 * any status differs from a failure, reuse of a cached copy and fallback to it, retries after a
 * timeout, cancellation at different moments, connection sharing across clients and loops, and
 * which cookies are sent.
 */
#include "tests/support/RequestOutcome.hpp"
#include "platform/net/HttpRequest.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/newsserver/NewsServer.hpp"
#include "platform/core/Json.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace http_request_test {

using namespace std::chrono_literals;

using Outcome = testsupport::RequestOutcome;

class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // Hooks the caller's Outcome to the request before handing it back, so a test can set up and
    // start the request itself and still count its callbacks.
    net::HttpRequestPtr request(const std::string& path, Outcome& outcome) {
        auto r = net::HttpRequest::create(server.baseUrl() + path);
        outcome.recordFrom(*r);
        return r;
    }

    // The outcome is hooked up before the start, and the loop is turned until idle, so the
    // returned Outcome holds the callbacks that ran during those turns.
    Outcome run(const net::HttpRequestPtr& r) {
        Outcome outcome;
        outcome.recordFrom(*r);
        r->startAsynchronous(client);
        loop->runUntilIdle();
        return outcome;
    }

    // A null cache leaves the request with no response cache. The last part of
    // ActionsNeverTouchACache relies on this to show that a plain read has no copy to fall back
    // on.
    Outcome get(const std::string& path, std::shared_ptr<net::ResponseCache> cache = nullptr) {
        auto r = net::HttpRequest::create(server.baseUrl() + path);
        r->setResponseCache(std::move(cache));
        return run(r);
    }

    testsupport::TestEnvironment env;
    // Destroyed in reverse order: the client closes its connections before the server stops.
    NewsServer server;
    net::HttpClient client;
    // Held as a pointer so a test can point it at a newly installed main loop, and run() then
    // turns that loop.
    core::RunLoop* loop = &env.loop();
    testsupport::TemporaryFolder cacheFolder;
};

// Statuses 200, 404 and 500 each count as a completion. A body cut short, a dropped connection, a
// refused port and a non-HTTP scheme each count as a failure.
TEST_F(HttpRequestTest, AnswersOfAnyStatusAreCompletionsAndNoAnswerIsAFailure) {
    Outcome ok = get("/api/list?catid=3&type=0");
    ASSERT_EQ(ok.completions, 1);
    EXPECT_EQ(ok.response->status, 200);
    EXPECT_FALSE(ok.response->fromCache);
    auto page = core::Json::parse(ok.response->body);
    ASSERT_TRUE(page && page->asDictionary());
    EXPECT_EQ((*page)["propId"].toInteger(), 3);

    Outcome missing = get("/no/such/address");
    EXPECT_EQ(missing.completions, 1);
    EXPECT_EQ(missing.response->status, 404);

    server.setFault("/api/data", NewsServer::Fault::ServerError);
    Outcome error = get("/api/data");
    EXPECT_EQ(error.completions, 1);
    EXPECT_EQ(error.response->status, 500);

    server.setFault("/api/news", NewsServer::Fault::CutShort);
    Outcome cut = get("/api/news");
    EXPECT_EQ(cut.failures, 1);
    EXPECT_EQ(cut.error->kind, net::HttpError::Kind::Connection);

    server.setFault("/api/ad", NewsServer::Fault::DropConnection);
    Outcome dropped = get("/api/ad");
    EXPECT_EQ(dropped.failures, 1);
    EXPECT_EQ(dropped.error->kind, net::HttpError::Kind::Connection);

    int port = server.port();
    server.stop();
    // The port is saved before stop, so this request targets the same address, which is now
    // closed.
    auto refused = net::HttpRequest::create("http://127.0.0.1:" + std::to_string(port) + "/");
    Outcome down = run(refused);
    EXPECT_EQ(down.failures, 1);
    EXPECT_EQ(down.completions, 0);

    Outcome invalid = run(net::HttpRequest::create("ftp://127.0.0.1/file"));
    EXPECT_EQ(invalid.failures, 1);
    EXPECT_EQ(invalid.error->kind, net::HttpError::Kind::InvalidUrl);
}

TEST_F(HttpRequestTest, AnUnchangedAnswerIsTakenFromTheCacheAfterA304) {
    auto cache = std::make_shared<net::ResponseCache>(cacheFolder.path());
    Outcome first = get("/api/list?catid=3&type=0", cache);
    ASSERT_EQ(first.completions, 1);
    EXPECT_FALSE(first.response->fromCache);

    // With a stored copy, the second get asks the server conditionally. On an unchanged answer it
    // hands back the stored body with status 200 and fromCache set.
    Outcome second = get("/api/list?catid=3&type=0", cache);
    ASSERT_EQ(second.completions, 1);
    EXPECT_TRUE(second.response->fromCache);
    EXPECT_EQ(second.response->status, 200);
    EXPECT_EQ(second.response->body, first.response->body);
    // The server was asked, conditionally.
    EXPECT_EQ(server.requestCount("/api/list"), 2u);
}

TEST_F(HttpRequestTest, AStartedRequestReadsItsCopyAndGoesOutOnTheLoopsTurn) {
    auto cache = std::make_shared<net::ResponseCache>(cacheFolder.path());
    ASSERT_EQ(get("/api/list?catid=3&type=0", cache).completions, 1);

    // Starting touches neither the stored copy nor the network: the copy removed before the
    // loop turns is not asked about, and the full answer comes back.
    Outcome fresh;
    // request() hooks up the outcome first, so the callbacks are counted even though the test
    // starts the request itself.
    auto request = this->request("/api/list?catid=3&type=0", fresh);
    request->setResponseCache(cache);
    request->startAsynchronous(client);
    // Right after the start, the server has still seen only one request: startAsynchronous just
    // queues work for the loop.
    EXPECT_EQ(server.requestCount("/api/list"), 1u);
    // The copy is gone before the loop turns, so the request is sent without a condition and the
    // full answer comes back, not marked fromCache.
    cache->removeAll();
    loop->runUntilIdle();
    ASSERT_EQ(fresh.completions, 1);
    EXPECT_FALSE(fresh.response->fromCache);
    EXPECT_EQ(server.requestCount("/api/list"), 2u);

    // Cancelled in the turn it was started, a request never reaches the server.
    Outcome never;
    auto cancelled = this->request("/api/list?catid=3&type=0", never);
    cancelled->setResponseCache(cache);
    cancelled->startAsynchronous(client);
    // Cancelled before the loop turns, the request produces no callback and no server request, and
    // leaves no transfer active.
    cancelled->cancel();
    loop->runUntilIdle();
    EXPECT_EQ(never.completions + never.failures, 0);
    EXPECT_EQ(server.requestCount("/api/list"), 2u);
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpRequestTest, AFailedLoadFallsBackToTheCopyOnlyUnderThatPolicy) {
    auto cache = std::make_shared<net::ResponseCache>(cacheFolder.path());
    Outcome first = get("/api/data?lang=zh", cache);
    ASSERT_EQ(first.completions, 1);

    // For both kinds of failure, the default policy hands back the stored body marked fromCache,
    // while kAskServerIfModified reports the failure instead.
    for (auto fault : {NewsServer::Fault::DropConnection, NewsServer::Fault::CutShort}) {
        server.setFault("/api/data", fault);
        Outcome fallback = get("/api/data?lang=zh", cache);
        ASSERT_EQ(fallback.completions, 1);
        EXPECT_TRUE(fallback.response->fromCache);
        EXPECT_EQ(fallback.response->body, first.response->body);

        auto strict = net::HttpRequest::create(server.baseUrl() + "/api/data?lang=zh");
        strict->setResponseCache(cache);
        strict->setCachePolicy(net::kAskServerIfModified);
        EXPECT_EQ(run(strict).failures, 1);
    }
    // A server error is an answer: it neither falls back nor replaces the copy.
    server.setFault("/api/data", NewsServer::Fault::ServerError);
    EXPECT_EQ(get("/api/data?lang=zh", cache).response->status, 500);
    server.clearFaults();
    EXPECT_EQ(get("/api/data?lang=zh", cache).response->body, first.response->body);
}

TEST_F(HttpRequestTest, ATimeOutIsRetriedTheSetNumberOfTimes) {
    server.setFault("/api/industries", NewsServer::Fault::Delay, 2s);
    auto r = net::HttpRequest::create(server.baseUrl() + "/api/industries");
    // Each attempt waits 100ms against a 2s delay, so every attempt times out. Two retries make
    // three attempts, reported on both the error and the request.
    r->setTimeout(100ms);
    r->setRetriesOnTimeout(2);
    Outcome outcome = run(r);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.completions, 0);
    EXPECT_EQ(outcome.error->kind, net::HttpError::Kind::TimedOut);
    EXPECT_EQ(outcome.error->attempts, 3);
    EXPECT_EQ(r->attempts(), 3);

    // Other failures are not retried.
    server.setFault("/api/ad", NewsServer::Fault::CutShort);
    auto cut = net::HttpRequest::create(server.baseUrl() + "/api/ad");
    cut->setRetriesOnTimeout(5);
    // A body cut short is not a timeout, so even with five retries allowed there is one attempt,
    // and the server sees one request.
    EXPECT_EQ(run(cut).error->attempts, 1);
    EXPECT_EQ(server.requestCount("/api/ad"), 1u);
}

TEST_F(HttpRequestTest, ACancelledRequestNeverCallsBack) {
    // Cancelled while the server is still thinking.
    server.setFault("/api/news", NewsServer::Fault::Delay, 200ms);
    Outcome early;
    auto slow = request("/api/news", early);
    slow->startAsynchronous(client);
    slow->cancel();
    loop->runUntilIdle();
    EXPECT_EQ(early.completions + early.failures, 0);
    EXPECT_EQ(client.activeCount(), 0u);

    // Cancelled after the answer was queued on the loop but before the loop ran it: drive only
    // the network side of the loop until the transfer has finished.
    Outcome late;
    auto quick = request("/api/data", late);
    quick->startAsynchronous(client);
    // Waiting on waitSource drives only the network side of the loop. When activeCount reaches 0,
    // the answer is queued but not yet delivered. The 10s deadline ends the wait if the transfer
    // never finishes.
    ASSERT_NE(loop->waitSource(), nullptr);
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (client.activeCount() != 0 && std::chrono::steady_clock::now() < deadline) {
        loop->waitSource()->wait(10ms);
    }
    ASSERT_EQ(client.activeCount(), 0u);
    // Cancelling now stops the queued answer from calling back when the loop turns.
    quick->cancel();
    loop->runUntilIdle();
    EXPECT_EQ(late.completions + late.failures, 0);
    EXPECT_TRUE(quick->isCancelled());
}

TEST_F(HttpRequestTest, RequestsReuseTheFirstRequestsConnection) {
    for (const char* path : {"/api/list?catid=3&type=0", "/api/data", "/api/news?catid=1&id=2"}) {
        EXPECT_EQ(get(path).completions, 1);
    }
    // The three requests, made one after another through one client, all went over a single server
    // connection.
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(HttpRequestTest, CookiesGoOnlyToTheirHostAndAnswersHandThemBack) {
    auto ours = std::make_shared<net::HttpCookie>("token", "t1", "127.0.0.1");
    auto foreign = std::make_shared<net::HttpCookie>("other", "o1", "upload.test");

    auto login = net::HttpRequest::create(server.baseUrl() + "/api/user/login");
    login->setMethod("POST");
    login->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    login->setPostBody(
        "data=%7B%22userName%22%3A%2213899912345%22%2C%22password%22%3A%22secret1%22%7D");
    login->setRequestCookies({ours, foreign});
    Outcome signedIn = run(login);
    ASSERT_EQ(signedIn.completions, 1);
    EXPECT_EQ(server.lastRequest("/api/user/login")->cookieHeader, "token=t1");
    // The login answer sets two cookies: the first is session-only, and the second has a lifetime.
    ASSERT_EQ(signedIn.response->cookies.size(), 2u);
    EXPECT_EQ(signedIn.response->cookies[0]->name(), "session");
    EXPECT_TRUE(signedIn.response->cookies[0]->isSessionOnly());
    EXPECT_FALSE(signedIn.response->cookies[1]->isSessionOnly());

    // The session store now sends them back, until it is cleared.
    const std::string session = "session=" + signedIn.response->cookies[0]->value();
    const std::string remember = "remember=" + signedIn.response->cookies[1]->value();
    get("/api/data");
    EXPECT_EQ(server.lastRequest("/api/data")->cookieHeader, session + "; " + remember);
    // removeSessionOnly drops "session" and keeps "remember". clearSessionCookies below drops
    // both, leaving an empty Cookie header.
    client.sessionCookies().removeSessionOnly();
    get("/api/data");
    EXPECT_EQ(server.lastRequest("/api/data")->cookieHeader, remember);
    client.clearSessionCookies();
    get("/api/data");
    EXPECT_EQ(server.lastRequest("/api/data")->cookieHeader, "");
}

TEST_F(HttpRequestTest, ActionsNeverTouchACache) {
    auto cache = std::make_shared<net::ResponseCache>(cacheFolder.path());
    // An action request with a cache writes nothing to the folder, which is either empty or never
    // created. When its connection drops, it fails instead of using a copy.
    auto follow = [&] {
        auto r = net::HttpRequest::create(server.baseUrl() + "/api/follow?id=5&lang=ug");
        r->setAction(true);
        r->setResponseCache(cache);
        return r;
    };
    ASSERT_EQ(run(follow()).completions, 1);
    EXPECT_TRUE(std::filesystem::is_empty(cacheFolder.path()) ||
                !std::filesystem::exists(cacheFolder.path()));
    server.setFault("/api/follow", NewsServer::Fault::DropConnection);
    EXPECT_EQ(run(follow()).failures, 1);

    // A plain read with no cache of its own is never answered from one.
    ASSERT_EQ(get("/api/data").completions, 1);
    server.setFault("/api/data", NewsServer::Fault::DropConnection);
    EXPECT_EQ(get("/api/data").failures, 1);
}

}  // namespace http_request_test

namespace http_request_test {

TEST_F(HttpRequestTest, ClientsShareTheirLoopsConnectionsAndFollowTheLoopTheyAreGiven) {
    // A second client on the same loop drives the same sockets, so it reuses the connection too.
    net::HttpClient other;
    // The fixture client makes the first connection. A second client on the same loop then reuses
    // it, so the server still counts one.
    EXPECT_EQ(get("/api/data").completions, 1);
    Outcome viaOther;
    request("/api/data", viaOther)->startAsynchronous(other);
    loop->runUntilIdle();
    EXPECT_EQ(viaOther.completions, 1);
    EXPECT_EQ(server.connectionCount(), 1u);

    // While the client has a transfer running for one loop, another loop is turned away.
    server.setFault("/api/news", NewsServer::Fault::Delay, 200ms);
    Outcome slow;
    auto pending = request("/api/news", slow);
    pending->startAsynchronous(client);
    core::RunLoop second(std::make_shared<core::VirtualClock>());
    Outcome turnedAway;
    // While the client has a transfer running on the main loop, starting it on the second loop
    // fails with Kind::Other. The pending request still completes when the main loop turns.
    request("/api/data", turnedAway)->startAsynchronous(client, second);
    second.runUntilIdle();
    ASSERT_EQ(turnedAway.failures, 1);
    EXPECT_EQ(turnedAway.error->kind, net::HttpError::Kind::Other);
    loop->runUntilIdle();
    EXPECT_EQ(slow.completions, 1);

    // Once the first loop is idle the client moves to the second one.
    Outcome moved;
    // With the main loop idle, the same client now accepts the second loop and completes there.
    request("/api/data", moved)->startAsynchronous(client, second);
    second.runUntilIdle();
    EXPECT_EQ(moved.completions, 1);

    // And to a fresh main loop after the old one is gone.
    loop = &core::RunLoop::installVirtualMainForTesting();
    EXPECT_EQ(get("/api/data").completions, 1);
}

}  // namespace http_request_test
