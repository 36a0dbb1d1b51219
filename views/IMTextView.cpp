/*
 * Creates a multi-line text view in one call, with its delegate, keyboard and return key, text,
 * alignment, colour, font and background, plus an optional border.
 */
#include "views/IMTextView.hpp"

#include <utility>

#include "views/IMView.hpp"

std::shared_ptr<IMTextView> IMTextView::initWithFrame(
    ui::Rect frame, std::weak_ptr<ui::TextViewDelegate> delegate, ui::KeyboardType keyboardType,
    ui::ReturnKeyType returnKeyType, std::string text, ui::TextAlignment textAlignment,
    ui::Color textColor, ui::Font font, std::optional<ui::Color> backgroundColor,
    std::optional<ui::Color> borderColor) {
    auto view = ui::create<IMTextView>(frame);
    view->setDelegate(std::move(delegate));
    view->setKeyboardType(keyboardType);
    view->setReturnKeyType(returnKeyType);
    view->setText(std::move(text));
    view->setTextAlignment(textAlignment);
    view->setTextColor(textColor);
    view->setFont(std::move(font));
    view->setBackgroundColor(backgroundColor);
    // Border width and radius are fixed at 1 and 5, as in IMTextField. Because the radius is not
    // 0, applyBorder also clips the content to the rounded corners.
    if (borderColor) IMView::applyBorder(*view, 1, *borderColor, 5);
    return view;
}
