#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Font.hpp"

namespace ui {
class Window;
}

// What the shared views take from the application without knowing it: the name of the
// application's font (the strings table's "font_app", which the frame installs at start-up) and
// the application's window.
class ViewsHost {
public:
    ViewsHost() = delete;

    // Asked each time a toast or HUD is made, so that a language switch changes the font of what
    // is made afterwards. An empty function (or an empty answer) means the system font.
    static void setAppFontNameSource(std::function<std::string()> source);
    // The application's font at size points.
    static ui::Font appFont(double size);

    // The application's window. The key window stands in for it until the application delegate
    // owns one; nullptr before any window is shown.
    static std::shared_ptr<ui::Window> applicationWindow();

    // Forgets the installed font source (tests).
    static void resetForTesting();
};
