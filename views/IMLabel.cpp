/*
 * Creates an IMLabel with its text, alignment, colour, font and optional background in one call.
 * It applies no border or rounding.
 */
#include "views/IMLabel.hpp"

#include <utility>

std::shared_ptr<IMLabel> IMLabel::initWithFrame(ui::Rect frame, std::string text,
                                                ui::TextAlignment textAlignment,
                                                ui::Color textColor, ui::Font font,
                                                std::optional<ui::Color> backgroundColor) {
    auto label = ui::create<IMLabel>(frame);
    label->setText(std::move(text));
    label->setTextAlignment(textAlignment);
    label->setTextColor(textColor);
    label->setFont(std::move(font));
    // A nullopt background is passed unchanged to the platform setter.
    label->setBackgroundColor(backgroundColor);
    return label;
}
