/*
 * Splits an absolute http or https address into a lower-cased scheme and host, a port and a path.
 * It rejects other schemes, unclosed brackets and ports outside 1 to 65535, and origin() joins the
 * first three back for comparing servers.
 */
#include "platform/net/Url.hpp"

#include <algorithm>
#include <cctype>

#include "platform/core/Value.hpp"

namespace net {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    Url url;
    // The scheme is whatever comes before the first "://". Only http and https are kept, each with
    // its default port, which an explicit port replaces further down.
    std::size_t colon = text.find("://");
    if (colon == std::string_view::npos) return std::nullopt;
    url.scheme = lower(text.substr(0, colon));
    if (url.scheme == "http") {
        url.port = 80;
    } else if (url.scheme == "https") {
        url.port = 443;
    } else {
        return std::nullopt;
    }
    std::string_view rest = text.substr(colon + 3);
    std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // When no "/", "?" or "#" follows the authority, the whole rest is the authority and the tail
    // is empty, so the path becomes "/".
    std::string_view tail = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // A bracketed host keeps what lies between the brackets, and anything after "]" must be ":"
    // and a port, so "[::1]x" fails.
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
        }
    } else if (std::size_t c = authority.rfind(':'); c != std::string_view::npos) {
        host = authority.substr(0, c);
        port = authority.substr(c + 1);
    }
    if (host.empty()) return std::nullopt;
    url.host = lower(host);
    if (!port.empty()) {
        if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        auto number = core::parseInteger(port);
        if (!number || *number <= 0 || *number > 65535) return std::nullopt;
        url.port = static_cast<int>(*number);
    }
    // The path stops at the query or fragment and keeps its case.
    std::size_t pathEnd = tail.find_first_of("?#");
    url.path = std::string(tail.substr(0, pathEnd));
    if (url.path.empty()) url.path = "/";
    return url;
}

std::string Url::origin() const {
    return scheme + "://" + host + ":" + std::to_string(port);
}

}  // namespace net
