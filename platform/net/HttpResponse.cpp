/*
 * Finds a header by name ignoring ASCII case and returns the first match's value, or an empty
 * view, which also stands for a header present with an empty value.
 */
#include "platform/net/HttpResponse.hpp"

#include <algorithm>
#include <cctype>

namespace net {

std::string_view HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return value;
        }
    }
    return {};
}

}  // namespace net
