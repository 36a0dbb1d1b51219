#include "views/Escapable.hpp"

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/PlatformActionSheet.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace {

// The platform's overlays have no way out of their own but their buttons: the cancel button,
// or the only button of an alert that has just one.
std::optional<bool> closePlatformOverlay(ui::View& view) {
    std::shared_ptr<ui::Button> button;
    if (auto* alert = dynamic_cast<ui::AlertView*>(&view)) {
        const int index = alert->cancelButtonIndex() >= 0 ? alert->cancelButtonIndex()
                          : alert->numberOfButtons() == 1 ? 0
                                                          : -1;
        button = alert->buttonAtIndex(index);
    } else if (auto* sheet = dynamic_cast<ui::PlatformActionSheet*>(&view)) {
        button = sheet->buttonAtIndex(sheet->cancelButtonIndex());
    } else {
        return std::nullopt;
    }
    if (!button || !button->isEnabled()) return false;
    button->sendActionsForControlEvents(ui::Control::TouchUpInside);
    return true;
}

// The answer of the frontmost view at or under view that takes Escape, front to back: a view's
// subviews lie in front of it, the last in front of the others.
std::optional<bool> closeFrontmost(const ui::ViewPtr& view) {
    if (view->isHidden() || view->alpha() <= 0) return std::nullopt;
    const auto& subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (std::optional<bool> closed = closeFrontmost(*it)) return closed;
    }
    if (auto* escapable = dynamic_cast<Escapable*>(view.get())) return escapable->performEscape();
    if (auto* escapable = dynamic_cast<Escapable*>(view->viewDelegate().get()))
        return escapable->performEscape();
    return closePlatformOverlay(*view);
}

}  // namespace

bool Escapable::closeTopmost() {
    std::vector<std::shared_ptr<ui::Window>> windows = ui::Window::windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (std::optional<bool> closed = closeFrontmost(*it)) return *closed;
    }
    return false;
}
