#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Bundle.hpp"
#include "platform/core/Value.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Geometry.hpp"

// Class-level helpers that nearly every screen uses: the strings table of the current language,
// the reading settings, text measuring, validation and transliteration.
class Util {
public:
    Util() = delete;

    // --- Language and strings table ---

    // The current language bundle (ug.lproj or zh-Hans.lproj); nullptr before one is loaded.
    static std::shared_ptr<const core::Bundle> bundle();
    // The current table's text for key; the key itself when the table lacks it; empty before a
    // language is loaded or when the loaded language had no resource folder.
    static std::string get(std::string_view key);
    // Stores the language under "userlanguage", writes the settings through, loads its bundle and
    // registers the push tag.
    static void initUserLanguage(std::string_view language);
    // Loads the stored language, storing "ug" first when none (or an empty one) is stored.
    static void initUserLanguage();
    // Same effects as initUserLanguage(language), in the order bundle, store, push tag.
    static void setUserLanguage(std::string_view language);
    // Switches between "ug" and "zh-Hans".
    static void changeLanguage();
    static std::optional<std::string> userLanguage();
    static bool userLanguageIsUyghurInApp();
    // "ئۇيغۇرچە" in Uyghur, otherwise "中文".
    static std::string userLanguageOfApp();
    static void registerPushTags();

    // The news server's base address, which "${SERVER}" in the tables' URL templates stands for:
    // VAROK_SERVER, else the setting "NewsServerAddress", else a placeholder host.
    static std::string serverAddress();

    // --- Reading settings ---

    // The stored label of the article font size, or the normal label.
    static std::string fontOfApp();
    // 16, 20 or 24 points.
    static std::int64_t getFontSize();
    static bool contentHaveNoImage();
    // On unless NO was stored.
    static bool contentDownloadAutomatic();

    // --- Text measuring ---

    // Width and height in points of text drawn in font within constraint, multi-line, the last
    // visible line truncated; cut toward zero.
    static std::int64_t getWidthOfString(std::string_view text, const ui::Font& font,
                                         ui::Size constraint);
    static std::int64_t getHeightOfString(std::string_view text, const ui::Font& font,
                                          ui::Size constraint);

    // --- Validation ---

    // Absent, JSON null, only white space, "(null)" or "null".
    static bool isBlankString(const core::Value& value);
    static bool isBlankString(const std::optional<std::string>& text);
    static bool isBlankString(std::string_view text);
    // Absent or without elements.
    static bool isBlankArray(const std::optional<core::ValueArray>& array);
    static bool isBlankArray(const core::ValueArray* array);
    static bool isMobileNumber(std::string_view text);
    static bool validateIDCardNumber(std::string_view text);
    // Uyghur in Arabic script to Latin script.
    static std::string convertToUly(std::string_view text);

    // Forgets the loaded language (tests).
    static void resetForTesting();
};
