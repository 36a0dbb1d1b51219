#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Font.hpp"

namespace ui {
class Window;
}

// What the shared views take from the application without knowing it: the name of the
// application's font (the strings table's "font_app", which the frame installs at start-up), the
// texts of the strings table, the stored user language and the application's window.
class ViewsHost {
public:
    ViewsHost() = delete;

    // Asked each time a toast or HUD is made, so that a language switch changes the font of what
    // is made afterwards. An empty function (or an empty answer) means the system font.
    static void setAppFontNameSource(std::function<std::string()> source);
    // The application's font at size points.
    static ui::Font appFont(double size);

    // Where texts of the strings table come from (the frame installs its table lookup), so that
    // a language switch changes what is looked up afterwards.
    static void setTextSource(std::function<std::string(std::string_view key)> source);
    // The text of key in the current language; the key itself without a source.
    static std::string text(std::string_view key);

    // Where the stored user language ("ug", "zh-Hans") comes from; asked each time it is needed.
    static void setUserLanguageSource(std::function<std::optional<std::string>()> source);
    // The stored user language; nullopt without a source or with nothing stored.
    static std::optional<std::string> userLanguage();
    // Whether that language is Uyghur, which is written right to left.
    static bool userLanguageIsUyghur();

    // The application's window. The key window stands in for it until the application delegate
    // owns one; nullptr before any window is shown.
    static std::shared_ptr<ui::Window> applicationWindow();

    // Forgets the installed font, text and language sources (tests).
    static void resetForTesting();
};
