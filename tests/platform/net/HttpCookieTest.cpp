#include "platform/net/HttpCookie.hpp"

#include <gtest/gtest.h>

#include "platform/core/Archive.hpp"
#include "platform/net/CookieStore.hpp"

namespace {

constexpr std::int64_t kNow = 1'700'000'000;

TEST(HttpCookieTest, ReadsSetCookieHeaders) {
    auto c = net::HttpCookie::fromSetCookieHeader(
        "sid=abc; Domain=.Example.com; Path=/api; Secure; HttpOnly; Max-Age=60",
        "https://news.example.com/api/user/login", kNow);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name(), "sid");
    EXPECT_EQ(c->value(), "abc");
    EXPECT_EQ(c->domain(), "example.com");
    EXPECT_FALSE(c->isHostOnly());
    EXPECT_EQ(c->path(), "/api");
    EXPECT_TRUE(c->isSecure());
    EXPECT_TRUE(c->isHttpOnly());
    EXPECT_EQ(c->expires(), kNow + 60);

    auto session = net::HttpCookie::fromSetCookieHeader("s=1", "http://h.test/a/b", kNow);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isSessionOnly());
    EXPECT_TRUE(session->isHostOnly());
    EXPECT_EQ(session->domain(), "h.test");
    EXPECT_EQ(session->path(), "/a");

    auto dated = net::HttpCookie::fromSetCookieHeader("d=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT",
                                                      "http://h.test/", kNow);
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->expires(), 1445412480);
}

TEST(HttpCookieTest, RefusesCookiesAHostMayNotSet) {
    for (const char* header :
         {"=novalue", "noequals", "x=1; Domain=other.test", "x=1; Domain=ample.com"}) {
        EXPECT_FALSE(net::HttpCookie::fromSetCookieHeader(header, "http://example.com/", kNow))
            << header;
    }
}

TEST(HttpCookieTest, GoesOnlyToItsOwnHostPathAndScheme) {
    net::HttpCookie hostOnly("a", "1", "news.test", "/api");
    net::HttpCookie domain("b", "2", "news.test", "/");
    domain.setHostOnly(false);
    net::HttpCookie secure("c", "3", "news.test", "/");
    secure.setSecure(true);
    struct Case {
        const net::HttpCookie& cookie;
        const char* url;
        bool sent;
    };
    const Case cases[] = {
        {hostOnly, "http://news.test/api/list", true},
        {hostOnly, "http://news.test/api", true},
        {hostOnly, "http://news.test/apix", false},
        {hostOnly, "http://sub.news.test/api/list", false},
        {hostOnly, "http://upload.test/api/list", false},
        {domain, "http://sub.news.test/x", true},
        {domain, "http://evilnews.test/x", false},
        {secure, "http://news.test/", false},
        {secure, "https://news.test/", true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.cookie.matchesUrl(c.url), c.sent) << c.url;
}

TEST(HttpCookieTest, ArchivesEveryAttributeInOrder) {
    auto a = std::make_shared<net::HttpCookie>("a", "x=y; z", "news.test", "/p");
    a->setExpires(kNow + 5);
    a->setSecure(true);
    auto b = std::make_shared<net::HttpCookie>("b", "", "news.test");
    b->setHttpOnly(true);
    b->setHostOnly(false);
    core::Bytes bytes = core::Archive::encode(core::Value(core::ValueArray{a, b}));

    auto decoded = core::Archive::decode(bytes, net::HttpCookie::archiveClasses());
    ASSERT_TRUE(decoded && decoded->asArray());
    ASSERT_EQ(decoded->asArray()->size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        auto cookie = (*decoded->asArray())[i].as<net::HttpCookie>();
        ASSERT_TRUE(cookie);
        EXPECT_EQ(cookie->properties(), (i == 0 ? a : b)->properties());
    }
    // Without the cookie class the archive is refused rather than half read.
    EXPECT_FALSE(core::Archive::decode(bytes));
}

TEST(CookieStoreTest, ReplacesMatchesAndDropsSessionOnlyCookies) {
    net::CookieStore store;
    auto session = std::make_shared<net::HttpCookie>("s", "1", "news.test");
    auto lasting = std::make_shared<net::HttpCookie>("p", "1", "news.test");
    lasting->setExpires(kNow + 100);
    auto newer = std::make_shared<net::HttpCookie>("s", "2", "news.test");
    store.add({session, lasting}, kNow);
    store.add({newer}, kNow);
    auto sent = store.cookiesForUrl("http://news.test/", kNow);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(net::HttpCookie::headerValue(sent), "p=1; s=2");
    EXPECT_TRUE(store.cookiesForUrl("http://other.test/", kNow).empty());
    EXPECT_EQ(store.cookiesForUrl("http://news.test/", kNow + 100).size(), 1u);  // p expired

    store.removeSessionOnly();
    ASSERT_EQ(store.cookies().size(), 1u);
    EXPECT_EQ(store.cookies()[0]->name(), "p");
    store.clear();
    EXPECT_TRUE(store.cookies().empty());
}

}  // namespace
