#pragma once

#include <memory>
#include <string_view>

#include "views/ProgressHUDManager.hpp"

namespace ui {
class Window;
}

// Class-level shows of one ProgressHUDManager over the application window. Callers hide it with
// creatHUDManager()->HUD()->hide(true).
class WindowProgressHUD {
public:
    WindowProgressHUD() = delete;

    // The application window, taken at the first use that finds one.
    static std::shared_ptr<ui::Window> sharedInstanceWindow();
    // The window's manager (made at the first use); brings a HUD it has to the front in the
    // application font at 14 points. nullptr while there is no window.
    static std::shared_ptr<ProgressHUDManager> creatHUDManager();

    static void ShowIndeterminateWithMessage(std::string_view text);
    static void ShowIndeterminateWithMessage(std::string_view text, double duration);
    static void ShowIndeterminateWithMessage(std::string_view text, std::string_view details);
    static void ShowIndeterminateWithMessage(std::string_view text, std::string_view details,
                                             double duration);
    static void ShowSuccessWithMessage(std::string_view text, double duration = -1);
    static void ShowErrorWithMessage(std::string_view text, double duration = -1);

    // Forgets the window and the manager (tests).
    static void resetForTesting();
};
