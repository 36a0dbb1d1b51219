/*
 * Splits the button into a right-aligned title at the left and an image at the right.
 */
#include "views/EnterButton.hpp"

#include "platform/ui/Label.hpp"

void EnterButton::init() {
    ui::Button::init();
    titleLabel()->setTextAlignment(ui::TextAlignment::Right);
}

ui::Rect EnterButton::imageRectForContentRect(ui::Rect contentRect) const {
    double w = contentRect.width();
    double h = contentRect.height();
    // With w 100 and h 40, the image sits at x 72, 27 by 24, and the title spans 7 to 71.
    return {0.6 * w + 12, 0.2 * h, 0.24 * w + 3, 0.6 * h};
}

ui::Rect EnterButton::titleRectForContentRect(ui::Rect contentRect) const {
    double w = contentRect.width();
    double h = contentRect.height();
    return {7, 0, 0.6 * w + 4, h};
}
