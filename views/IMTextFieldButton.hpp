#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/TextField.hpp"

// IMTextField's twin for a field that shares its row with a button: made from the same arguments
// in the same steps, but in the Chinese layout its text stops 100 points short of the end, where
// the clear button moves, and a border, whatever colour is asked, is grey.
class IMTextFieldButton : public ui::TextField {
public:
    IMTextFieldButton(ui::Rect frame, bool languageIsZh);

    static std::shared_ptr<IMTextFieldButton> initWithFrame(
        ui::Rect frame, std::weak_ptr<ui::TextFieldDelegate> delegate, BorderStyle borderStyle,
        ui::KeyboardType keyboardType, ui::ReturnKeyType returnKeyType, bool secureTextEntry,
        bool needLeftView, bool needRightView, std::string placeholder, ui::Color textColor,
        ui::Font font, const std::string& icon, std::optional<ui::Color> borderColor,
        bool languageZh);

    bool languageIsZh() const { return languageIsZh_; }

    // The side views and the placeholder sit as IMTextField's do.
    ui::Rect leftViewRectForBounds(ui::Rect bounds) const override;
    ui::Rect rightViewRectForBounds(ui::Rect bounds) const override;
    ui::Rect placeholderRectForBounds(ui::Rect bounds) const override;
    ui::Rect textRectForBounds(ui::Rect bounds) const override;
    ui::Rect editingRectForBounds(ui::Rect bounds) const override;
    ui::Rect clearButtonRectForBounds(ui::Rect bounds) const override;

private:
    const bool languageIsZh_;
};
