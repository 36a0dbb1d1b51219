#pragma once

#include "platform/ui/Button.hpp"

// A tab bar or toolbar button that stacks its image over its title: the image in the upper
// 0.6 of the content height, the title in the lower 0.4. The screens set images, titles,
// colours, font and alignment themselves.
class TabBarButton : public ui::Button {
public:
    using ui::Button::Button;

    // Relative to the button's own bounds; the content rectangle's origin is not used.
    ui::Rect imageRectForContentRect(ui::Rect contentRect) const override;
    ui::Rect titleRectForContentRect(ui::Rect contentRect) const override;
};
