/*
 * Exercises Util's request helpers against an in-process news server. It covers setUrlPost's form
 * encoding, the loose reader stringToDictionary, postJson's action posts with their cookie field
 * and notifications, cookie saving, the cached reads built with ServerRequest, file modes on disk,
 * and every URL template of both language tables. Each fixture test starts the server and
 * subscribes to the success and failure notifications, so posted records them in the order they
 * arrive. Requests only complete while the environment's run loop turns, so every send is followed
 * by runUntilIdle before anything is checked. Faults are set per path with setFault and are then
 * judged through notifications, stored settings and the response cache.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpCookie.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/ResponseCache.hpp"
#include "platform/net/UrlFormat.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace util_requests_test {

using namespace std::chrono_literals;

// Decodes an application/x-www-form-urlencoded body, for checking what the server received.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body) {
    // Turns each %XX into the byte with that hexadecimal value and each + into a space, so
    // "x%20y+z" becomes "x y z"; a % with fewer than two characters after it is kept as it is.
    auto unescape = [](std::string_view text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                out +=
                    static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                // Skips the two hex digits just read; the loop's ++i then moves past the second
                // one.
                i += 2;
            } else {
                out += text[i] == '+' ? ' ' : text[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    // Splits on & and then on the first =, so a field without = gets an empty value: "a=1&b" gives
    // ("a","1") and ("b",""). A trailing & empties body and ends the loop without adding a pair.
    while (!body.empty()) {
        std::size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        std::size_t eq = pair.find('=');
        pairs.emplace_back(unescape(pair.substr(0, eq)),
                           eq == std::string_view::npos ? "" : unescape(pair.substr(eq + 1)));
        // With no & left, this was the last pair, and the empty view stops the loop.
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
    }
    return pairs;
}

// The cases show that fields keep the dictionary's insertion order ("b=2&a=1", not sorted) and
// that a space becomes %20 rather than +. The characters & = + % are escaped, UTF-8 keys and
// values are escaped byte by byte, true is written as 1, and an empty dictionary gives an empty
// body.
TEST(UtilSetUrlPostTest, WritesAnEscapedFormInTheDictionarysOrder) {
    struct Case {
        core::Dictionary body;
        const char* expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"a", 1}, {"b", "x y"}}, "a=1&b=x%20y"},
        {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
        // What a user types can no longer end a field or start another.
        {{{"msg", "a&b=c+d%20"}}, "msg=a%26b%3Dc%2Bd%2520"},
        {{{"名", "ئۇيغۇر"}}, "%E5%90%8D=%D8%A6%DB%87%D9%8A%D8%BA%DB%87%D8%B1"},
        {{{"flag", true}, {"n", 2.5}}, "flag=1&n=2.5"},
    };
    for (const Case& c : cases) {
        net::HttpRequest request("http://127.0.0.1/x");
        Util::setUrlPost(request, c.body);
        EXPECT_EQ(request.method(), "POST");
        EXPECT_EQ(request.postBody(), c.expected);
        // Asserted before indexing [0]; exactly one header also shows that setUrlPost adds no
        // other header.
        ASSERT_EQ(request.requestHeaders().size(), 1u);
        EXPECT_EQ(request.requestHeaders()[0].first, "Content-Type");
        EXPECT_EQ(request.requestHeaders()[0].second, "application/x-www-form-urlencoded");
    }
}

TEST(UtilStringToDictionaryTest, ReadsAFlatObjectOfTexts) {
    struct Case {
        const char* text;
        core::Dictionary expected;
    };
    const Case cases[] = {
        {R"({"a":"1","b":"two"})", {{"a", "1"}, {"b", "two"}}},
        {R"(x{"a": 5 , "b":"q"}y{"c":"3"})", {{"a", "5"}, {"b", "q"}}},
        {R"x({"gone":null,"blank": ,"kept":"","also":"(null)"})x",
         {{"kept", ""}, {"also", "(null)"}}},
        {R"({"gone": null })", {}},
        {R"({"url":"http://h/x","n":"a,b"})", {{"url", "http"}, {"n", "a"}}},
        {R"({noquotes:"1", "nocolon"})", {}},
        {"no object at all", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Util::stringToDictionary(c.text), c.expected) << c.text;
}

// env is declared first, so the environment exists before the server starts and before loop takes
// its address.
class UtilRequestsTest : public ::testing::Test {
protected:
    // A server that fails to start stops the test here. The observer lambda captures this, and the
    // subscriptions are kept in tokens for the fixture's life.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        for (const char* name : {"HTTP_NOTIFICATION_SUCCESS", "HTTP_NOTIFICATION_FAIL"}) {
            tokens.push_back(core::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const core::Notification& n) { posted.push_back(n); }));
        }
    }

    // path may carry a query string, which is appended as it is.
    std::string url(const std::string& path) { return server.baseUrl() + path; }

    // A read through the download cache, as the screens that keep a copy make it.
    static net::HttpRequestPtr cachedRead(
        const std::string& address, ServerRequest::Answer answer = nullptr,
        ServerRequest::Failure failure = [](auto) {}) {
        // The default failure handler does nothing, so callers that only pass an answer see only
        // answers. The returned request lets a caller cancel it, as the revalidation test does.
        return ServerRequest(address)
            .cached()
            .onFailure(std::move(failure))
            .send(std::move(answer));
    }

    // Writes an archived array of two cookies under "cookies": one with no expiry and one with an
    // expiry set. The action-post test shows that postJson then sends both, in this order.
    void storeSignInCookies() {
        auto session = std::make_shared<net::HttpCookie>("session", "s1", "127.0.0.1");
        auto remember = std::make_shared<net::HttpCookie>("remember", "r1", "127.0.0.1");
        remember->setExpires(4'000'000'000);
        core::Settings::standard().set(
            "cookies", core::Archive::encode(core::Value(core::ValueArray{session, remember})));
    }

    testsupport::TestEnvironment env;
    InProcessNewsServer server;
    core::RunLoop* loop = &env.loop();
    std::vector<core::Subscription> tokens;
    std::vector<core::Notification> posted;
};

// Without stored cookies, the body holds only a data field with the parameters as pretty-printed
// JSON, and there is no Cookie header. The server answers with code 99, which gives the success
// notification.
TEST_F(UtilRequestsTest, AnActionPostCarriesItsJsonAndTheStoredCookies) {
    core::Dictionary parameters{{"userName", "13899912345"}, {"note", "a&b=c+d%"}};
    Util::postJson(parameters, url("/api/news/like?lang=ug"));
    // The post goes out and its answer is handled only while the loop runs.
    loop->runUntilIdle();
    auto seen = server.lastRequest("/api/news/like");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen->cookieHeader, "");
    auto form = decodeForm(seen->body);
    ASSERT_EQ(form.size(), 1u) << "no stored cookies: only the data field";
    EXPECT_EQ(form[0].first, "data");
    // Equality after parsing shows that the &, =, + and % in note survived both the JSON and the
    // form escaping.
    EXPECT_EQ(core::Json::parse(form[0].second), core::Value(parameters));
    EXPECT_NE(form[0].second.find('\n'), std::string::npos) << "pretty-printed";
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "HTTP_NOTIFICATION_SUCCESS");
    EXPECT_EQ(posted[0].userInfo.value()["code"].toInteger(), 99);

    // Once cookies are stored, the same post carries them twice: as the Cookie header and as a
    // second form field after data.
    storeSignInCookies();
    Util::postJson(parameters, url("/api/news/like?lang=ug"));
    loop->runUntilIdle();
    seen = server.lastRequest("/api/news/like");
    EXPECT_EQ(seen->cookieHeader, "session=s1; remember=r1");
    form = decodeForm(seen->body);
    ASSERT_EQ(form.size(), 2u);
    EXPECT_EQ(form[1].first, "Cookie");
    EXPECT_EQ(form[1].second, "session=s1; remember=r1");
}

// The forms' actions leave the cookies of earlier answers in place (the SMS code's answer among
// them); every other request forgets them before it goes.
TEST_F(UtilRequestsTest, AnActionPostKeepsTheSessionCookiesOfEarlierAnswers) {
    auto earlier = std::make_shared<net::HttpCookie>("sms", "c1", "127.0.0.1");
    // The cookie is added straight to the shared client's session jar, which stands for cookies
    // set by an earlier answer.
    net::HttpClient::shared().sessionCookies().add({earlier}, 0);
    Util::postJson({{"a", 1}}, url("/api/news/like?lang=ug"));
    loop->runUntilIdle();
    ASSERT_TRUE(server.lastRequest("/api/news/like"));
    // Still one after the action post: the jar was neither emptied by the post nor added to by its
    // answer.
    EXPECT_EQ(net::HttpClient::shared().sessionCookies().size(), 1u);

    ServerRequest(url("/api/follow?id=5")).send(nullptr);
    loop->runUntilIdle();
    EXPECT_EQ(net::HttpClient::shared().sessionCookies().size(), 0u);
}

// The configured news server address now names another host than the in-process server, so a post
// to the in-process server gets only the data field, even with cookies stored.
TEST_F(UtilRequestsTest, TheCookieFieldGoesOnlyToTheNewsServer) {
    storeSignInCookies();
    core::Settings::standard().set("NewsServerAddress", "http://news.example.test");
    Util::postJson({{"a", 1}}, url("/api/user/edit"));
    loop->runUntilIdle();
    auto form = decodeForm(server.lastRequest("/api/user/edit")->body);
    ASSERT_EQ(form.size(), 1u);
    EXPECT_EQ(form[0].first, "data");
}

// Any answer whose code is not 99 gives the failure notification. Its userInfo carries the
// server's code (1 here) and its message text.
TEST_F(UtilRequestsTest, AnAnswerOtherThan99FailsWithTheAnswer) {
    Util::postJson({{"userName", "13899912345"}, {"password", "wrong"}},
                   url("/api/user/login?lang=zh"));
    loop->runUntilIdle();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "HTTP_NOTIFICATION_FAIL");
    ASSERT_TRUE(posted[0].userInfo);
    EXPECT_EQ((*posted[0].userInfo)["code"].toInteger(), 1);
    EXPECT_EQ(*(*posted[0].userInfo)["msg"].asText(), "手机号或密码错误");
}

// Every way the server can misbehave ends in the failure notification, once, without an answer,
// and leaves what is stored as it was.
TEST_F(UtilRequestsTest, EveryServerFaultEndsInTheFailurePathAndLosesNothing) {
    // Action posts set no time-out of their own: the client's default is made short here, for
    // the delayed answer to come too late. Only here: a busy machine can take longer than that
    // to answer the other tests' requests.
    net::HttpClient::shared().setDefaultTimeout(300ms);
    // Sets up state that must survive every fault: stored cookies, a saved session cookie,
    // USER_INFO, and one successful cached read so that a copy exists on disk.
    storeSignInCookies();
    Util::saveCookies({std::make_shared<net::HttpCookie>("session", "s1", "127.0.0.1")});
    core::Settings::standard().set("USER_INFO", core::Dictionary{{"userId", 1200}});
    cachedRead(url("/api/industries?lang=ug"));
    loop->runUntilIdle();
    // The snapshot is taken after the first read has finished, so whatever that read stored counts
    // as the baseline.
    const core::Dictionary storedBefore = core::Settings::standard().snapshot();
    net::ResponseCache responses(net::ResponseCache::responseCacheFolder());
    // The key is built from the method, the address and an empty body; the ASSERT below confirms
    // the first read stored its copy under it.
    const std::string cacheKey =
        net::ResponseCache::keyFor("GET", url("/api/industries?lang=ug"), "");
    const auto cachedBefore = responses.lookup(cacheKey);
    ASSERT_TRUE(cachedBefore);

    const NewsServer::Fault faults[] = {
        NewsServer::Fault::Delay,   NewsServer::Fault::ServerError,    NewsServer::Fault::CutShort,
        NewsServer::Fault::NotJson, NewsServer::Fault::DropConnection,
    };
    // Each fault is set on both paths for 2s. That outlasts the 300ms default time-out, so with
    // Delay the answer arrives only after the request has already failed.
    for (NewsServer::Fault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        server.setFault("/api/user/password", fault, 2s);
        server.setFault("/api/industries", fault, 2s);
        // Cleared for each fault, so a size of 1 means exactly one notification for that fault.
        posted.clear();
        Util::postJson({{"password", "new"}}, url("/api/user/password?lang=ug"));
        loop->runUntilIdle();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].name, "HTTP_NOTIFICATION_FAIL");
        // No userInfo: a transport failure or an unreadable body gives no answer to pass on,
        // unlike the code-1 answer above.
        EXPECT_FALSE(posted[0].userInfo);

        cachedRead(url("/api/industries?lang=ug"));
        loop->runUntilIdle();
        // A failed post or read neither clears the cookies nor changes USER_INFO or anything else
        // in settings.
        EXPECT_EQ(core::Settings::standard().snapshot(), storedBefore);
        // A new ResponseCache over the same folder reads the copy as it is stored now.
        auto cached =
            net::ResponseCache(net::ResponseCache::responseCacheFolder()).lookup(cacheKey);
        ASSERT_TRUE(cached);
        // Not even a 200 answer replaces the copy unless it is JSON.
        EXPECT_EQ(cached->body, cachedBefore->body);
    }
    // And offline, the copy is what the read gets.
    std::optional<net::HttpResponse> offline;
    // DropConnection, the last fault set in the loop, still applies, so this read cannot reach the
    // server and is answered from the copy.
    cachedRead(url("/api/industries?lang=ug"), [&](const net::HttpResponse& r) { offline = r; });
    loop->runUntilIdle();
    ASSERT_TRUE(offline);
    EXPECT_TRUE(offline->fromCache);
    EXPECT_EQ(offline->body, cachedBefore->body);
}

// Keeps only the permission, setuid, setgid and sticky bits, so a regular file with mode 0100600
// gives 0600. A stat failure gives 0, which fails any 0700 or 0600 expectation instead of
// aborting.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The signed-in user's cookies and reading are nobody else's business on a shared machine.
TEST_F(UtilRequestsTest, WhatTheRequestsKeepOnDiskIsTheOwnersAlone) {
    // Saving a cookie writes the settings file, and the two reads write two cache entries, so both
    // folders have content to check.
    Util::saveCookies({std::make_shared<net::HttpCookie>("session", "s1", "127.0.0.1")});
    cachedRead(url("/api/industries?lang=ug"));
    cachedRead(url("/api/radio/list?catid=1&lastid=0&type=0&page=0"));
    loop->runUntilIdle();

    std::vector<std::filesystem::path> files;
    for (const auto& folder :
         {core::Paths::settings(), net::ResponseCache::responseCacheFolder()}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
        // The walk is recursive, so nested cache folders are checked too: directories must be 0700
        // and files 0600.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            EXPECT_EQ(modeOf(entry.path()), entry.is_directory() ? 0700u : 0600u) << entry.path();
            files.push_back(entry.path());
        }
    }
    // At least three, because a folder may hold more entries than the settings file and the two
    // copies.
    EXPECT_GE(files.size(), 3u) << "the settings and two cached reads";
}

// Nothing is stored at first. Of a lasting and a session cookie, only the session one, which has
// no expiry, is kept, stored as its properties dictionary. Saving only lasting cookies leaves an
// empty array rather than nothing. A value under "Cookie" that is not an archive makes getCookies
// return nothing.
TEST_F(UtilRequestsTest, SavesOnlySessionCookies) {
    EXPECT_FALSE(Util::getCookies());
    auto session = std::make_shared<net::HttpCookie>("session", "s1", "127.0.0.1", "/api");
    auto lasting = std::make_shared<net::HttpCookie>("remember", "r1", "127.0.0.1");
    lasting->setExpires(4'000'000'000);

    Util::saveCookies({lasting, session});
    auto stored = Util::getCookies();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0], core::Value(session->properties()));

    Util::saveCookies({lasting});
    stored = Util::getCookies();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->empty());

    core::Settings::standard().set("Cookie", core::Bytes{1, 2, 3});
    EXPECT_FALSE(Util::getCookies());
}

// The first read comes from the network. The second still reaches the server, yet its answer is
// marked fromCache. The third, with the connection dropped, is answered from the copy without
// calling the failure handler.
TEST_F(UtilRequestsTest, ACachedReadRevalidatesAndFallsBackToItsCopy) {
    std::vector<net::HttpResponse> answers;
    int failures = 0;
    auto send = [&] {
        return cachedRead(
            url("/api/radio/list?catid=1&lastid=0&type=0&page=0"),
            [&](const net::HttpResponse& r) { answers.push_back(r); },
            [&](std::optional<int>) { ++failures; });
    };
    send();
    loop->runUntilIdle();
    send();
    loop->runUntilIdle();
    // Two requests, not one: having a copy does not skip asking the server.
    EXPECT_EQ(server.requestCount("/api/radio/list"), 2u);
    server.setFault("/api/radio/list", NewsServer::Fault::DropConnection);
    send();
    loop->runUntilIdle();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(answers[0].fromCache);
    EXPECT_TRUE(answers[1].fromCache);
    EXPECT_TRUE(answers[2].fromCache);
    EXPECT_EQ(answers[2].body, answers[0].body);

    // Cancelled before the loop runs, so neither the answer nor the failure handler is called.
    auto cancelled = send();
    cancelled->cancel();
    loop->runUntilIdle();
    EXPECT_EQ(answers.size(), 3u);
}

// The copy answers only the requests that ask for it: with the server down, a request that did
// not ask fails, even for an address read through the cache before.
TEST_F(UtilRequestsTest, ACachedReadLeavesOtherRequestsWithoutTheCache) {
    const std::string address = url("/api/industries?lang=ug");
    cachedRead(address);
    loop->runUntilIdle();
    server.setFault("/api/industries", NewsServer::Fault::DropConnection);
    // A plain request and an action request both fail while the server is down, even though this
    // address has a cached copy.
    for (bool action : {false, true}) {
        SCOPED_TRACE(action);
        std::optional<net::HttpResponse> answer;
        std::optional<std::optional<int>> failure;
        ServerRequest request(address);
        if (action) request.action();
        request.onFailure([&](std::optional<int> status) { failure = status; })
            .send([&](const net::HttpResponse& r) { answer = r; });
        loop->runUntilIdle();
        EXPECT_FALSE(answer) << "answered from the copy";
        ASSERT_TRUE(failure);
        // The failure carries no status, because a dropped connection produced no HTTP answer.
        EXPECT_FALSE(*failure);
    }
    // The cached read itself still falls back to its copy.
    std::optional<net::HttpResponse> copy;
    cachedRead(address, [&](const net::HttpResponse& r) { copy = r; });
    loop->runUntilIdle();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->fromCache);
}

// For each language, the test loads its table and fills every listed template with one argument
// per conversion. It escapes the result, requests it from the in-process server and expects status
// 200. Util's loaded state is reset at the end.
TEST_F(UtilRequestsTest, EveryTemplateOfBothTablesReachesTheSampleServer) {
    // Template arguments by conversion, as the screens pass them.
    for (const char* language : {"ug", "zh-Hans"}) {
        Util::initUserLanguage(language);
        auto bundle = Util::bundle();
        ASSERT_TRUE(bundle);
        for (const char* key : {"API_LIST_CATID_CITYID",
                                "API_GET_MORE",
                                "API_LIST_CHANEL_CATID_CITYID",
                                "API_GET_MORE_FOR_CHANEL",
                                "API_LIST_CHANEL_CATID",
                                "API_RADIO_LIST",
                                "API_RADIO",
                                "API_PICTURE_LIST",
                                "API_TV_LIST",
                                "API_DATA",
                                "CONTENT_JSON_WITH_ID",
                                "CONTENT_PAGE_HAS_IMAGE",
                                "CONTENT_PAGE_WITH_IMAGE",
                                "API_LISENSE",
                                "API_INDUSTRIES",
                                "API_GET_EDIT_NEWS",
                                "API_ADD_7.0",
                                "API_FOLLOW",
                                "API_UNFOLLOW",
                                "API_REMOVE_ACTION",
                                "API_GOOD",
                                "API_GET_MESSAGE_FOR_REGISTER",
                                "API_GET_MESSAGE_FOR_FORGET"}) {
            std::string pattern = Util::get(key);
            std::vector<net::UrlFormat::Arg> args;
            // Walks each % in turn: %@ gets a text, %d gets 1, %ld and %lld get 2LL, and %f gets
            // 320.0. A % followed by anything else adds no argument.
            for (std::size_t at = pattern.find('%'); at != std::string::npos;
                 at = pattern.find('%', at + 1)) {
                std::string_view rest = std::string_view(pattern).substr(at + 1);
                if (rest.starts_with("@")) args.emplace_back("13899912345");
                if (rest.starts_with("d")) args.emplace_back(1);
                if (rest.starts_with("ld") || rest.starts_with("lld")) args.emplace_back(2LL);
                if (rest.starts_with("f")) args.emplace_back(320.0);
            }
            auto address =
                net::UrlFormat::format(pattern, std::span<const net::UrlFormat::Arg>(args));
            // An empty format result fails that key before any request is made.
            ASSERT_TRUE(address) << key;
            int status = 0;
            std::string failure;
            // The formatted address is escaped before the request is created. The failure message
            // is kept so that a non-200 result is printed together with its cause.
            auto request = net::HttpRequest::create(net::UrlFormat::escapeUrl(*address));
            request->setCompletion([&](const net::HttpResponse& r) { status = r.status; });
            request->setFailure([&](const net::HttpError& e) { failure = e.message; });
            request->startAsynchronous();
            loop->runUntilIdle();
            EXPECT_EQ(status, 200) << language << " " << key << " " << *address << " " << failure;
        }
    }
    Util::resetForTesting();
}

}  // namespace util_requests_test
