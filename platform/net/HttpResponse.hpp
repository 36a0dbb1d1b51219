#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/HttpCookie.hpp"

namespace net {

// An answer of the server, whatever its status, or a copy of one from a response cache.
struct HttpResponse {
    int status = 0;
    // Header names in lower case, in the order received.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The cookies that the answer set (none when it came from a cache).
    HttpCookies cookies;
    bool fromCache = false;
    // The copy stands in for an answer that never came (kFallbackToCacheIfLoadFails).
    bool fellBackToCache = false;

    // The first header of that name (case-insensitive), or empty.
    std::string_view header(std::string_view name) const;
};

// Why a request got no answer.
struct HttpError {
    enum class Kind {
        InvalidUrl,  // not an http or https address
        Connection,  // refused, dropped, or the answer was cut short
        TimedOut,    // after every retry
        Tls,         // the server's certificate or the secure channel failed
        TooLarge,    // the body (as decoded) outgrew the request's limit
        Other,
    };
    Kind kind = Kind::Other;
    std::string message;
    int attempts = 0;
    // Decoded body bytes the client held when it gave up on the last attempt.
    std::size_t bodyBytes = 0;
};

}  // namespace net
