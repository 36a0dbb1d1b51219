#pragma once

#include "platform/ui/Button.hpp"

// A button with a right-aligned title at the left and a small image at the right.
class EnterButton : public ui::Button {
public:
    using ui::Button::Button;
    void init() override;

    // Relative to the button's own bounds; the content rectangle's origin is not used.
    ui::Rect imageRectForContentRect(ui::Rect contentRect) const override;
    ui::Rect titleRectForContentRect(ui::Rect contentRect) const override;
};
