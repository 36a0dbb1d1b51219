#pragma once

#include <cstdint>
#include <string_view>

#include "platform/net/HttpCookie.hpp"

namespace net {

// The cookies the HTTP client has received during this run, sent back to the hosts they belong
// to. Main run loop only.
class CookieStore {
public:
    // Replaces cookies with the same name, domain and path; an expired cookie removes its match.
    void add(const HttpCookies& cookies, std::int64_t nowUnix);
    // The unexpired cookies that a request to url carries, longest path first.
    HttpCookies cookiesForUrl(std::string_view url, std::int64_t nowUnix) const;
    const HttpCookies& cookies() const { return cookies_; }

    void clear() { cookies_.clear(); }
    // Keeps only the cookies that carry an expiry date.
    void removeSessionOnly();

private:
    HttpCookies cookies_;
};

}  // namespace net
