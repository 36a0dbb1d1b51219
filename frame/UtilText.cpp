// Util's text operations: measuring, blankness, number checks and transliteration.
#include <cmath>
#include <regex>

#include "frame/Util.hpp"
#include "platform/core/Utf8.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/TextMeasurer.hpp"

namespace {

// Cuts a measured length toward zero; a measurer's NaN or negative answer counts as nothing.
std::int64_t cut(double length) {
    // NaN fails this comparison, so it lands here together with zero and negative lengths.
    if (!(length > 0)) return 0;
    // Lengths of 9.0e18 or more give INT64_MAX without converting, since converting a double
    // beyond the int64 range is undefined; smaller ones are truncated, so 12.9 gives 12.
    if (length >= 9.0e18) return INT64_MAX;
    return static_cast<std::int64_t>(std::trunc(length));
}

}  // namespace

// Width and height come from separate calls to the shared measurer, each keeping one side of the
// bounding size.
std::int64_t Util::getWidthOfString(std::string_view text, const ui::Font& font,
                                    ui::Size constraint) {
    return cut(ui::TextMeasurer::shared().boundingSize(text, font, constraint).width);
}

std::int64_t Util::getHeightOfString(std::string_view text, const ui::Font& font,
                                     ui::Size constraint) {
    return cut(ui::TextMeasurer::shared().boundingSize(text, font, constraint).height);
}

bool Util::isBlankString(std::string_view text) {
    // White space is trimmed only for the emptiness test; the null words must match the whole
    // text, so " null" with a leading space is not blank.
    if (core::utf8::trimWhitespace(text).empty()) return true;
    return text == "(null)" || text == "null";
}

bool Util::isBlankString(const std::optional<std::string>& text) {
    return !text || isBlankString(std::string_view(*text));
}

bool Util::isBlankString(const core::Value& value) {
    if (value.isNull()) return true;
    if (const std::string* text = value.asText()) return isBlankString(std::string_view(*text));
    // Numbers read as their digits, which are never blank; containers and objects have no text.
    return false;
}

bool Util::isBlankArray(const std::optional<core::ValueArray>& array) {
    return !array || array->empty();
}

bool Util::isBlankArray(const core::ValueArray* array) {
    return !array || array->empty();
}

bool Util::isMobileNumber(std::string_view text) {
    // Mainland mobile prefixes, kept exactly as the operators' number plans were written down;
    // tested in this order, any match accepts.
    static const std::regex patterns[] = {
        std::regex(R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)"),
        std::regex(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)"),
        std::regex(R"(^1((33|53|8[019])[0-9]|349)\d{7}$)"),
        std::regex(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"),
    };
    for (const std::regex& pattern : patterns) {
        // regex_match must consume the whole text, so any extra character, a space included,
        // rejects the number.
        if (std::regex_match(text.begin(), text.end(), pattern)) return true;
    }
    return false;
}

bool Util::validateIDCardNumber(std::string_view text) {
    static const char* const regions[] = {"11", "12", "13", "14", "15", "21", "22", "23", "31",
                                          "32", "33", "34", "35", "36", "37", "41", "42", "43",
                                          "44", "45", "46", "50", "51", "52", "53", "54", "61",
                                          "62", "63", "64", "65", "71", "81", "82", "91"};
    std::string_view trimmed = core::utf8::trimWhitespace(text);
    // The length is counted in UTF-16 units of the trimmed text, so any 15 or 18 characters pass
    // this test; after it, only the first two bytes are compared with the region table.
    std::size_t length = core::utf8::utf16Length(trimmed);
    if (length != 15 && length != 18) return false;
    std::string_view prefix = trimmed.substr(0, 2);
    for (const char* region : regions) {
        if (prefix == region) return true;
    }
    return false;
}

std::string Util::convertToUly(std::string_view text) {
    struct Letter {
        char32_t arabic;
        const char* latin;
    };
    static const Letter table[] = {
        {U'\u0626', ""},   {U'\u0627', "a"},  {U'\u06D5', "e"},  {U'\u06D0', "é"},
        {U'\u0649', "i"},  {U'\u0648', "o"},  {U'\u06C7', "u"},  {U'\u06C6', "ö"},
        {U'\u06C8', "ü"},  {U'\u0634', "sh"}, {U'\u06AD', "ng"}, {U'\u063A', "gh"},
        {U'\u0686', "ch"}, {U'\u0628', "b"},  {U'\u062F', "d"},  {U'\u0641', "f"},
        {U'\u06AF', "g"},  {U'\u06BE', "h"},  {U'\u062C', "j"},  {U'\u0643', "k"},
        {U'\u0644', "l"},  {U'\u0645', "m"},  {U'\u0646', "n"},  {U'\u067E', "p"},
        {U'\u0642', "q"},  {U'\u0631', "r"},  {U'\u0633', "s"},  {U'\u062A', "t"},
        {U'\u06CB', "w"},  {U'\u064A', "y"},  {U'\u0632', "z"},  {U'\u062E', "x"},
        {U'\u061F', "?"},  {U'\u060C', ","},  {U'\u061B', ";"},
    };
    std::string out;
    out.reserve(text.size());
    // Each step decodes one code point and moves pos past it; start keeps its first byte so that
    // an unmatched code point is copied as it was.
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t start = pos;
        char32_t c = core::utf8::next(text, pos);
        const Letter* letter = nullptr;
        // The table is searched linearly for each code point; an entry with empty text removes its
        // letter from the output.
        for (const Letter& l : table) {
            if (l.arabic == c) {
                letter = &l;
                break;
            }
        }
        if (letter) {
            out += letter->latin;
        } else {
            out.append(text.substr(start, pos - start));  // unchanged, even if not valid UTF-8
        }
    }
    return out;
}

std::string Util::encodeString(std::string_view text) {
    return net::UrlFormat::escapeComponent(text);
}

std::optional<std::string> Util::decodeString(std::string_view text) {
    std::optional<std::string> out = net::UrlFormat::unescape(text, {});
    // Comparing with a sanitized copy detects bytes that are not valid UTF-8: any change means the
    // text did not decode cleanly.
    if (!out || core::utf8::sanitized(*out) != *out) return std::nullopt;
    return out;
}
