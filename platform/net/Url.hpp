#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

// The parts of an absolute http or https address that requests and cookies need.
struct Url {
    std::string scheme;  // lower case
    std::string host;    // lower case, without brackets
    int port = 0;        // the scheme's default when the address names none
    std::string path;    // "/" when empty; without the query

    static std::optional<Url> parse(std::string_view text);
    // scheme://host:port, for telling whether two addresses belong to the same server.
    std::string origin() const;
};

}  // namespace net
