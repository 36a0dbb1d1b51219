#pragma once

#include <memory>

namespace ui {
class Button;
}  // namespace ui

// A page with a back button in its title bar. The desktop's back keys press it (through the
// navigation, SwipeNavigationController::pressTopPageBackButton), so that they go back as the
// page's own button does, whatever the page does on its way out.
class BackButtonPage {
public:
    virtual ~BackButtonPage() = default;
    // The back button the page shows, if it has one.
    virtual std::shared_ptr<ui::Button> backButton() const = 0;
};
