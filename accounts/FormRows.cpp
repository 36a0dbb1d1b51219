/*
 * Builds the pieces the account forms share, mirrored by the app's language: in Uyghur titles sit
 * at the right and inner edges face left, in Chinese the reverse. prepareRow comes first on a row.
 * titleLabel then answers the edge that fieldFrame and choiceRow lay the rest of the row against,
 * and bottomLine closes the row. Colours, font and screen width are made afresh on each call
 * rather than kept.
 */
#include "accounts/FormRows.hpp"

#include "frame/Util.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "views/IMImageView.hpp"

ui::Font FormRows::font(double size) {
    return ui::Font::named("UKIJ CJK", size);
}

ui::Color FormRows::red() {
    return ui::Color::rgb255(203, 0, 0);
}

ui::Color FormRows::lineGrey() {
    return ui::Color::rgb255(200, 200, 200);
}

ui::Color FormRows::promptGrey() {
    return ui::Color::rgb255(187, 187, 193);
}

ui::Color FormRows::tabGrey() {
    return ui::Color::rgb255(230, 230, 230);
}

double FormRows::screenWidth() {
    return ui::Device::current().screenSize.width;
}

bool FormRows::uyghur() {
    return Util::userLanguageIsUyghurInApp();
}

std::shared_ptr<IMView> FormRows::prepareRow(std::shared_ptr<IMView>& row, double height) {
    if (!row) {
        row = ui::create<IMView>(ui::Rect(0, 0, screenWidth(), height));
    } else {
        // The loop walks a copy of the list, since each removeFromSuperview changes the row's own
        // subviews.
        auto subviews = row->subviews();
        for (const auto& view : subviews) view->removeFromSuperview();
        ui::Rect frame = row->frame();
        // Only the height changes; x, y and width keep what the row had, so a reused row keeps its
        // first width.
        row->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), height));
    }
    return row;
}

double FormRows::titleLabel(ui::View& row, const std::string& title, bool isCenter, double width,
                            double rightGap) {
    const double w = screenWidth();
    // A centred title fills the row less 5 points above and below, so a row 50 high gets a title
    // 40 high.
    const double height = isCenter ? row.bounds().height() - 10 : 30;
    const bool ug = uyghur();
    const double x = ug ? w - width - rightGap : 10;
    row.addSubview(IMLabel::initWithFrame(ui::Rect(x, 5, width, height), title,
                                          ug ? ui::TextAlignment::Left : ui::TextAlignment::Right,
                                          ui::Color::black(), font(), ui::Color::clear()));
    // With W 375, width 95 and rightGap 5: in Uyghur x is 275 and 275 is answered; in Chinese x is
    // 10 and 105 is answered.
    return ug ? x : x + width;
}

std::shared_ptr<IMTextField> FormRows::textField(ui::Rect frame, const FieldLook& fieldLook,
                                                 std::weak_ptr<ui::TextFieldDelegate> delegate) {
    auto field = IMTextField::initWithFrame(
        frame, std::move(delegate), ui::TextField::BorderStyle::None, fieldLook.keyboard,
        fieldLook.returnKey, fieldLook.secure, false, false, fieldLook.placeholder,
        ui::Color::black(), font(), "", ui::Color::clear(), !uyghur());
    // Only boxed fields get the white background and the 5-point rounded corners, with a border of
    // no width.
    if (fieldLook.boxed) {
        field->setBackgroundColor(ui::Color::whiteColor());
        IMView::applyBorder(*field, 0, ui::Color::clear(), 5);
    }
    field->setTag(fieldLook.tag);
    return field;
}

ui::Rect FormRows::fieldFrame(double edge, double rowHeight, double zhGap, double zhY) {
    const double w = screenWidth();
    // With W 375: a Uyghur edge of 275 gives a field from x 10, 262 wide; a Chinese edge of 105
    // with zhGap 0 gives x 105, 260 wide.
    if (uyghur()) return ui::Rect(10, 5, edge - 13, rowHeight - 10);
    return ui::Rect(edge + zhGap, zhY, w - 10 - edge - zhGap, rowHeight - 10);
}

void FormRows::line(ui::View& row, double y) {
    auto line = ui::create<ui::View>(ui::Rect(10, y, screenWidth() - 20, 1));
    line->setBackgroundColor(lineGrey());
    row.addSubview(line);
}

