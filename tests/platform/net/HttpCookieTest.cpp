/*
 * Tests how Set-Cookie headers become net::HttpCookie objects, measured against the URL that set
 * them and a fixed clock. It checks which URLs each cookie is sent to, and how a Domain attribute
 * is kept within the setter's own site. It also checks that Max-Age and Expires saturate at the
 * ends of the 64-bit range instead of overflowing. The last tests cover the archive round trip and
 * how CookieStore replaces cookies, expires them by time and drops session cookies. Every parse
 * and lookup passes kNow explicitly, so lifetimes are exact and do not depend on the wall clock.
 */
#include "platform/net/HttpCookie.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "platform/core/Archive.hpp"
#include "platform/net/CookieStore.hpp"

namespace http_cookie_test {

// Fixed current time in seconds given to every parse and store call, so a lifetime can be checked
// exactly: Max-Age=60 is expected to give kNow + 60.
constexpr std::int64_t kNow = 1'700'000'000;

TEST(HttpCookieTest, ReadsSetCookieHeaders) {
    // The Domain attribute is stored lowercased and without its leading dot, and its presence
    // makes the cookie not host-only, so it can also go to subdomains of example.com.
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

    // With no Path attribute, the path defaults to the request path up to its last slash, so
    // "/a/b" gives "/a". With no lifetime attribute the cookie is session-only, and with no Domain
    // it is host-only for the URL's host.
    auto session = net::HttpCookie::fromSetCookieHeader("s=1", "http://h.test/a/b", kNow);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isSessionOnly());
    EXPECT_TRUE(session->isHostOnly());
    EXPECT_EQ(session->domain(), "h.test");
    EXPECT_EQ(session->path(), "/a");

    // Expires is read as an HTTP date and stored as seconds since the Unix epoch, whatever kNow
    // is.
    auto dated = net::HttpCookie::fromSetCookieHeader("d=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT",
                                                      "http://h.test/", kNow);
    ASSERT_TRUE(dated);
    EXPECT_EQ(dated->expires(), 1445412480);
}

TEST(HttpCookieTest, RefusesCookiesAHostMayNotSet) {
    // Each of these is refused, so fromSetCookieHeader returns an empty result: an empty name, a
    // pair with no '=', a Domain unrelated to the host, and "ample.com", which is only a string
    // suffix of "example.com" and not a parent domain.
    for (const char* header :
         {"=novalue", "noequals", "x=1; Domain=other.test", "x=1; Domain=ample.com"}) {
        EXPECT_FALSE(net::HttpCookie::fromSetCookieHeader(header, "http://example.com/", kNow))
            << header;
    }
}

// RFC 6265 domain matching: an address has no parent and no subdomains, and nobody may set a
// cookie for a whole public suffix, except the suffix's own host for itself.
TEST(HttpCookieTest, ADomainAttributeNeverReachesBeyondTheSettersOwnSite) {
    struct Case {
        const char* header;
        const char* url;
        const char* domain;  // nullptr: refused
        bool hostOnly;
    };
    // An address host accepts only its own exact address as Domain, and the cookie is then
    // host-only. A public suffix such as "com", "co.uk" or "github.io" is refused unless the URL's
    // host is that suffix itself, which also gives a host-only cookie.
    const Case cases[] = {
        {"a=1; Domain=0.0.1", "http://127.0.0.1/", nullptr, false},
        {"a=1; Domain=.0.0.1", "http://127.0.0.1/", nullptr, false},
        {"a=1; Domain=1", "http://127.0.0.1/", nullptr, false},
        {"a=1; Domain=127.0.0.1", "http://127.0.0.1/", "127.0.0.1", true},
        {"a=1; Domain=0.1", "http://127.1/", nullptr, false},
        {"a=1; Domain=::1", "http://[::1]:8080/", "::1", true},
        {"a=1; Domain=com", "http://example.com/", nullptr, false},
        {"a=1; Domain=.COM", "http://example.com/", nullptr, false},
        {"a=1; Domain=co.uk", "http://news.co.uk/", nullptr, false},
        {"a=1; Domain=uk", "http://news.co.uk/", nullptr, false},
        {"a=1; Domain=github.io", "http://someone.github.io/", nullptr, false},
        {"a=1; Domain=test", "http://news.test/", nullptr, false},
        {"a=1; Domain=co.uk", "http://co.uk/", "co.uk", true},
        {"a=1; Domain=localhost", "http://localhost:8080/", "localhost", true},
        {"a=1; Domain=news.co.uk", "http://www.news.co.uk/", "news.co.uk", false},
        {"a=1; Domain=example.com", "http://example.com/", "example.com", false},
        {"a=1; Domain=someone.github.io", "http://someone.github.io/", "someone.github.io", false},
        {"a=1", "http://127.0.0.1/", "127.0.0.1", true},
        // Its domain would lose the dot and be another host's.
        {"a=1", "http://.example.com/", nullptr, false},
    };
    for (const Case& c : cases) {
        auto cookie = net::HttpCookie::fromSetCookieHeader(c.header, c.url, kNow);
        if (!c.domain) {
            EXPECT_FALSE(cookie) << c.header << " from " << c.url;
            continue;
        }
        ASSERT_TRUE(cookie) << c.header << " from " << c.url;
        EXPECT_EQ(cookie->domain(), c.domain) << c.header;
        EXPECT_EQ(cookie->isHostOnly(), c.hostOnly) << c.header;
        // Every accepted cookie must also be sent back to the very URL that set it.
        EXPECT_TRUE(cookie->matchesUrl(c.url)) << c.header;
    }

    // Whatever a store holds for an address goes to that address only.
    net::HttpCookie address("a", "1", "0.0.1");
    // Even when forced into a domain cookie, the partial address "0.0.1" matches none of these
    // hosts, because an address is never treated as having subdomains.
    address.setHostOnly(false);
    for (const char* url : {"http://10.0.0.1/", "http://127.0.0.1/", "http://[::0.0.1]/"}) {
        EXPECT_FALSE(address.matchesUrl(url)) << url;
    }
    net::CookieStore store;
    store.add(
        {net::HttpCookie::fromSetCookieHeader("a=1; Domain=127.0.0.1", "http://127.0.0.1/", kNow)},
        kNow);
    EXPECT_EQ(store.cookiesForUrl("http://127.0.0.1/", kNow).size(), 1u);
    EXPECT_TRUE(store.cookiesForUrl("http://10.127.0.0.1/", kNow).empty());
}

