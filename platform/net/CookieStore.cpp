#include "platform/net/CookieStore.hpp"

#include <algorithm>

namespace net {

void CookieStore::add(const HttpCookies& cookies, std::int64_t nowUnix) {
    for (const auto& cookie : cookies) {
        if (!cookie) continue;
        std::erase_if(cookies_, [&](const HttpCookiePtr& old) {
            return old->name() == cookie->name() && old->domain() == cookie->domain() &&
                   old->path() == cookie->path();
        });
        if (cookie->expires() && *cookie->expires() <= nowUnix) continue;
        cookies_.push_back(cookie);
    }
}

HttpCookies CookieStore::cookiesForUrl(std::string_view url, std::int64_t nowUnix) const {
    HttpCookies out;
    for (const auto& cookie : cookies_) {
        if (cookie->expires() && *cookie->expires() <= nowUnix) continue;
        if (cookie->matchesUrl(url)) out.push_back(cookie);
    }
    std::stable_sort(out.begin(), out.end(), [](const HttpCookiePtr& a, const HttpCookiePtr& b) {
        return a->path().size() > b->path().size();
    });
    return out;
}

void CookieStore::removeSessionOnly() {
    std::erase_if(cookies_, [](const HttpCookiePtr& c) { return c->isSessionOnly(); });
}

}  // namespace net
