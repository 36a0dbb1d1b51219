/*
 * Shared show, tap and dismiss logic for overlays of titled buttons. The visible_ and clicked_
 * flags make each tap report once and each dismissal once, whatever the delegate's call-backs do
 * in between.
 */
#include "platform/ui/ButtonOverlay.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

std::string ButtonOverlay::buttonTitleAtIndex(int index) const {
    // Checked against buttons_, so a title is returned only for an index that has a made button.
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[static_cast<std::size_t>(index)];
}

std::shared_ptr<Button> ButtonOverlay::buttonAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

// clicked_ is reset so that each showing takes one tap; the frame is set to the window's bounds
// before layout runs.
void ButtonOverlay::show() {
    if (visible_) return;
    auto window = Window::keyWindow();
    if (!window) return;
    visible_ = true;
    clicked_ = false;
    setFrame(window->bounds());
    window->addSubview(core::sharedFrom(this));
    layoutSubviews();
}

void ButtonOverlay::dismissWithClickedButtonIndex(int index) {
    if (!visible_) return;
    visible_ = false;
    // Keeps the overlay alive through the call-back even when the window held the last reference.
    auto self = shared_from_this();
    removeFromSuperview();
    reportDismissed(index);
}

// Appends to buttons_, so a second call adds a second set of buttons.
const std::vector<std::shared_ptr<Button>>& ButtonOverlay::makeButtons(View& container) {
    for (int index = 0; index < static_cast<int>(buttonTitles_.size()); ++index) {
        auto button = create<Button>(Rect{}, Button::Type::System);
        button->setTitle(buttonTitles_[static_cast<std::size_t>(index)], Control::Normal);
        button->setTag(index);
        button->addTarget(
            button,
            core::bindWeak(this, [index](ButtonOverlay& self) { self.buttonTapped(index); }),
            Control::TouchUpInside);
        container.addSubview(button);
        buttons_.push_back(std::move(button));
    }
    return buttons_;
}

// Reports the click before dismissing. If the delegate dismissed from reportClicked, the dismissal
// call here does nothing, so the dismissal is still reported once; self keeps the overlay alive
// across both calls.
void ButtonOverlay::buttonTapped(int index) {
    if (!visible_ || clicked_) return;
    clicked_ = true;
    auto self = shared_from_this();
    reportClicked(index);
    dismissWithClickedButtonIndex(index);
}

}  // namespace ui
