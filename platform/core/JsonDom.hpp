#pragma once

#include <optional>
#include <string_view>

#include <simdjson.h>

namespace core {

// The parsed document, for readers that walk it directly (the record mapper). Integer literals
// beyond 64 bits are read as reals rather than costing the whole document. The element stays
// valid until the next parse on the same thread.
std::optional<simdjson::dom::element> parseJsonDom(std::string_view bytes);

}  // namespace core
