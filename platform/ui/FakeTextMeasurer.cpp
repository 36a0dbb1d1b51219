/*
 * Measures text from fixed ratios of the font size. Each "\n"-separated line counts its UTF-16
 * units, wraps at perLine units, and contributes its rows and its clipped width.
 */
#include "platform/ui/FakeTextMeasurer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/Utf8.hpp"

namespace ui {

Size FakeTextMeasurer::boundingSize(std::string_view utf8, const Font& font, Size constraint) {
    if (utf8.empty() || !(font.size > 0)) return {};
    Size limits{limitOf(constraint.width), limitOf(constraint.height)};
    double advance = font.size * kAdvance;
    // Infinite when there is no width limit; a line always holds at least one unit.
    double perLine = std::max(1.0, std::floor(limits.width / advance));

    double lines = 0;
    double widestUnits = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        auto units = static_cast<double>(core::utf8::utf16Length(utf8.substr(start, end - start)));
        // An empty line, for example between "\n\n", still takes one row. For example, at size 20
        // and width 100, perLine is 10, so 12 units take 2 rows, giving 100 by 48.
        lines += std::max(1.0, std::ceil(units / perLine));
        widestUnits = std::max(widestUnits, std::min(units, perLine));
        if (end == utf8.size()) break;
        start = end + 1;
    }
    return Size{std::min(widestUnits * advance, limits.width),
                std::min(lines * font.size * kLineHeight, limits.height)};
}

}  // namespace ui
