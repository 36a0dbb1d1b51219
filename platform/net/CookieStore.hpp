#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/net/HttpCookie.hpp"

namespace net {

// The cookies the HTTP client has received during this run, sent back to the hosts they belong
// to. Main run loop only.
//
// A server may send any number of cookies, so the store is bounded as browsers bound theirs: at
// most kMaxPerDomain cookies per domain and kMaxCookies in all, the least recently used (set or
// sent) going first once a bound is passed. Adding a cookie and finding a request's cookies cost
// the same however many other hosts' cookies are kept, and what one request carries stays within
// kMaxHeaderBytes, so that stored cookies never make a request fail.
class CookieStore {
public:
    static constexpr std::size_t kMaxPerDomain = 180;
    static constexpr std::size_t kMaxCookies = 3000;
    // A cookie's name and value together; a larger one is not kept.
    static constexpr std::size_t kMaxCookieBytes = 4096;
    // What the cookies of one request add up to in its "Cookie" header.
    static constexpr std::size_t kMaxHeaderBytes = 7168;

    // Replaces cookies with the same name, domain and path; an expired cookie removes its match.
    void add(const HttpCookies& cookies, std::int64_t nowUnix);
    // The unexpired cookies that a request to url carries, longest path first, then oldest first;
    // they count as used.
    HttpCookies cookiesForUrl(std::string_view url, std::int64_t nowUnix);
    // Every cookie kept, oldest first.
    HttpCookies cookies() const;
    std::size_t size() const { return lru_.size(); }

    void clear();
    // Keeps only the cookies that carry an expiry date.
    void removeSessionOnly();

private:
    struct Entry {
        HttpCookiePtr cookie;
        std::uint64_t created = 0;
        std::uint64_t used = 0;
    };
    using Entries = std::list<Entry>;
    // A domain's cookies by path and name.
    using Bucket = std::unordered_map<std::string, Entries::iterator>;

    static std::string keyOf(const HttpCookie& cookie);
    void touch(Entries::iterator entry);
    void erase(Entries::iterator entry);
    void evictFrom(Bucket& bucket, std::int64_t nowUnix);

    // Most recently used first.
    Entries lru_;
    std::unordered_map<std::string, Bucket> domains_;
    std::uint64_t clock_ = 0;
};

}  // namespace net
