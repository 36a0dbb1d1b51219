// The one way to ask the news server: what goes out, what counts as an answer, what as a failure,
// and who hears of either.

#include "frame/ServerRequest.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/Util.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpCookie.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/ToastView.hpp"

namespace server_request_test {

using namespace std::chrono_literals;

// Answers every request with the status its "status" parameter names, and a body that reads as a
// good answer: only the status tells it from one.
class StatusServer {
public:
    StatusServer() {
        server_.http().Get(".*", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.get_param_value("status"));
            res.set_content(R"({"code":0,"message":"ok","data":[]})",
                            "application/json; charset=utf-8");
        });
    }

    bool start() { return server_.start(); }
    void stop() { server_.stop(); }
    std::string url(int status) const {
        return server_.url("/api/follow?id=5&status=" + std::to_string(status));
    }

private:
    testsupport::LoopbackServer server_;
};

// A screen's stand-in: what it heard.
class Listener : public core::Object {
public:
    void answered(const net::HttpResponse& response) { answers.push_back(response.body); }
    std::vector<std::string> answers;
};

class ServerRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        Util::initUserLanguage("zh-Hans");
    }

    std::vector<std::string> windowToasts() const {
        std::vector<std::string> texts;
        for (const auto& subview : window->subviews()) {
            if (auto toast = std::dynamic_pointer_cast<ToastView>(subview)) {
                texts.push_back(toast->textLabel()->text());
            }
        }
        return texts;
    }

    testsupport::TestEnvironment env{{.window = ui::Rect(0, 0, 320, 480)}};
    InProcessNewsServer server;
    core::RunLoop* loop = &env.loop();
    std::shared_ptr<ui::Window> window = env.window();
};

// Only a 200 answer is an answer; anything else is the screen's failure, told the status when
// there was one, or the default response when the screen gave none. An error status is a failure
// whatever its body says, a client's error (4xx) as much as the server's.
TEST_F(ServerRequestTest, OnlyA200AnswerIsAnAnswer) {
    struct Case {
        const char* name;
        NewsServer::Fault fault;
        int answeredWith;  // the status a server of the test's own answers with; 0: the news server
        bool answered;
        std::optional<int> status;
    } cases[] = {
        {"answer", NewsServer::Fault::None, 0, true, std::nullopt},
        {"refusal is an answer", NewsServer::Fault::Refused, 0, true, std::nullopt},
        {"not JSON is the screen's to read", NewsServer::Fault::NotJson, 0, true, std::nullopt},
        {"server error", NewsServer::Fault::ServerError, 0, false, 500},
        {"no connection", NewsServer::Fault::DropConnection, 0, false, std::nullopt},
        {"cut short", NewsServer::Fault::CutShort, 0, false, std::nullopt},
        {"too slow", NewsServer::Fault::Delay, 0, false, std::nullopt},
        {"200 from elsewhere", NewsServer::Fault::None, 200, true, std::nullopt},
        {"bad request", NewsServer::Fault::None, 400, false, 400},
        {"forbidden", NewsServer::Fault::None, 403, false, 403},
        {"not found", NewsServer::Fault::None, 404, false, 404},
        {"gone", NewsServer::Fault::None, 410, false, 410},
        {"unavailable", NewsServer::Fault::None, 503, false, 503},
    };
    StatusServer statuses;
    ASSERT_TRUE(statuses.start());
    // Actions set no time-out of their own: the client's default is made short for the delayed
    // answer to come too late, and only for it, as a busy machine can take longer than that to
    // answer the others.
    const core::Duration usualTimeout = net::HttpClient::shared().defaultTimeout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFaults();
        server.setFault("/api/follow", c.fault, 2s);
        net::HttpClient::shared().setDefaultTimeout(
            c.fault == NewsServer::Fault::Delay ? 300ms : usualTimeout);
        for (bool overridden : {true, false}) {
            SCOPED_TRACE(overridden ? "the screen's failure" : "the default failure");
            ToastView::resetForTesting();
            for (const auto& toast : window->subviews()) toast->removeFromSuperview();
            auto listener = std::make_shared<Listener>();
            std::vector<std::optional<int>> failures;
            ServerRequest request(c.answeredWith ? statuses.url(c.answeredWith)
                                                 : ServerRequest::address("API_FOLLOW", {5}));
            request.action();
            if (overridden) {
                request.onFailure([&](std::optional<int> status) { failures.push_back(status); });
            }
            ASSERT_TRUE(request.send(listener.get(), &Listener::answered));
            loop->runUntilIdle();
            EXPECT_EQ(listener->answers.size(), c.answered ? 1u : 0u);
            if (overridden) {
                EXPECT_EQ(failures, c.answered ? std::vector<std::optional<int>>{}
                                               : std::vector<std::optional<int>>{c.status});
                EXPECT_TRUE(windowToasts().empty());
            } else {
                EXPECT_EQ(windowToasts(),
                          c.answered ? std::vector<std::string>{}
                                     : std::vector<std::string>{Util::get("content_canTload")});
            }
        }
    }
    // The client closes its connections to the test's server before it stops.
    net::HttpClient::resetSharedForTesting();
}

