/*
 * Builds and lays out one chooser row. init creates the title label, the tick image and a grey
 * foot line once. setCellFrameWith, called after init, places the tick and label for the current
 * language and shows the tick only when selected.
 */
#include "accounts/MultiSelectCell.hpp"

#include "accounts/FormRows.hpp"
#include "frame/Util.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"

MultiSelectCell::MultiSelectCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {}

void MultiSelectCell::init() {
    ui::TableViewCell::init();
    const double w = FormRows::screenWidth();
    lableForTitle_ =
        IMLabel::initWithFrame(ui::Rect(), "", ui::TextAlignment::Left, ui::Color::black(),
                               FormRows::font(16), ui::Color::clear());
    contentView()->addSubview(lableForTitle_);
    viewForSelected_ =
        IMImageView::initWithFrame(ui::Rect(), ui::Image::named("SELECTION1"), std::nullopt, 0);
    contentView()->addSubview(viewForSelected_);
    // At y 43 and 0.8 high, the line lies along the foot of the 44-high row that the label fills.
    auto line = IMImageView::initWithFrame(
        ui::Rect(0, 43, w, 0.8), Util::createImageWithColor(ui::Color::rgb255(227, 227, 227)),
        std::nullopt, 0);
    contentView()->addSubview(line);
}

void MultiSelectCell::setCellFrameWith(const std::string& title, bool selected) {
    const double w = FormRows::screenWidth();
    const bool ug = FormRows::uyghur();
    // On a 375-wide screen the tick sits at x 10 in Uyghur and at x 340 otherwise. The label then
    // starts at 35 with width 330, or at 10 with width 325.
    viewForSelected_->setFrame(ug ? ui::Rect(10, 15, 19, 14) : ui::Rect(w - 35, 15, 19, 14));
    viewForSelected_->setHidden(!selected);
    lableForTitle_->setFrame(ug ? ui::Rect(35, 0, w - 45, 44) : ui::Rect(10, 0, w - 50, 44));
    lableForTitle_->setTextAlignment(ug ? ui::TextAlignment::Right : ui::TextAlignment::Left);
    lableForTitle_->setText(title);
}
