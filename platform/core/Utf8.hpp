#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core::utf8 {

// Decodes the code point at text[pos] and moves pos past it. An invalid or truncated sequence
// counts as one U+FFFD for its first byte, so every text decodes and no byte is skipped twice.
char32_t next(std::string_view text, std::size_t& pos);

void append(std::string& out, char32_t codePoint);

// Length in UTF-16 code units, the unit the platform counts texts in.
std::size_t utf16Length(std::string_view text);

// White space and line breaks as the platform's character set names them (tab, the line
// breaks, and the space separators such as no-break space and the ideographic space).
bool isWhitespaceOrNewline(char32_t c);

// The text without white space and line breaks at both ends.
std::string_view trimWhitespace(std::string_view text);

// The text with every invalid sequence replaced by U+FFFD.
std::string sanitized(std::string_view text);

}  // namespace core::utf8
