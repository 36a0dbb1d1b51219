/*
 * Turns "Set-Cookie" header values into HttpCookie objects, decides which request addresses carry
 * a cookie, converts cookies to and from property dictionaries for archiving, and joins cookies
 * into a "Cookie" header value. Parsing fills a cookie that starts with the answer's host as a
 * host-only domain and a path derived from the request path, then lets each attribute override it,
 * rejecting domains the host may not set. Public-suffix checks use libpsl through one list loaded
 * on first use and shared by every call; dates in "Expires" are read by libcurl's curl_getdate.
 */
#include "platform/net/HttpCookie.hpp"

#include <curl/curl.h>
#include <libpsl.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/net/Url.hpp"

namespace net {

namespace {

// Characters are cast to unsigned char because std::isspace is undefined for negative values other
// than EOF.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The public-suffix list, loaded once: the newer of the system's copy and libpsl's own.
const psl_ctx_t* publicSuffixList() {
    // A function-local static, so the list is loaded once even with concurrent first calls; when
    // psl_latest finds nothing the built-in list is used, and a null result is handled by
    // isPublicSuffix.
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

// Max-Age's delta-seconds: an optional minus and digits, nothing else; values beyond 64 bits are
// as far as 64 bits go.
std::optional<std::int64_t> parseDeltaSeconds(std::string_view text) {
    // Examples: "-5" gives -5, "12a", "" and "-" give nothing. Once the limit is reached the check
    // keeps the value at the maximum for every further digit, so a negative overflow ends at minus
    // the maximum.
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) {
            value = std::numeric_limits<std::int64_t>::max();
        } else {
            value = value * 10 + (c - '0');
        }
    }
    return negative ? -value : value;
}

// Overflow can only happen when both operands have the same sign, so b's sign tells which end to
// clamp to: a clock of 1000 plus a Max-Age at the 64-bit maximum gives the maximum.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

// Cookie path "/docs" matches "/docs" and "/docs/a" but not "/docsx"; "/docs/" matches "/docs/a".
// The index is in range because requestPath starts with cookiePath and differs from it, so it is
// longer.
bool pathMatches(std::string_view requestPath, std::string_view cookiePath) {
    if (requestPath == cookiePath) return true;
    if (!requestPath.starts_with(cookiePath)) return false;
    return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

// "/a/b" gives "/a", "/a" gives "/" (its only slash is first), "/a/b/" gives "/a/b", and an empty
// or relative path gives "/".
std::string defaultPath(std::string_view requestPath) {
    std::size_t slash = requestPath.rfind('/');
    if (requestPath.empty() || requestPath.front() != '/' || slash == 0) return "/";
    return std::string(requestPath.substr(0, slash));
}

}  // namespace

bool HttpCookie::isIpAddress(std::string_view host) {
    // An IPv6 address comes without its brackets; an IPv4 address is any name whose last label is
    // a number, however it is spelled ("127.1", "0x7f.0.0.1"), as addresses are read.
    if (host.find(':') != std::string_view::npos) return true;
    if (host.ends_with('.')) host.remove_suffix(1);
    // With no dot, rfind gives npos and npos + 1 wraps to 0, so the whole host is the last label:
    // "localhost" is not an address, "127.1" is.
    std::string_view last = host.substr(host.rfind('.') + 1);
    if (last.empty()) return false;
    auto digits = [](std::string_view text, auto isDigit) {
        return std::all_of(text.begin(), text.end(),
                           [&](char c) { return isDigit(static_cast<unsigned char>(c)); });
    };
    if (digits(last, [](unsigned char c) { return std::isdigit(c) != 0; })) return true;
    return (last.starts_with("0x") || last.starts_with("0X")) &&
           digits(last.substr(2), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool HttpCookie::isPublicSuffix(std::string_view domain) {
    // The list reads C strings: a name with a NUL in it would be judged by its first part.
    if (domain.find('\0') != std::string_view::npos) return true;
    std::string text(domain);
    if (const psl_ctx_t* list = publicSuffixList()) {
        return psl_is_public_suffix2(list, text.c_str(), PSL_TYPE_ANY) != 0;
    }
    // Only without a loaded list: then any single-label name counts as a suffix.
    return text.find('.') == std::string::npos;
}

bool HttpCookie::domainMatches(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    // "a.example.com" is in "example.com", but "badexample.com" is not, since the character before
    // the match must be a dot; an IP address only matches itself.
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.' && !isIpAddress(host);
}

HttpCookie::HttpCookie(std::string name, std::string value, std::string domain, std::string path)
    : name_(std::move(name)),
      value_(std::move(value)),
      domain_(lower(domain)),
      path_(path.empty() ? "/" : std::move(path)) {
    // Only one leading dot is removed, matching what fromSetCookieHeader does with a Domain
    // attribute.
    if (!domain_.empty() && domain_.front() == '.') domain_.erase(0, 1);
}

HttpCookiePtr HttpCookie::fromSetCookieHeader(std::string_view header, std::string_view requestUrl,
                                              std::int64_t nowUnix) {
    auto url = Url::parse(requestUrl);
    // No host name starts with a dot; a cookie's domain drops one, which would hand a cookie of
    // ".example" to "example".
    if (!url || url->host.front() == '.') return nullptr;
    std::string_view rest = header;
    std::size_t semicolon = rest.find(';');
    std::string_view pair = trim(rest.substr(0, semicolon));
    rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
    std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return nullptr;
    std::string_view name = trim(pair.substr(0, equals));
    if (name.empty()) return nullptr;
    // Without a Domain attribute the cookie stays host-only for the request's host; the value may
    // be empty.
    auto cookie =
        std::make_shared<HttpCookie>(std::string(name), std::string(trim(pair.substr(equals + 1))),
                                     url->host, defaultPath(url->path));
    // Set once a valid Max-Age is seen, so a later Expires is ignored while a later Max-Age still
    // overrides an earlier Expires.
    std::optional<std::int64_t> maxAge;
    while (!rest.empty()) {
        semicolon = rest.find(';');
        std::string_view attribute = trim(rest.substr(0, semicolon));
        rest =
            semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
        std::size_t eq = attribute.find('=');
        std::string key = lower(trim(attribute.substr(0, eq)));
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : trim(attribute.substr(eq + 1));
        if (key == "domain" && !value.empty()) {
            std::string domain = lower(value);
            if (domain.front() == '.') domain.erase(0, 1);
            // A host may set cookies for itself and its parent domains only, never for a whole
            // public suffix; an address has no parent and no subdomains.
            if (domain.empty() || !domainMatches(url->host, domain)) return nullptr;
            // A host that is itself an address or a public suffix may name itself: host "co.uk"
            // with Domain=co.uk gets a host-only cookie, while "a.co.uk" with Domain=co.uk is
            // rejected below.
            if (domain == url->host && (isIpAddress(domain) || isPublicSuffix(domain))) {
                cookie->domain_ = domain;
                cookie->hostOnly_ = true;
                continue;
            }
            if (isPublicSuffix(domain)) return nullptr;
            cookie->domain_ = domain;
            // Not host-only, so matchesUrl also sends it to subdomains of the domain.
            cookie->hostOnly_ = false;
        } else if (key == "path" && !value.empty() && value.front() == '/') {
            cookie->path_ = std::string(value);
        } else if (key == "expires" && !maxAge) {
            std::string date(value);
            // An unparseable date returns -1 and leaves the cookie as it was.
            time_t when = curl_getdate(date.c_str(), nullptr);
            if (when != -1) cookie->expires_ = static_cast<std::int64_t>(when);
        } else if (key == "max-age") {
            if (auto seconds = parseDeltaSeconds(value)) {
                maxAge = *seconds;
                // A value of zero or less sets the expiry to 0, a time long past; with a clock of
                // 1000 and Max-Age=60 it expires at 1060.
                cookie->expires_ = *seconds <= 0 ? 0 : saturatingAdd(nowUnix, *seconds);
            }
        } else if (key == "secure") {
            cookie->secure_ = true;
        } else if (key == "httponly") {
            cookie->httpOnly_ = true;
        }
    }
    return cookie;
}

bool HttpCookie::matchesUrl(std::string_view text) const {
    auto url = Url::parse(text);
    if (!url) return false;
    if (secure_ && url->scheme != "https") return false;
    // A host-only cookie needs the exact host; otherwise subdomains match too.
    bool hostOk = hostOnly_ ? url->host == domain_ : domainMatches(url->host, domain_);
    return hostOk && pathMatches(url->path, path_);
}

core::Dictionary HttpCookie::properties() const {
    core::Dictionary d{{"Name", name_}, {"Value", value_}, {"Domain", domain_}, {"Path", path_}};
    // "Expires" is written only for cookies that have one, so fromProperties reads its absence
    // back as session-only.
    if (expires_) d.set("Expires", *expires_);
    d.set("Secure", secure_);
    d.set("HttpOnly", httpOnly_);
    d.set("HostOnly", hostOnly_);
    return d;
}

HttpCookiePtr HttpCookie::fromProperties(const core::Dictionary& properties) {
    const core::Value* name = properties.find("Name");
    const core::Value* value = properties.find("Value");
    const core::Value* domain = properties.find("Domain");
    // Name must be non-empty text; Value and Domain must be text but may be empty.
    if (!name || !name->asText() || name->asText()->empty() || !value || !value->asText() ||
        !domain || !domain->asText()) {
        return nullptr;
    }
    std::string path = "/";
    if (const core::Value* p = properties.find("Path"); p && p->asText()) path = *p->asText();
    auto cookie =
        std::make_shared<HttpCookie>(*name->asText(), *value->asText(), *domain->asText(), path);
    if (const core::Value* e = properties.find("Expires"); e && e->asInteger()) {
        cookie->expires_ = *e->asInteger();
    }
    auto flag = [&](const char* key, bool fallback) {
        const core::Value* v = properties.find(key);
        return v && v->toBool() ? *v->toBool() : fallback;
    };
    cookie->secure_ = flag("Secure", false);
    cookie->httpOnly_ = flag("HttpOnly", false);
    // HostOnly defaults to true, so a dictionary without it gives a cookie that no subdomain
    // receives.
    cookie->hostOnly_ = flag("HostOnly", true);
    return cookie;
}

const core::Archive::Classes& HttpCookie::archiveClasses() {
    static const core::Archive::Classes classes{
        {std::string(kArchiveClassName),
         [](const core::Dictionary& state) -> core::ObjectPtr { return fromProperties(state); }}};
    return classes;
}

// Null entries are skipped and separators appear only between cookies, so an empty list gives an
// empty string; names and values are copied as they are.
std::string HttpCookie::headerValue(const HttpCookies& cookies) {
    std::string out;
    for (const auto& cookie : cookies) {
        if (!cookie) continue;
        if (!out.empty()) out += "; ";
        out += cookie->name_;
        out += '=';
        out += cookie->value_;
    }
    return out;
}

}  // namespace net
