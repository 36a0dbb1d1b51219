#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "platform/core/Value.hpp"

namespace core {

// The one place that reads and writes JSON. Reading uses simdjson; whatever the bytes hold
// (wrong types, invalid UTF-8, deep nesting, huge numbers), the result is a value or nullopt.
class Json {
public:
    // Parses a whole JSON document. Integers that do not fit 64 bits become reals.
    static std::optional<Value> parse(std::string_view bytes);

    // The parsed document, for readers that walk it directly (the record mapper). Integer
    // literals beyond 64 bits are read as reals rather than costing the whole document. The
    // element stays valid until the next parse on the same thread.
    static std::optional<simdjson::dom::element> parseDom(std::string_view bytes);

    // Writes a value as JSON. Data becomes an empty text and objects null: JSON has neither.
    // Pretty output breaks lines and indents by two spaces, with " : " between key and value.
    static std::string write(const Value& value, bool pretty = false);
};

}  // namespace core
