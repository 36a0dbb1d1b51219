#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.hpp"

namespace core {

// The one place that reads and writes JSON. Reading uses simdjson; whatever the bytes hold
// (wrong types, invalid UTF-8, deep nesting, huge numbers), the result is a value or nullopt.
// The parsed document itself, for readers that walk it directly, is in JsonDom.hpp: the parser's
// header is large, and only those readers pay for it.
class Json {
public:
    // Parses a whole JSON document. Integers that do not fit 64 bits become reals.
    static std::optional<Value> parse(std::string_view bytes);

    // Whether the bytes hold one well-formed JSON document, without building a value.
    static bool isWellFormed(std::string_view bytes);

    // Writes a value as JSON. Data becomes an empty text and objects null: JSON has neither.
    // Pretty output breaks lines and indents by two spaces, with " : " between key and value.
    static std::string write(const Value& value, bool pretty = false);
};

}  // namespace core
