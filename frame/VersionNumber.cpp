/*
 * Compares version texts one dot-separated part at a time, reading each part's leading digits as a
 * number that saturates at the 64-bit maximum.
 */
#include "frame/VersionNumber.hpp"

#include <cstdint>
#include <limits>

namespace {

// The next dot-separated part of text as a number (saturating), and text moved past it.
std::uint64_t nextPart(std::string_view& text) {
    std::size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    std::uint64_t value = 0;
    for (char c : part) {
        // A part "1a" reads as 1 and a part "a1" reads as 0.
        if (c < '0' || c > '9') break;
        std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // The check comes before the multiplication so the value cannot wrap, and an overlong part
        // reads as the maximum.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::numeric_limits<std::uint64_t>::max();
        }
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

int VersionNumber::compare(std::string_view a, std::string_view b) {
    // The loop runs while either text has parts left: "2" against "2.0.1" gives 2=2, 0=0, then
    // 0<1, so -1.
    while (!a.empty() || !b.empty()) {
        std::uint64_t x = nextPart(a);
        std::uint64_t y = nextPart(b);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}
