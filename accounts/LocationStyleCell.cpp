/*
 * Builds the title label, the arrow and the grey line once in init; setCellFrameWith then places
 * and aligns the title for the language and shows the arrow only for items with children, so a
 * reused cell is fully reset by each call.
 */
#include "accounts/LocationStyleCell.hpp"

#include "accounts/FormRows.hpp"
#include "frame/Util.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"

LocationStyleCell::LocationStyleCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {}

void LocationStyleCell::init() {
    ui::TableViewCell::init();
    const double w = FormRows::screenWidth();
    lableForTitle_ =
        IMLabel::initWithFrame(ui::Rect(), "", ui::TextAlignment::Left, ui::Color::black(),
                               FormRows::font(16), ui::Color::clear());
    contentView()->addSubview(lableForTitle_);
    // The arrow sits 33 points from the right edge, 27 by 26.
    viewForArrow_ = IMImageView::initWithFrame(
        ui::Rect(w - 33, 7, 27, 26), ui::Image::named("CELL_ACCESSORY_RIGHT"), std::nullopt, 0);
    contentView()->addSubview(viewForArrow_);
    contentView()->addSubview(IMImageView::initWithFrame(
        ui::Rect(0, 43, w, 0.8), Util::createImageWithColor(ui::Color::rgb255(227, 227, 227)),
        std::nullopt, 0));
}

void LocationStyleCell::setCellFrameWith(const std::string& title, bool hasChildren) {
    const double w = FormRows::screenWidth();
    const bool ug = FormRows::uyghur();
    // For w 320 the title spans 35 to 310 in Uyghur and 10 to 285 in Chinese, the latter ending
    // before the arrow at 287.
    lableForTitle_->setFrame(ug ? ui::Rect(35, 0, w - 45, 44) : ui::Rect(10, 0, w - 45, 44));
    lableForTitle_->setTextAlignment(ug ? ui::TextAlignment::Right : ui::TextAlignment::Left);
    lableForTitle_->setText(title);
    viewForArrow_->setHidden(!hasChildren);
}
