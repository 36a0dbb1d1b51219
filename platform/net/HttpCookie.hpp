#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Archive.hpp"

namespace net {

class HttpCookie;
using HttpCookiePtr = std::shared_ptr<HttpCookie>;
using HttpCookies = std::vector<HttpCookiePtr>;

// One cookie with every attribute it was set with. Archivable, so that a list of cookies can be
// kept under a settings key and read back attribute for attribute.
class HttpCookie final : public core::Archivable {
public:
    static constexpr std::string_view kArchiveClassName = "net.HttpCookie";

    HttpCookie(std::string name, std::string value, std::string domain, std::string path = "/");

    // Reads one "Set-Cookie" header value of an answer from requestUrl; nullptr for a header with
    // no name=value pair or for a domain that the answer's host may not set: one that is not the
    // host or a parent of it, a public suffix ("com", "co.uk") other than the host itself, or
    // anything but the address itself when the host is an IP address. nowUnix is the wall clock
    // in seconds since 1970, for "Max-Age" (which saturates rather than overflows).
    static HttpCookiePtr fromSetCookieHeader(std::string_view header, std::string_view requestUrl,
                                             std::int64_t nowUnix);

    const std::string& name() const { return name_; }
    const std::string& value() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }
    // Lower case, without a leading dot.
    const std::string& domain() const { return domain_; }
    const std::string& path() const { return path_; }
    // Seconds since 1970; none for a session-only cookie.
    const std::optional<std::int64_t>& expires() const { return expires_; }
    void setExpires(std::optional<std::int64_t> expires) { expires_ = expires; }
    bool isSessionOnly() const { return !expires_.has_value(); }
    bool isSecure() const { return secure_; }
    void setSecure(bool secure) { secure_ = secure; }
    bool isHttpOnly() const { return httpOnly_; }
    void setHttpOnly(bool httpOnly) { httpOnly_ = httpOnly; }
    // Sent only to the host that set it, not to its subdomains.
    bool isHostOnly() const { return hostOnly_; }
    void setHostOnly(bool hostOnly) { hostOnly_ = hostOnly; }

    // Whether host is in domain: the same name, or a name under it when host is not an IP
    // address (both lower case).
    static bool domainMatches(std::string_view host, std::string_view domain);
    // Whether host (as a parsed address gives it) is an IPv4 or IPv6 address.
    static bool isIpAddress(std::string_view host);
    // A domain under which anyone may register names ("com", "co.uk", "github.io"), by the public
    // suffix list; a name the list does not know counts as one at its last label, as browsers
    // count them.
    static bool isPublicSuffix(std::string_view domain);

    // Whether a request to url carries this cookie: domain, path and the secure flag match.
    bool matchesUrl(std::string_view url) const;

    // The cookie's attributes by name ("Name", "Value", "Domain", "Path", "Expires", "Secure",
    // "HttpOnly", "HostOnly"): the archived state and the stored property dictionary alike.
    core::Dictionary properties() const;
    static HttpCookiePtr fromProperties(const core::Dictionary& properties);

    std::string archiveClassName() const override { return std::string(kArchiveClassName); }
    core::Dictionary archiveState() const override { return properties(); }
    // The classes to hand to core::Archive::decode for an archive of cookies.
    static const core::Archive::Classes& archiveClasses();

    // "name=value; name=value", as a request's "Cookie" header carries the cookies.
    static std::string headerValue(const HttpCookies& cookies);

private:
    std::string name_;
    std::string value_;
    std::string domain_;
    std::string path_;
    std::optional<std::int64_t> expires_;
    bool secure_ = false;
    bool httpOnly_ = false;
    bool hostOnly_ = true;
};

}  // namespace net
