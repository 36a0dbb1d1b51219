#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "views/ProgressHUD.hpp"

namespace ui {
class Window;
}

// One HUD over the application window for short notices: each show replaces the one before.
class MySingletonClass {
public:
    MySingletonClass() = delete;

    // The application window, taken at the first use that finds one.
    static std::shared_ptr<ui::Window> sharedInstanceWindow();
    // Replaces the window HUD with one showing text in mode (the HUD's stored values), with the
    // image of imageName as its custom view, moved yOffset points down and with margin inside.
    static void showHUD(std::string_view text, int mode,
                        const std::optional<std::string>& imageName, float yOffset, float margin);
    // The same, hidden after time seconds unless another HUD has replaced it by then.
    static void showHUD(std::string_view text, int mode,
                        const std::optional<std::string>& imageName, float yOffset, float margin,
                        float time);
    // Removes the window HUD at once, without a fade.
    static void hideHUD();

    // The window HUD, if one is shown (tests).
    static std::shared_ptr<ProgressHUD> currentHUD();
    // Forgets the window and the HUD (tests).
    static void resetForTesting();
};
