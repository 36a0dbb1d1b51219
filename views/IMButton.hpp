#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"

// A plain (custom) button styled in one call. What is not given for the highlighted state
// (nullopt, nullptr) falls back to the normal state's.
class IMButton : public ui::Button {
public:
    using ui::Button::Button;

    static std::shared_ptr<IMButton> initWithFrame(
        ui::Rect frame, std::optional<std::string> titleNormal,
        std::optional<ui::Color> titleColorNormal, std::optional<std::string> titleHighlighted,
        std::optional<ui::Color> titleColorHighlighted, ui::Font font, ui::ImagePtr imageNormal,
        ui::ImagePtr imageHighlighted, ui::ImagePtr backgroundImageNormal,
        ui::ImagePtr backgroundImageHighlighted, std::optional<ui::Color> backgroundColor,
        double borderWidth, ui::Color borderColor, double cornerRadius);
};
