/*
 * Decodes and encodes UTF-8 one code point at a time, with length, trimming and cleaning helpers
 * built on next. next never fails: any malformed sequence yields U+FFFD and advances a single
 * byte, so every loop over it moves forward and resynchronises on the following byte.
 */
#include "platform/core/Utf8.hpp"

namespace core::utf8 {

// Precondition: pos < text.size(). The lead byte sets the length and payload bits: C3 A9 gives
// (0x03 << 6) | 0x29 = 0xE9 and advances two bytes.
char32_t next(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + length > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below min 0x80), values past U+10FFFF and
    // surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return cp;
}

void append(std::string& out, char32_t c) {
    // Values that UTF-8 cannot hold become U+FFFD rather than bytes.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // Code points from U+10000 take a surrogate pair; each malformed byte counts as one unit.
        units += next(text, pos) >= 0x10000 ? 2 : 1;
    }
    return units;
}

bool isWhitespaceOrNewline(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
        case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::string_view trimWhitespace(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t pos = start;
        if (!isWhitespaceOrNewline(next(text, pos))) break;
        start = pos;
    }
    // end is the byte just past the last non-whitespace code point, so an all-whitespace text
    // gives an empty view.
    std::size_t end = start;
    for (std::size_t pos = start; pos < text.size();) {
        if (!isWhitespaceOrNewline(next(text, pos))) end = pos;
    }
    return text.substr(start, end - start);
}

std::string sanitized(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each malformed byte comes out as the three bytes of U+FFFD, so the result is always
    // well-formed UTF-8.
    for (std::size_t pos = 0; pos < text.size();) append(out, next(text, pos));
    return out;
}

}  // namespace core::utf8
