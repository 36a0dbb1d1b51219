/*
 * Keeps each cookie once in a list ordered most recently used first, and indexes it by domain and
 * then by a path-and-name key, so erase() must remove it from both. add() replaces matches and
 * evicts to stay within the bounds. cookiesForUrl() looks in the host's domain and those above it,
 * sorts, caps by header size and marks what it returns as used.
 */
#include "platform/net/CookieStore.hpp"

#include <algorithm>

#include "platform/net/Url.hpp"

namespace net {

std::string CookieStore::keyOf(const HttpCookie& cookie) {
    std::string key = cookie.path();
    // The NUL keeps path and name apart: path "/a" with name "b" and path "/ab" with an empty name
    // would otherwise give the same key.
    key += '\0';
    key += cookie.name();
    return key;
}

void CookieStore::touch(Entries::iterator entry) {
    entry->used = ++clock_;
    // splice moves the node without invalidating iterators, so the bucket's iterator still points
    // at it.
    lru_.splice(lru_.begin(), lru_, entry);
}

void CookieStore::erase(Entries::iterator entry) {
    auto domain = domains_.find(entry->cookie->domain());
    if (domain != domains_.end()) {
        domain->second.erase(keyOf(*entry->cookie));
        // No empty bucket is left in domains_.
        if (domain->second.empty()) domains_.erase(domain);
    }
    lru_.erase(entry);
}

// An expired cookie goes before any live one; among the rest, the least recently used.
void CookieStore::evictFrom(Bucket& bucket, std::int64_t nowUnix) {
    Entries::iterator victim = lru_.end();
    for (const auto& [key, entry] : bucket) {
        const auto& expires = entry->cookie->expires();
        // The first expired cookie ends the search; otherwise the smallest used value wins. An
        // empty bucket leaves victim at end, and nothing is erased.
        if (expires && *expires <= nowUnix) {
            victim = entry;
            break;
        }
        if (victim == lru_.end() || entry->used < victim->used) victim = entry;
    }
    if (victim != lru_.end()) erase(victim);
}

void CookieStore::add(const HttpCookies& cookies, std::int64_t nowUnix) {
    for (const auto& cookie : cookies) {
        if (!cookie) continue;
        const std::string key = keyOf(*cookie);
        auto domain = domains_.find(cookie->domain());
        if (domain != domains_.end()) {
            if (auto old = domain->second.find(key); old != domain->second.end()) {
                erase(old->second);
                // erase() may have dropped the bucket, leaving domain invalid, so it is looked up
                // again.
                domain = domains_.find(cookie->domain());
            }
        }
        // This comes after the old match is erased, so an expired cookie deletes its predecessor
        // and is not stored itself.
        if (cookie->expires() && *cookie->expires() <= nowUnix) continue;
        if (cookie->name().size() + cookie->value().size() > kMaxCookieBytes) continue;
        if (domain == domains_.end()) domain = domains_.try_emplace(cookie->domain()).first;
        if (domain->second.size() >= kMaxPerDomain) evictFrom(domain->second, nowUnix);
        // The list's back is the least recently used cookie of any domain.
        if (lru_.size() >= kMaxCookies) erase(std::prev(lru_.end()));
        // Eviction may have emptied and dropped the domain's bucket.
        Bucket& bucket = domains_[cookie->domain()];
        // A braced list is evaluated left to right, so created and used get the same value: clock_
        // 5 gives 6 for both.
        lru_.push_front(Entry{cookie, ++clock_, clock_});
        bucket.emplace(key, lru_.begin());
    }
}

HttpCookies CookieStore::cookiesForUrl(std::string_view url, std::int64_t nowUnix) {
    auto parsed = Url::parse(url);
    if (!parsed) return {};
    // Only the host's own domain and those above it can hold its cookies.
    std::vector<Entries::iterator> found;
    std::string_view domain = parsed->host;
    for (;;) {
        if (auto bucket = domains_.find(std::string(domain)); bucket != domains_.end()) {
            for (const auto& [key, entry] : bucket->second) {
                const auto& expires = entry->cookie->expires();
                if (expires && *expires <= nowUnix) continue;
                if (entry->cookie->matchesUrl(url)) found.push_back(entry);
            }
        }
        std::size_t dot = domain.find('.');
        if (dot == std::string_view::npos) break;
        domain.remove_prefix(dot + 1);
    }
    std::sort(found.begin(), found.end(), [](Entries::iterator a, Entries::iterator b) {
        if (a->cookie->path().size() != b->cookie->path().size()) {
            return a->cookie->path().size() > b->cookie->path().size();
        }
        return a->created < b->created;
    });
    HttpCookies out;
    std::size_t bytes = 0;
    for (Entries::iterator entry : found) {
        const HttpCookie& cookie = *entry->cookie;
        // name=value plus the "; " separator: name "id" and value "42" count 2+1+2+2 = 7 bytes.
        std::size_t size = cookie.name().size() + 1 + cookie.value().size() + 2;
        // continue, not break: a smaller cookie later in the order may still fit. Only the cookies
        // sent are touched.
        if (bytes + size > kMaxHeaderBytes) continue;
        bytes += size;
        touch(entry);
        out.push_back(entry->cookie);
    }
    return out;
}

HttpCookies CookieStore::cookies() const {
    std::vector<const Entry*> entries;
    entries.reserve(lru_.size());
    for (const Entry& entry : lru_) entries.push_back(&entry);
    // Sorts pointers so that listing the cookies leaves the use order untouched.
    std::sort(entries.begin(), entries.end(),
              [](const Entry* a, const Entry* b) { return a->created < b->created; });
    HttpCookies out;
    out.reserve(entries.size());
    for (const Entry* entry : entries) out.push_back(entry->cookie);
    return out;
}

void CookieStore::clear() {
    lru_.clear();
    domains_.clear();
}

void CookieStore::removeSessionOnly() {
    for (auto entry = lru_.begin(); entry != lru_.end();) {
        // Taken before erase() invalidates entry.
        auto next = std::next(entry);
        if (entry->cookie->isSessionOnly()) erase(entry);
        entry = next;
    }
}

}  // namespace net
