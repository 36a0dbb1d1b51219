#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/TextField.hpp"
#include "views/IMTextField.hpp"

// IMTextField's twin for a field that shares its row with a button: made from the same arguments
// in the same steps, with the same side views and placeholder, but in the Chinese layout its text
// stops 100 points short of the end, where the clear button moves, and a border, whatever colour
// is asked, is grey.
class IMTextFieldButton : public IMTextField {
public:
    IMTextFieldButton(ui::Rect frame, bool languageIsZh);

    static std::shared_ptr<IMTextFieldButton> initWithFrame(
        ui::Rect frame, std::weak_ptr<ui::TextFieldDelegate> delegate, BorderStyle borderStyle,
        ui::KeyboardType keyboardType, ui::ReturnKeyType returnKeyType, bool secureTextEntry,
        bool needLeftView, bool needRightView, std::string placeholder, ui::Color textColor,
        ui::Font font, const std::string& icon, std::optional<ui::Color> borderColor,
        bool languageZh);

    ui::Rect textRectForBounds(ui::Rect bounds) const override;
    ui::Rect editingRectForBounds(ui::Rect bounds) const override;
    ui::Rect clearButtonRectForBounds(ui::Rect bounds) const override;
};