TEST(HttpCookieTest, LifetimesAtTheEdgesOfTimeSaturateInsteadOfOverflowing) {
    // The largest int64, which a lifetime saturates to when kNow plus Max-Age would overflow.
    constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* attributes;
        std::optional<std::int64_t> expires;  // nullopt: a session cookie
    };
    // Adding Max-Age=9223372036854775807 to kNow would pass the int64 maximum, so expires is
    // kForever. A zero or negative Max-Age gives 0, a time already past. An Expires year too large
    // to represent is ignored and leaves a session cookie.
    const Case cases[] = {
        {"Max-Age=60", kNow + 60},
        {"Max-Age=9223372036854775807", kForever},
        {"Max-Age=99999999999999999999999999", kForever},
        {"Max-Age=0", 0},
        {"Max-Age=-1", 0},
        {"Max-Age=-99999999999999999999999999", 0},
        // Not delta-seconds: the attribute is ignored.
        {"Max-Age=+60", std::nullopt},
        {"Max-Age=1e3", std::nullopt},
        {"Max-Age=", std::nullopt},
        {"Max-Age=60s", std::nullopt},
        {"Expires=Fri, 31 Dec 9999 23:59:59 GMT", 253402300799},
        {"Expires=Fri, 31 Dec 99999999999999999999 23:59:59 GMT", std::nullopt},
        {"Expires=Thu, 01 Jan 1970 00:00:00 GMT", 0},
        // Max-Age wins over Expires, in either order.
        {"Expires=Fri, 31 Dec 9999 23:59:59 GMT; Max-Age=99999999999999999999", kForever},
        {"Max-Age=5; Expires=Fri, 31 Dec 9999 23:59:59 GMT", kNow + 5},
    };
    for (const Case& c : cases) {
        // Each case is put after a fixed name-value pair, so only the attributes vary from case to
        // case.
        std::string header = std::string("a=1; ") + c.attributes;
        auto cookie = net::HttpCookie::fromSetCookieHeader(header, "http://h.test/", kNow);
        ASSERT_TRUE(cookie) << header;
        EXPECT_EQ(cookie->expires(), c.expires) << header;
    }
    // A far-future cookie is kept and sent like any other.
    net::CookieStore store;
    store.add({net::HttpCookie::fromSetCookieHeader("a=1; Max-Age=99999999999999999999",
                                                    "http://h.test/", kNow)},
              kNow);
    // The saturated expiry is still later than a lookup time just below the int64 maximum, so the
    // store returns the cookie.
    EXPECT_EQ(store.cookiesForUrl("http://h.test/", kForever - 1).size(), 1u);
}

TEST(HttpCookieTest, GoesOnlyToItsOwnHostPathAndScheme) {
    // Built without setHostOnly(false), a cookie is host-only, which the sub.news.test case below
    // depends on. The fourth constructor argument is its path.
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
    // Path "/api" matches "/api" and "/api/list" but not "/apix". A domain cookie matches
    // sub.news.test but not evilnews.test, which only ends with the same letters. A Secure cookie
    // is sent over https only.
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
    // The value contains '=' and ';', and b's value is empty, so the round trip shows values are
    // kept byte for byte rather than parsed again.
    auto a = std::make_shared<net::HttpCookie>("a", "x=y; z", "news.test", "/p");
    a->setExpires(kNow + 5);
    a->setSecure(true);
    auto b = std::make_shared<net::HttpCookie>("b", "", "news.test");
    b->setHttpOnly(true);
    b->setHostOnly(false);
    core::Bytes bytes = core::Archive::encode(core::Value(core::ValueArray{a, b}));

    // archiveClasses supplies the cookie type that decode needs. Each decoded element is compared
    // to its original by the full set of properties.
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
    // newer has the same name, domain and default path as session, so it replaces session instead
    // of being stored beside it.
    store.add({newer}, kNow);
    auto sent = store.cookiesForUrl("http://news.test/", kNow);
    ASSERT_EQ(sent.size(), 2u);
    // headerValue joins the name=value pairs with "; ", here in the order p then s.
    EXPECT_EQ(net::HttpCookie::headerValue(sent), "p=1; s=2");
    EXPECT_TRUE(store.cookiesForUrl("http://other.test/", kNow).empty());
    // At kNow + 100, p's expiry equals the lookup time, and that already counts as expired.
    EXPECT_EQ(store.cookiesForUrl("http://news.test/", kNow + 100).size(), 1u);  // p expired

    // No time is given here, so only s, which has no expiry, is dropped. p stays in the store even
    // though the lookup above filtered it out by time.
    store.removeSessionOnly();
    ASSERT_EQ(store.cookies().size(), 1u);
    EXPECT_EQ(store.cookies()[0]->name(), "p");
    store.clear();
    EXPECT_TRUE(store.cookies().empty());
}

}  // namespace http_cookie_test
