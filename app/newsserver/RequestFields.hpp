#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Value.hpp"

// How the sample server reads what a request sends: its query's parameters and its form's
// fields.
namespace RequestFields {

// The whole number of the query's parameter name; fallback when it is absent or no number.
long long param(const std::map<std::string, std::string>& params, const std::string& name,
                long long fallback = 0);
// The text of the form's field key; "" when it is absent or not text.
std::string textOf(const core::Dictionary& data, std::string_view key);
// Whether text holds nothing but spaces, tabs and line ends.
bool blank(std::string_view text);
// The length of text as the application counts it, in UTF-16 units.
std::size_t lengthOf(std::string_view text);

}  // namespace RequestFields
