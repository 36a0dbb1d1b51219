/*
 * Builds the parts of a settings row once, in init, at fixed frames measured against the screen
 * width and kHeight. In Uyghur the layout is mirrored: the title sits on the right and the value,
 * arrow and switch on the left. A change of the switch reaches switchValueChanged, which hands the
 * new state to whatever callback a screen set. All six parts are added to the content view, and
 * the screens decide which of them show.
 */
#include "accounts/SettingListCell.hpp"

#include "accounts/FormRows.hpp"
#include "frame/Util.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Switch.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"

SettingListCell::SettingListCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void SettingListCell::init() {
    ui::TableViewCell::init();
    // Every frame depends on w; for example, with w = 375 the title label is Rect(18, 0, 243, 44)
    // in Chinese and Rect(85, 0, 275, 44) in Uyghur.
    const double w = FormRows::screenWidth();
    const double h = kHeight;
    const bool ug = FormRows::uyghur();
    const ui::Font appFont = ui::Font::named(Util::get("font_app"), 16);
    const ui::Color valueGrey{153 / 255.0, 153 / 255.0, 153 / 255.0, 1};
    labelForName_ =
        IMLabel::initWithFrame(ug ? ui::Rect(85, 0, w - 100, h) : ui::Rect(18, 0, w - 132, h), "",
                               ug ? ui::TextAlignment::Right : ui::TextAlignment::Left,
                               ui::Color::black(), appFont, ui::Color::clear());
    labelForResult_ = IMLabel::initWithFrame(
        ug ? ui::Rect(42, 0, 68, h) : ui::Rect(w - 110, 0, 70, h), "",
        ug ? ui::TextAlignment::Left : ui::TextAlignment::Right, valueGrey,
        ug ? FormRows::font(15) : ui::Font::named(Util::get("font_app"), 15), ui::Color::clear());
    // The arrow is centred vertically: (44 - 26) / 2 = 9.
    imageViewForEnter_ = IMImageView::initWithFrame(
        ug ? ui::Rect(15, (h - 26) / 2, 27, 26) : ui::Rect(w - 40, (h - 26) / 2, 27, 26),
        ui::Image::named(Util::get("cell_accessory")), ui::Color::clear(), 0);
    smallSwitch_ = ui::create<ui::Switch>(ug ? ui::Rect(24, (h - 30) / 2, 55, 30)
                                             : ui::Rect(w - 77, (h - 30) / 2, 55, 30));
    // The switch gets its target only when core::sharedFrom yields an owner of this cell.
    if (auto self = core::sharedFrom(this)) {
        smallSwitch_->addTarget(self, &SettingListCell::switchValueChanged,
                                ui::Control::ValueChanged);
    }
    line_ = IMImageView::initWithFrame(
        ui::Rect(0, h - 1, w, 0.8),
        Util::createImageWithColor(ui::Color{227 / 255.0, 227 / 255.0, 229 / 255.0, 1}),
        ui::Color::clear(), 0);
    // The mark has the same frame in both layouts.
    iViewForNewApp_ = IMImageView::initWithFrame(ui::Rect(83, 11, 8, 8),
                                                 Util::createImageWithColor(ui::Color{1, 0, 0, 1}),
                                                 ui::Color::clear(), 4);
    for (const ui::ViewPtr& part :
         std::initializer_list<ui::ViewPtr>{labelForName_, labelForResult_, imageViewForEnter_,
                                            smallSwitch_, line_, iViewForNewApp_}) {
        contentView()->addSubview(part);
    }
}

void SettingListCell::switchValueChanged() {
    // An empty callback is not called, so a row whose screen set none ignores the toggle.
    if (switchChanged_) switchChanged_(smallSwitch_->isOn());
}
