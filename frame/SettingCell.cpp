/*
 * Lays out the font-size row's four parts in init. It sizes them for the device screen width and
 * kHeight, not the cell's own bounds. Under the Uyghur interface the row is mirrored: the icon and
 * label sit at the right, the segment strip at the left.
 */
#include "frame/SettingCell.hpp"

#include "frame/FontSizeLabels.hpp"
#include "frame/Util.hpp"
#include "platform/ui/Device.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/SegmentView.hpp"

SettingCell::SettingCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void SettingCell::init() {
    ui::TableViewCell::init();
    // With a 375-point screen and the Uyghur interface, the icon sits at x 330, y (44 - 25) / 2 =
    // 9.5, the label spans 215 to 315, and the strip spans 20 to 170.
    const double w = ui::Device::current().screenSize.width;
    const double h = kHeight;
    const bool ug = Util::userLanguageIsUyghurInApp();
    img_ = IMImageView::initWithFrame(
        ug ? ui::Rect(w - 45, (h - 25) / 2, 25, 25) : ui::Rect(20, (h - 25) / 2, 25, 25), nullptr,
        ui::Color::clear(), 0);
    labelForName_ = IMLabel::initWithFrame(
        ug ? ui::Rect(w - 160, 0, 100, h) : ui::Rect(60, 0, 100, h), "",
        ug ? ui::TextAlignment::Right : ui::TextAlignment::Left, ui::Color::black(),
        ui::Font::named(Util::get("font_app"), 14), ui::Color::clear());
    std::vector<std::string> names;
    // The strip's items follow the order FontSizeLabels::labels gives.
    for (const std::string& label : FontSizeLabels::labels()) {
        names.push_back(FontSizeLabels::nameOf(label));
    }
    segmentView_ = SegmentView::initWithFrame(
        ug ? ui::Rect(20, (h - 32) / 2, 150, 32) : ui::Rect(w - 170, (h - 32) / 2, 150, 32), names);
    segmentView_->setTintColor(ui::Color::black());
    // The separator is 0.8 points tall, one point above the bottom, across the full width, drawn
    // from a one-colour image.
    line_ = IMImageView::initWithFrame(
        ui::Rect(0, h - 1, w, 0.8),
        Util::createImageWithColor(ui::Color{227 / 255.0, 227 / 255.0, 229 / 255.0, 1}),
        ui::Color::clear(), 0);
    for (const ui::ViewPtr& part :
         std::initializer_list<ui::ViewPtr>{img_, labelForName_, segmentView_, line_}) {
        // Added in this order, so the separator lies above the others.
        contentView()->addSubview(part);
    }
}
