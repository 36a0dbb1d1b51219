// The session cookie store: which cookies it keeps side by side, how it bounds a flood of them,
// and a server that sets thousands of cookies an answer against the client.

#include "platform/net/CookieStore.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace cookie_store_test {

constexpr std::int64_t kNow = 1'700'000'000;

net::HttpCookiePtr cookie(const std::string& name, const std::string& domain,
                          const std::string& path = "/", const std::string& value = "v") {
    return std::make_shared<net::HttpCookie>(name, value, domain, path);
}

std::string sent(net::CookieStore& store, const std::string& url) {
    return net::HttpCookie::headerValue(store.cookiesForUrl(url, kNow));
}

// A cookie is the same cookie only with the same name, domain and path.
TEST(CookieStoreTest, KeepsCookiesOfOneNameApartByPathAndDomain) {
    struct Case {
        const char* name;
        net::HttpCookies added;
        const char* url;
        const char* header;
        std::size_t kept;
    };
    const Case cases[] = {
        {"two paths",
         {cookie("a", "news.test", "/", "root"), cookie("a", "news.test", "/api", "api")},
         "http://news.test/api/list",
         "a=api; a=root",
         2},
        {"outside the longer path",
         {cookie("a", "news.test", "/", "root"), cookie("a", "news.test", "/api", "api")},
         "http://news.test/other",
         "a=root",
         2},
        {"two domains",
         {cookie("a", "news.test", "/", "one"), cookie("a", "upload.test", "/", "two")},
         "http://upload.test/",
         "a=two",
         2},
        {"same path replaced",
         {cookie("a", "news.test", "/api", "old"), cookie("a", "news.test", "/api", "new")},
         "http://news.test/api",
         "a=new",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net::CookieStore store;
        store.add(c.added, kNow);
        EXPECT_EQ(store.size(), c.kept);
        EXPECT_EQ(sent(store, c.url), c.header);
    }
}

TEST(CookieStoreTest, BoundsEachDomainAndTheWholeStoreDroppingTheLeastRecentlyUsed) {
    net::CookieStore store;
    auto flood = [&store](int answer, int count) {
        net::HttpCookies cookies;
        for (int i = 0; i < count; ++i) {
            cookies.push_back(cookie("c" + std::to_string(answer) + "_" + std::to_string(i),
                                     "news.test", "/flood"));
        }
        store.add(cookies, kNow);
    };
    // A server that sends thousands of new cookies an answer.
    for (int answer = 0; answer < 20; ++answer) {
        flood(answer, 3000);
        EXPECT_EQ(store.size(), net::CookieStore::kMaxPerDomain);
    }
    // The newest of the flood are what is left.
    EXPECT_EQ(store.cookies().front()->name(),
              "c19_" + std::to_string(3000 - net::CookieStore::kMaxPerDomain));
    EXPECT_EQ(store.cookies().back()->name(), "c19_2999");

    // A cookie the other pages keep using outlives many answers of newer ones.
    store.add({cookie("session", "news.test")}, kNow);
    for (int answer = 0; answer < 20; ++answer) {
        flood(100 + answer, 100);
        ASSERT_NE(sent(store, "http://news.test/").find("session=v"), std::string::npos)
            << "answer " << answer;
    }
    EXPECT_EQ(store.size(), net::CookieStore::kMaxPerDomain);

    // Across many hosts the whole store is bounded, the hosts not heard from longest going first.
    net::CookieStore many;
    for (int host = 0; host < 100; ++host) {
        net::HttpCookies cookies;
        for (int i = 0; i < 100; ++i) {
            cookies.push_back(
                cookie("c" + std::to_string(i), "h" + std::to_string(host) + ".test"));
        }
        many.add(cookies, kNow);
        EXPECT_LE(many.size(), net::CookieStore::kMaxCookies);
    }
    EXPECT_EQ(many.size(), net::CookieStore::kMaxCookies);
    EXPECT_EQ(sent(many, "http://h0.test/"), "");
    EXPECT_NE(sent(many, "http://h99.test/"), "");

    // A cookie larger than any browser keeps is not kept; what one request carries stays within
    // the header's bound, the longest paths first.
    net::CookieStore large;
    large.add({cookie("huge", "news.test", "/", std::string(5000, 'x'))}, kNow);
    EXPECT_EQ(large.size(), 0u);
    for (int i = 0; i < 100; ++i) {
        large.add({cookie("k" + std::to_string(i), "news.test", "/", std::string(1000, 'y'))},
                  kNow);
    }
    large.add({cookie("deep", "news.test", "/api", "1")}, kNow);
    const std::string header = sent(large, "http://news.test/api");
    EXPECT_LE(header.size(), net::CookieStore::kMaxHeaderBytes);
    EXPECT_EQ(header.rfind("deep=1", 0), 0u);
}

// The client against a server that sets 3,000 new cookies on every answer: every request still
// succeeds, and what it sends back stays bounded.
TEST(CookieStoreTest, AServerFloodingCookiesNeverMakesARequestFail) {
    testsupport::TestEnvironment env;
    testsupport::LoopbackServer server;
    int answers = 0;
    std::size_t longestCookieHeader = 0;
    server.http().Get("/flood", [&](const httplib::Request& request, httplib::Response& response) {
        longestCookieHeader =
            std::max(longestCookieHeader, request.get_header_value("Cookie").size());
        const int answer = answers++;
        for (int i = 0; i < 3000; ++i) {
            response.headers.emplace("Set-Cookie", "c" + std::to_string(answer) + "_" +
                                                       std::to_string(i) + "=v; Path=/");
        }
        response.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(server.start());
    {
        net::HttpClient client;
        const std::string url = server.url("/flood");
        for (int round = 0; round < 20; ++round) {
            int status = 0;
            auto request = net::HttpRequest::create(url);
            request->setCompletion(
                [&](const net::HttpResponse& response) { status = response.status; });
            request->setFailure([&](const net::HttpError&) { status = -1; });
            request->startAsynchronous(client);
            env.loop().runUntilIdle();
            ASSERT_EQ(status, 200) << "round " << round;
            EXPECT_LE(client.sessionCookies().size(), net::CookieStore::kMaxPerDomain);
        }
    }
    server.stop();
    EXPECT_EQ(answers, 20);
    EXPECT_GT(longestCookieHeader, 0u);
    EXPECT_LE(longestCookieHeader, net::CookieStore::kMaxHeaderBytes);
}

}  // namespace cookie_store_test
