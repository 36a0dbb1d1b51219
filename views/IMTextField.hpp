#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/TextField.hpp"

// A one-line form field styled in one call, with an optional icon at one side. Unlike the other
// configured views it knows the layout language, because its text and editing areas differ:
// the Uyghur layout (languageIsZh false) is right-aligned and keeps room on the left.
class IMTextField : public ui::TextField {
public:
    IMTextField(ui::Rect frame, bool languageIsZh);

    // The icon goes on the left when needLeftView, else on the right when needRightView, and
    // shows always. With a border colour: a 1-point layer border in it and corners of radius 5;
    // without, the border style alone decides the look.
    static std::shared_ptr<IMTextField> initWithFrame(
        ui::Rect frame, std::weak_ptr<ui::TextFieldDelegate> delegate, BorderStyle borderStyle,
        ui::KeyboardType keyboardType, ui::ReturnKeyType returnKeyType, bool secureTextEntry,
        bool needLeftView, bool needRightView, std::string placeholder, ui::Color textColor,
        ui::Font font, const std::string& icon, std::optional<ui::Color> borderColor,
        bool languageZh);

    bool languageIsZh() const { return languageIsZh_; }

    // What initWithFrame does to a field once made, in order; a field of another kind that
    // takes the same arguments shares it. frameSize sizes the icon view.
    static void configure(ui::TextField& field, ui::Size frameSize,
                          std::weak_ptr<ui::TextFieldDelegate> delegate, BorderStyle borderStyle,
                          ui::KeyboardType keyboardType, ui::ReturnKeyType returnKeyType,
                          bool secureTextEntry, bool needLeftView, bool needRightView,
                          std::string placeholder, ui::Color textColor, ui::Font font,
                          const std::string& icon, std::optional<ui::Color> borderColor,
                          bool languageZh);

    // The icon's container and what it shows, sized from the field's height.
    static ui::ViewPtr makeIconView(ui::Size fieldSize, const std::string& icon, bool left);

    // Moved from the platform's places so that the icon sits off the edge and the text clears
    // it. Placeholder and editing areas are derived from the platform's text area.
    ui::Rect leftViewRectForBounds(ui::Rect bounds) const override;
    ui::Rect rightViewRectForBounds(ui::Rect bounds) const override;
    ui::Rect placeholderRectForBounds(ui::Rect bounds) const override;
    ui::Rect textRectForBounds(ui::Rect bounds) const override;
    ui::Rect editingRectForBounds(ui::Rect bounds) const override;

private:
    const bool languageIsZh_;
};
