/*
 * Runs a form's table of checks in order and supplies the length tests those tables use, counting
 * UTF-16 units. run relies on firstFailure and turns the failing key into a toast. cutToLength
 * steps through the UTF-8 text one whole character at a time, so the cut always ends on a
 * character boundary.
 */
#include "accounts/FormChecks.hpp"

#include "frame/Util.hpp"
#include "platform/core/Utf8.hpp"
#include "views/ToastView.hpp"

std::optional<std::string> FormChecks::firstFailure(const std::vector<FormCheck>& checks) {
    for (const FormCheck& check : checks) {
        if (check.fails()) return std::string(check.toastKey);
        if (check.onPass) check.onPass();
    }
    return std::nullopt;
}

bool FormChecks::run(const std::vector<FormCheck>& checks, const ui::ViewPtr& view) {
    auto failed = firstFailure(checks);
    if (!failed) return true;
    ToastView::showAlone(view, Util::get(*failed));
    return false;
}

bool FormChecks::isBlank(std::string_view text) {
    return Util::isBlankString(text);
}

std::size_t FormChecks::length(std::string_view text) {
    return core::utf8::utf16Length(text);
}

bool FormChecks::lengthOutside(std::string_view text, std::size_t shortest, std::size_t longest) {
    std::size_t units = length(text);
    return units < shortest || units > longest;
}

std::string FormChecks::cutToLength(std::string_view text, std::size_t limit) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        char32_t c = core::utf8::next(text, next);
        // A character outside the basic plane takes a surrogate pair: both units or neither.
        std::size_t width = c > 0xFFFF ? 2 : 1;
        // With limit 3 and two characters beyond the basic plane, the first makes units 2 and the
        // second would make 4, so only the first is kept.
        if (units + width > limit) break;
        units += width;
        pos = next;
    }
    return std::string(text.substr(0, pos));
}
