/*
 * Routes every show through one ProgressHUDManager over the application window. Both are kept in
 * function-local statics whose accessors register resetForTesting with ProcessState on first use.
 * creatHUDManager takes the window once and makes the manager once over it. On every call it
 * restyles and raises the manager's HUD, so a changed font source shows in later HUDs. While no
 * window exists, every Show call does nothing.
 */
#include "views/WindowProgressHUD.hpp"

#include <string>

#include "platform/core/ProcessState.hpp"
#include "platform/ui/Window.hpp"
#include "views/ViewsHost.hpp"

namespace {

void registerStateReset() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("WindowProgressHUD", &WindowProgressHUD::resetForTesting);
}

std::shared_ptr<ui::Window>& window() {
    registerStateReset();
    static std::shared_ptr<ui::Window> taken;
    return taken;
}

std::shared_ptr<ProgressHUDManager>& manager() {
    registerStateReset();
    static std::shared_ptr<ProgressHUDManager> made;
    return made;
}

void setDetails(const std::shared_ptr<ProgressHUDManager>& hudManager, std::string_view details) {
    // A manager without a HUD drops the details.
    if (const auto& hud = hudManager->HUD()) hud->setDetailsLabelText(std::string(details));
}

}  // namespace

std::shared_ptr<ui::Window> WindowProgressHUD::sharedInstanceWindow() {
    // Only a non-null window is kept, so a call before any window exists returns nullptr and the
    // next call asks again. Once a window is kept, a later key window is not followed.
    if (!window()) window() = ViewsHost::applicationWindow();
    return window();
}

std::shared_ptr<ProgressHUDManager> WindowProgressHUD::creatHUDManager() {
    auto target = sharedInstanceWindow();
    if (!target) return nullptr;
    if (!manager()) manager() = ProgressHUDManager::initWithView(target);
    // Runs on every call, not just at creation, so the HUD is lifted above subviews added to the
    // window since the last show.
    if (const auto& hud = manager()->HUD()) {
        hud->setLabelFont(ViewsHost::appFont(14));
        target->bringSubviewToFront(hud);
    }
    return manager();
}

void WindowProgressHUD::ShowIndeterminateWithMessage(std::string_view text) {
    if (auto hudManager = creatHUDManager()) hudManager->showIndeterminateWithMessage(text);
}

void WindowProgressHUD::ShowIndeterminateWithMessage(std::string_view text, double duration) {
    if (auto hudManager = creatHUDManager()) {
        hudManager->showIndeterminateWithMessage(text, duration);
    }
}

void WindowProgressHUD::ShowIndeterminateWithMessage(std::string_view text,
                                                     std::string_view details) {
    if (auto hudManager = creatHUDManager()) {
        hudManager->showIndeterminateWithMessage(text);
        setDetails(hudManager, details);
    }
}

void WindowProgressHUD::ShowIndeterminateWithMessage(std::string_view text,
                                                     std::string_view details, double duration) {
    if (auto hudManager = creatHUDManager()) {
        hudManager->showIndeterminateWithMessage(text, duration);
        setDetails(hudManager, details);
    }
}

void WindowProgressHUD::ShowSuccessWithMessage(std::string_view text, double duration) {
    if (auto hudManager = creatHUDManager()) hudManager->showSuccessWithMessage(text, duration);
}

void WindowProgressHUD::ShowErrorWithMessage(std::string_view text, double duration) {
    if (auto hudManager = creatHUDManager()) hudManager->showErrorWithMessage(text, duration);
}

// After this, the next use takes the window afresh and makes a new manager over it.
void WindowProgressHUD::resetForTesting() {
    manager() = nullptr;
    window() = nullptr;
}
