/*
 * Small readers of query parameters and form fields shared by the server's answers; each falls
 * back to a default instead of failing.
 */
#include "app/newsserver/RequestFields.hpp"

namespace RequestFields {

long long param(const std::map<std::string, std::string>& params, const std::string& name,
                long long fallback) {
    auto it = params.find(name);
    if (it == params.end()) return fallback;
    try {
        // std::stoll skips leading spaces and stops at the first non-digit, so "12abc" reads as
        // 12. An out-of-range number throws and gives fallback.
        return std::stoll(it->second);
    } catch (...) {
        return fallback;
    }
}

std::string textOf(const core::Dictionary& data, std::string_view key) {
    const core::Value* value = data.find(key);
    const std::string* text = value ? value->asText() : nullptr;
    return text ? *text : std::string();
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::size_t lengthOf(std::string_view text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        // A lead byte counts once, and a four-byte lead counts twice (a surrogate pair): "a"
        // followed by U+1F600 gives 3.
        if ((c & 0xC0) != 0x80) units += (c >= 0xF0) ? 2 : 1;
    }
    return units;
}

}  // namespace RequestFields
