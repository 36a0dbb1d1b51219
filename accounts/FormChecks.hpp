#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/View.hpp"

// One check of a form's send: when fails() holds, the form shows the text of toastKey and sends
// nothing; otherwise onPass (if any) copies what was checked into the record being built.
struct FormCheck {
    const char* toastKey;
    std::function<bool()> fails;
    std::function<void()> onPass = {};
};

// Runs a form's table of checks. Each form writes its checks as one table in the order they
// apply, so the order the user meets them in is read off the table.
class FormChecks {
public:
    FormChecks() = delete;

    // The key of the first check that fails, running the onPass of those before it; nullopt when
    // all pass.
    static std::optional<std::string> firstFailure(const std::vector<FormCheck>& checks);
    // The same, and the failing check's text replaces every toast over view. True when all pass.
    static bool run(const std::vector<FormCheck>& checks, const ui::ViewPtr& view);

    // The conditions the tables are made of. Lengths count UTF-16 units, as the platform does.
    static bool isBlank(std::string_view text);
    static bool lengthOutside(std::string_view text, std::size_t shortest, std::size_t longest);
    // text cut to at most limit UTF-16 units, never inside a character.
    static std::string cutToLength(std::string_view text, std::size_t limit);
    static std::size_t length(std::string_view text);
};
