#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/TextView.hpp"

// A multi-line form field styled in one call.
class IMTextView : public ui::TextView {
public:
    using ui::TextView::TextView;

    // With a border colour: a 1-point border in it and corners of radius 5; without: neither.
    static std::shared_ptr<IMTextView> initWithFrame(
        ui::Rect frame, std::weak_ptr<ui::TextViewDelegate> delegate, ui::KeyboardType keyboardType,
        ui::ReturnKeyType returnKeyType, std::string text, ui::TextAlignment textAlignment,
        ui::Color textColor, ui::Font font, std::optional<ui::Color> backgroundColor,
        std::optional<ui::Color> borderColor);
};