// An address that cannot be made fails at once, before anything is sent, and so does not leave a
// screen waiting for an answer that will never come.
TEST_F(ServerRequestTest, AnAddressThatCannotBeMadeFailsAtOnce) {
    int failures = 0;
    auto sent = ServerRequest(ServerRequest::address("API_FOLLOW", {"not a number"}))
                    .onFailure([&] { ++failures; })
                    .send(nullptr);
    EXPECT_FALSE(sent);
    EXPECT_EQ(failures, 1);
    sent = ServerRequest(std::nullopt).send(nullptr);
    EXPECT_FALSE(sent);
    EXPECT_EQ(windowToasts(), std::vector<std::string>{Util::get("content_canTload")});
    loop->runUntilIdle();
    EXPECT_EQ(server.requestCount("/api/follow"), 0u);
}

// A screen gone hears nothing: neither its answer nor its failure, nor the default response.
TEST_F(ServerRequestTest, AGoneOwnerHearsNothing) {
    for (NewsServer::Fault fault : {NewsServer::Fault::None, NewsServer::Fault::ServerError,
                                    NewsServer::Fault::DropConnection}) {
        SCOPED_TRACE(static_cast<int>(fault));
        server.setFault("/api/follow", fault);
        ToastView::resetForTesting();
        auto listener = std::make_shared<Listener>();
        int failures = 0;
        ServerRequest(ServerRequest::address("API_FOLLOW", {5}))
            .onFailure([&] { ++failures; })
            .send(listener.get(), &Listener::answered);
        listener.reset();
        loop->runUntilIdle();
        EXPECT_EQ(failures, 0);
        ServerRequest(ServerRequest::address("API_FOLLOW", {5}))
            .send(std::make_shared<Listener>().get(), &Listener::answered);
        loop->runUntilIdle();
        EXPECT_TRUE(windowToasts().empty());
    }
}

// The address is escaped once; the server sees only the cookies the request carries, the stored
// sign-in's in the request and, for a form, in its "Cookie" field.
TEST_F(ServerRequestTest, WhatGoesOut) {
    auto session = std::make_shared<net::HttpCookie>("session", "s1", "127.0.0.1");
    core::Settings::standard().set("cookies",
                                   core::Archive::encode(core::Value(core::ValueArray{session})));
    // A cookie from an earlier answer, of another user.
    auto stale = std::make_shared<net::HttpCookie>("session", "old", "127.0.0.1");
    net::HttpClient::shared().sessionCookies().add({stale}, 0);

    // Uyghur and Chinese up to the server's longest address once escaped.
    std::string text;
    for (int i = 0; i < 120; ++i) text += "ئۇيغۇر 中文|";
    ServerRequest(server.baseUrl() + "/api/follow?id=5&q=" + text).send(nullptr);
    loop->runUntilIdle();
    auto seen = server.lastRequest("/api/follow");
    ASSERT_TRUE(seen);
    EXPECT_EQ(*Util::decodeString(seen->query), "id=5&q=" + text);
    EXPECT_EQ(seen->cookieHeader, "");

    ServerRequest(server.baseUrl() + "/api/news/like?id=1")
        .action()
        .signedIn()
        .form({{"data", "{}"}})
        .send(nullptr);
    loop->runUntilIdle();
    seen = server.lastRequest("/api/news/like");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, "POST");
    EXPECT_EQ(seen->cookieHeader, "session=s1");
    EXPECT_EQ(NewsServer::formFields(seen->body), (std::vector<std::pair<std::string, std::string>>{
                                                      {"data", "{}"}, {"Cookie", "session=s1"}}));
}

}  // namespace server_request_test