void FormRows::bottomLine(ui::View& row) {
    // At height - 1 the 1-point line lies inside the row's bounds, along its foot.
    line(row, row.bounds().height() - 1);
}

std::shared_ptr<IMButton> FormRows::sendButton(ui::Rect frame, const std::string& title) {
    return IMButton::initWithFrame(frame, title, ui::Color::whiteColor(), title, ui::Color::gray(),
                                   font(), nullptr, nullptr, nullptr, nullptr, red(), 0,
                                   ui::Color::clear(), 5);
}

std::shared_ptr<IMLabel> FormRows::choiceRow(ui::View& row, const std::string& title,
                                             const std::optional<std::string>& value,
                                             const std::string& prompt) {
    const double w = screenWidth();
    const double h = row.bounds().height();
    const bool ug = uyghur();
    const double edge = titleLabel(row, title, true);
    // The arrow keeps 35 points at the outer edge; the value fills what lies between.
    ui::Rect frame =
        ug ? ui::Rect(35, 0, edge - 30 - 35, h) : ui::Rect(edge + 10, 0, w - 35 - edge - 10, h);
    // In Chinese with W 375 and edge 105 the value spans x 115 to 340, ending where the arrow at W
    // - 35 begins.
    auto label = IMLabel::initWithFrame(
        frame, value.value_or(prompt), ug ? ui::TextAlignment::Left : ui::TextAlignment::Right,
        value ? ui::Color::black() : promptGrey(), font(), ui::Color::clear());
    row.addSubview(label);
    auto arrow = IMImageView::initWithFrame(
        ui::Rect(ug ? 3 : w - 35, 7, 27, 26),
        ui::Image::named(ug ? "CELL_ACCESSORY_LEFT" : "CELL_ACCESSORY_RIGHT"), ui::Color::clear(),
        0);
    row.addSubview(arrow);
    bottomLine(row);
    return label;
}

ui::ImagePtr FormRows::agreementTick(bool agreed) {
    return ui::Image::named(agreed ? "SELECTED" : "SELECTION");
}

std::shared_ptr<IMImageView> FormRows::agreementRow(ui::View& row, double formWidth, bool agreed,
                                                    std::function<void()> look,
                                                    std::function<void()> select) {
    const double w = screenWidth();
    const std::string agree = Util::get("TITLE_AGREE_LISENSE");
    // The text is measured within W - 95 by 44 points, the room the row can give it.
    const double textWidth =
        static_cast<double>(Util::getWidthOfString(agree, font(), ui::Size{w - 95, 44}));
    const double g = textWidth + 20;
    // g holds the text plus 20 points for the tick; m centres the 60-point button and that block
    // together. With formWidth 375 and a 200-point text, g is 220 and m is 47.5.
    const double m = (formWidth - g - 60) / 2;
    auto button = IMButton::initWithFrame(ui::Rect(m, 0, 60, 44), Util::get("TITLE_LOOK"), red(),
                                          Util::get("TITLE_LOOK"), ui::Color::gray(), font(),
                                          nullptr, nullptr, nullptr, nullptr, ui::Color::clear(), 0,
                                          ui::Color::clear(), 5);
    button->addTarget(
        button,
        [look = std::move(look)](ui::Control&) {
            // The closure owns look; an empty function makes the button do nothing.
            if (look) look();
        },
        ui::Control::TouchUpInside);
    row.addSubview(button);
    auto holder = ui::create<ui::View>(ui::Rect(m + 60, 0, g, 44));
    holder->addSubview(IMLabel::initWithFrame(ui::Rect(0, 0, g - 15, 44), agree,
                                              ui::TextAlignment::Left, ui::Color::black(), font(),
                                              ui::Color::clear()));
    // The tick stands right of the label, which ends 15 points before g.
    auto tick = IMImageView::initWithFrame(ui::Rect(g - 12.5, 14, 15, 15), agreementTick(agreed),
                                           ui::Color::clear(), 0);
    holder->addSubview(tick);
    row.addSubview(holder);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The button under it still takes its touches.
    tap->setCancelsTouchesInView(false);
    tap->addAction([select = std::move(select)](ui::GestureRecognizer&) {
        if (select) select();
    });
    row.addGestureRecognizer(tap);
    // Answering the tick lets the caller change its picture through agreementTick without building
    // the row again.
    return tick;
}
