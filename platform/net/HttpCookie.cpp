#include "platform/net/HttpCookie.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/net/Url.hpp"

namespace net {

namespace {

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

bool domainMatches(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

bool pathMatches(std::string_view requestPath, std::string_view cookiePath) {
    if (requestPath == cookiePath) return true;
    if (!requestPath.starts_with(cookiePath)) return false;
    return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

std::string defaultPath(std::string_view requestPath) {
    std::size_t slash = requestPath.rfind('/');
    if (requestPath.empty() || requestPath.front() != '/' || slash == 0) return "/";
    return std::string(requestPath.substr(0, slash));
}

}  // namespace

HttpCookie::HttpCookie(std::string name, std::string value, std::string domain, std::string path)
    : name_(std::move(name)),
      value_(std::move(value)),
      domain_(lower(domain)),
      path_(path.empty() ? "/" : std::move(path)) {
    if (!domain_.empty() && domain_.front() == '.') domain_.erase(0, 1);
}

HttpCookiePtr HttpCookie::fromSetCookieHeader(std::string_view header, std::string_view requestUrl,
                                              std::int64_t nowUnix) {
    auto url = Url::parse(requestUrl);
    if (!url) return nullptr;
    std::string_view rest = header;
    std::size_t semicolon = rest.find(';');
    std::string_view pair = trim(rest.substr(0, semicolon));
    rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
    std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return nullptr;
    std::string_view name = trim(pair.substr(0, equals));
    if (name.empty()) return nullptr;
    auto cookie =
        std::make_shared<HttpCookie>(std::string(name), std::string(trim(pair.substr(equals + 1))),
                                     url->host, defaultPath(url->path));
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
            // A host may set cookies for itself and its parent domains only.
            if (domain.empty() || !domainMatches(url->host, domain)) return nullptr;
            cookie->domain_ = domain;
            cookie->hostOnly_ = false;
        } else if (key == "path" && !value.empty() && value.front() == '/') {
            cookie->path_ = std::string(value);
        } else if (key == "expires" && !maxAge) {
            std::string date(value);
            time_t when = curl_getdate(date.c_str(), nullptr);
            if (when != -1) cookie->expires_ = static_cast<std::int64_t>(when);
        } else if (key == "max-age") {
            if (auto seconds = core::parseInteger(value)) {
                maxAge = *seconds;
                cookie->expires_ = *seconds <= 0 ? 0 : nowUnix + *seconds;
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
    bool hostOk = hostOnly_ ? url->host == domain_ : domainMatches(url->host, domain_);
    return hostOk && pathMatches(url->path, path_);
}

core::Dictionary HttpCookie::properties() const {
    core::Dictionary d{{"Name", name_}, {"Value", value_}, {"Domain", domain_}, {"Path", path_}};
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
    cookie->hostOnly_ = flag("HostOnly", true);
    return cookie;
}

const core::Archive::Classes& HttpCookie::archiveClasses() {
    static const core::Archive::Classes classes{
        {std::string(kArchiveClassName),
         [](const core::Dictionary& state) -> core::ObjectPtr { return fromProperties(state); }}};
    return classes;
}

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
