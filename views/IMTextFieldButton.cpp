/*
 * Lays out a field that shares its row with a button. Creation runs IMTextField::configure on the
 * new field, so setup matches IMTextField's. The rect overrides then trim the Chinese text and
 * editing widths and move the clear button 100 points left in either language.
 */
#include "views/IMTextFieldButton.hpp"

#include <utility>

namespace {

// Room kept at the end of a Chinese field's text for the button beside it; while editing, the
// text may run 10 points further.
constexpr double kButtonRoom = 100;
// For a Chinese field with a 300-point platform text area, the text gets 200 points at rest and
// 210 while editing.
constexpr double kEditingButtonRoom = 90;

}  // namespace

IMTextFieldButton::IMTextFieldButton(ui::Rect frame, bool languageIsZh)
    : IMTextField(frame, languageIsZh) {}

std::shared_ptr<IMTextFieldButton> IMTextFieldButton::initWithFrame(
    ui::Rect frame, std::weak_ptr<ui::TextFieldDelegate> delegate, BorderStyle borderStyle,
    ui::KeyboardType keyboardType, ui::ReturnKeyType returnKeyType, bool secureTextEntry,
    bool needLeftView, bool needRightView, std::string placeholder, ui::Color textColor,
    ui::Font font, const std::string& icon, std::optional<ui::Color> borderColor, bool languageZh) {
    auto field = ui::create<IMTextFieldButton>(frame, languageZh);
    // Any colour given becomes grey. nullopt stays nullopt, so that field still gets no border or
    // rounding.
    if (borderColor) borderColor = ui::Color::gray();
    IMTextField::configure(*field, frame.size, std::move(delegate), borderStyle, keyboardType,
                           returnKeyType, secureTextEntry, needLeftView, needRightView,
                           std::move(placeholder), textColor, std::move(font), icon, borderColor,
                           languageZh);
    return field;
}

ui::Rect IMTextFieldButton::textRectForBounds(ui::Rect bounds) const {
    ui::Rect r = ui::TextField::textRectForBounds(bounds);
    // Unlike IMTextField, the Uyghur layout keeps the full width here.
    return {r.x(), r.y() + 1, r.width() - (languageIsZh() ? kButtonRoom : 0), r.height()};
}

ui::Rect IMTextFieldButton::editingRectForBounds(ui::Rect bounds) const {
    ui::Rect r = ui::TextField::textRectForBounds(bounds);
    // Unlike IMTextField's editing area, there is no 5-point inset; x stays the platform's.
    return {r.x(), r.y() + 1, r.width() - (languageIsZh() ? kEditingButtonRoom : 0), r.height()};
}

ui::Rect IMTextFieldButton::clearButtonRectForBounds(ui::Rect bounds) const {
    ui::Rect r = ui::TextField::clearButtonRectForBounds(bounds);
    // The clear button moves 100 points left in either language, while only the Chinese text areas
    // keep that room free.
    return {r.x() - kButtonRoom, r.y(), r.width(), r.height()};
}
