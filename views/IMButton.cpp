/*
 * Builds an IMButton in one call. It sets the title, title colour, image and background image for
 * the normal and then the highlighted state, then the title font and background colour, and last
 * the border and rounding through IMView::applyBorder.
 */
#include "views/IMButton.hpp"

#include <utility>

#include "platform/ui/Label.hpp"
#include "views/IMView.hpp"

std::shared_ptr<IMButton> IMButton::initWithFrame(
    ui::Rect frame, std::optional<std::string> titleNormal,
    std::optional<ui::Color> titleColorNormal, std::optional<std::string> titleHighlighted,
    std::optional<ui::Color> titleColorHighlighted, ui::Font font, ui::ImagePtr imageNormal,
    ui::ImagePtr imageHighlighted, ui::ImagePtr backgroundImageNormal,
    ui::ImagePtr backgroundImageHighlighted, std::optional<ui::Color> backgroundColor,
    double borderWidth, ui::Color borderColor, double cornerRadius) {
    auto button = ui::create<IMButton>(frame);
    // Titles and title colours are optionals passed straight to the platform setters, so nullopt
    // reaches them as no value for that state.
    button->setTitle(std::move(titleNormal), Normal);
    button->setTitleColor(titleColorNormal, Normal);
    button->setTitle(std::move(titleHighlighted), Highlighted);
    button->setTitleColor(titleColorHighlighted, Highlighted);
    button->setImage(std::move(imageNormal), Normal);
    button->setImage(std::move(imageHighlighted), Highlighted);
    button->setBackgroundImage(std::move(backgroundImageNormal), Normal);
    button->setBackgroundImage(std::move(backgroundImageHighlighted), Highlighted);
    // The font is set on the title label, so it applies to the title in every state.
    button->titleLabel()->setFont(std::move(font));
    button->setBackgroundColor(backgroundColor);
    // Border and rounding come last. A radius other than 0 also turns on clipping, so the images
    // set above are cut to the rounded corners.
    IMView::applyBorder(*button, borderWidth, borderColor, cornerRadius);
    return button;
}
