#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/TextField.hpp"
#include "views/IMButton.hpp"
#include "views/IMLabel.hpp"
#include "views/IMTextField.hpp"
#include "views/IMView.hpp"

class IMImageView;

// The pieces every account form is made of: the row view, its title label, its text field, the
// line under it, the choice row with its arrow and the red send button. Built here once so that
// the forms differ only in their settings. W is the screen width; in Uyghur titles stand at the
// right and texts are right-aligned, in Chinese the other way round.
class FormRows {
public:
    FormRows() = delete;

    // The forms' one font family.
    static ui::Font font(double size = 14);
    static ui::Color red();         // RGB (203, 0, 0): send buttons, the code button
    static ui::Color lineGrey();    // RGB 200 grey: the lines under rows
    static ui::Color promptGrey();  // RGB (187, 187, 193): prompts standing in for values
    static ui::Color tabGrey();     // RGB 230 grey: the tab that is not selected
    static double screenWidth();
    static bool uyghur();

    // The row view W wide and height high: made when row is null, else emptied of every subview
    // and given that height, so that a row built again shows only its new contents.
    static std::shared_ptr<IMView> prepareRow(std::shared_ptr<IMView>& row, double height);

    // Adds the black title label at y 5: row height - 10 high, or 30 when not centred (a title
    // above a taller field). Answers its inner edge: its left edge in Uyghur, its right edge in
    // Chinese, against which the field is laid out. It is width wide, in Uyghur rightGap points
    // short of the right edge, in Chinese 10 points from the left.
    static double titleLabel(ui::View& row, const std::string& title, bool isCenter,
                             double width = 95, double rightGap = 5);

    struct FieldLook {
        std::string placeholder;
        ui::KeyboardType keyboard = ui::KeyboardType::Default;
        ui::ReturnKeyType returnKey = ui::ReturnKeyType::Done;
        bool secure = false;
        std::int64_t tag = 0;
        // The white, rounded field of the table forms; the sign-in's stands on the clear page.
        bool boxed = true;
    };
    // A borderless field in the form font with the given settings; its text follows the
    // language. The caller adds it and wires its events.
    static std::shared_ptr<IMTextField> textField(ui::Rect frame, const FieldLook& fieldLook,
                                                  std::weak_ptr<ui::TextFieldDelegate> delegate);
    // The field's frame beside a title whose inner edge is edge: in Uyghur from x 10 to 3 points
    // short of the title; in Chinese from the title's edge plus zhGap to W - 10, at zhY.
    static ui::Rect fieldFrame(double edge, double rowHeight, double zhGap = 0, double zhY = 5);

    // The grey line of 1 point at (10, y), W - 20 wide.
    static void line(ui::View& row, double y);
    // The line along a row's foot.
    static void bottomLine(ui::View& row);

    // The red, rounded send button with a white title, grey while pressed.
    static std::shared_ptr<IMButton> sendButton(ui::Rect frame, const std::string& title);

    // The agreement row of a form formWidth wide: the red button that shows the agreement, and
    // the agreement's text with its tick box, centred together. A tap anywhere on the row calls
    // select; the button calls look. Answers the tick box, which shows agreed.
    static std::shared_ptr<IMImageView> agreementRow(ui::View& row, double formWidth, bool agreed,
                                                     std::function<void()> look,
                                                     std::function<void()> select);
    // The tick box's picture.
    static ui::ImagePtr agreementTick(bool agreed);

    // A row that opens a chooser: the title, the chosen value (or the prompt in grey when none
    // is chosen) and the arrow that points into the chooser. Answers the value label.
    static std::shared_ptr<IMLabel> choiceRow(ui::View& row, const std::string& title,
                                              const std::optional<std::string>& value,
                                              const std::string& prompt);
};
