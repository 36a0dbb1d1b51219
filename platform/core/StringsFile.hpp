#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Reader of the platform's strings-file format: `"key" = "value";` pairs with /* */ and //
// comments, escapes (\n \t \r \" \\ \' \uXXXX \UXXXX), bare-word keys and values, and the short
// form `"key";` meaning the key maps to itself. UTF-8, or UTF-16 with a byte-order mark.
class StringsFile {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    struct Error {
        std::size_t line = 0;
        std::string message;
    };

    // The table, or the first error. A later duplicate key replaces an earlier one.
    static std::optional<Table> parse(std::string_view bytes, Error* error = nullptr);
};

}  // namespace core
