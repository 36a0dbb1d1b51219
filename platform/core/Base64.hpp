#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core::base64 {

// The standard alphabet ("A"-"Z", "a"-"z", "0"-"9", "+", "/"), padded with "=", on one line.
std::string encode(std::string_view bytes);
// The bytes of standard Base64 text, padded or not; nullopt for any other character (line
// breaks included) or a length no encoder writes.
std::optional<std::string> decode(std::string_view text);

}  // namespace core::base64
