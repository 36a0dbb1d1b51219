#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Bundle.hpp"
#include "views/ViewsHost.hpp"

namespace testviews {

// While it lives, ViewsHost answers from the application's own strings table of one language
// ("ug" or "zh-Hans"), as the frame sets it up at start-up: the texts and "font_app" come from
// that table, and the language is the stored one. Its end forgets every ViewsHost source.
class StringsTableLanguage {
public:
    explicit StringsTableLanguage(const std::string& language) {
        auto table = core::Bundle::atPath(core::Bundle::main()->path() / (language + ".lproj"));
        if (!table) {
            ADD_FAILURE() << "no strings table for " << language;
            return;
        }
        ViewsHost::setTextSource(
            [table](std::string_view key) { return table->localizedString(key); });
        ViewsHost::setAppFontNameSource([table] { return table->localizedString("font_app"); });
        ViewsHost::setUserLanguageSource(
            [language] { return std::optional<std::string>(language); });
    }
    ~StringsTableLanguage() { ViewsHost::resetForTesting(); }
    StringsTableLanguage(const StringsTableLanguage&) = delete;
    StringsTableLanguage& operator=(const StringsTableLanguage&) = delete;
};

// The name a test parameterised by language gets: "ug", "zhHans".
inline std::string languageTestName(const std::string& language) {
    std::string name;
    for (char c : language) {
        if (c != '-') name += c;
    }
    return name;
}

}  // namespace testviews
