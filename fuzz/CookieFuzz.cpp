// Any bytes as a Set-Cookie header of an answer from one of a few hosts (an address, a name under
// a public suffix, a public suffix itself, the loopback name) or from a host the input names.
// Nothing may crash; every cookie read must belong to the host that set it (its domain is the host
// or a parent of it, never a public suffix or an address other than the host), must survive its
// property dictionary unchanged, and a store must hand it only to addresses it matches.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/CookieStore.hpp"
#include "platform/net/HttpCookie.hpp"
#include "platform/net/Url.hpp"

namespace {

constexpr std::string_view kAddresses[] = {
    "http://127.0.0.1:8080/api/user/login",
    "https://news.example.co.uk/a/b",
    "http://co.uk/",
    "http://localhost/x",
    "https://[::1]/",
    "http://a.b.c.d.example.com/deep/path/",
};

void checkBelongs(const net::HttpCookie& cookie, const net::Url& setter) {
    const std::string& domain = cookie.domain();
    if (cookie.isHostOnly()) {
        if (!net::HttpCookie::domainMatches(setter.host, domain)) __builtin_trap();
        return;
    }
    if (!net::HttpCookie::domainMatches(setter.host, domain)) __builtin_trap();
    if (net::HttpCookie::isIpAddress(domain) || net::HttpCookie::isPublicSuffix(domain)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string address;
    std::string_view header = bytes;
    if (data[0] & 0x80) {
        // "host\nheader": the host is the input's too.
        std::size_t newline = bytes.find('\n');
        if (newline == std::string_view::npos) return 0;
        address = "http://" + std::string(bytes.substr(0, newline)) + "/p/q";
        header = bytes.substr(newline + 1);
    } else {
        address = std::string(kAddresses[data[0] % std::size(kAddresses)]);
    }
    auto setter = net::Url::parse(address);
    constexpr std::int64_t kNow = 1'700'000'000;
    auto cookie = net::HttpCookie::fromSetCookieHeader(header, address, kNow);
    if (!cookie) return 0;
    if (!setter) __builtin_trap();
    checkBelongs(*cookie, *setter);

    auto again = net::HttpCookie::fromProperties(cookie->properties());
    if (!again || !(again->properties() == cookie->properties())) __builtin_trap();

    net::CookieStore store;
    store.add({cookie}, kNow);
    for (std::string_view other : kAddresses) {
        for (const auto& sent : store.cookiesForUrl(other, kNow)) {
            if (!sent->matchesUrl(other)) __builtin_trap();
            auto target = net::Url::parse(other);
            if (!target || !net::HttpCookie::domainMatches(target->host, sent->domain())) {
                __builtin_trap();
            }
        }
    }
    (void)net::HttpCookie::headerValue(store.cookiesForUrl(address, kNow));
    return 0;
}
