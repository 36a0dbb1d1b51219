/*
 * Lays out a radio row by hand on each fill. The size text is measured first and placed at the
 * right edge, and the title takes the width that is left. Both labels are 40 points tall.
 */
#include "reading/RadioCell.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "reading/RowSupport.hpp"

void RadioCell::init() {
    ui::TableViewCell::init();
    size_ = ui::create<IMLabel>();
    size_->setTextAlignment(ui::TextAlignment::Right);
    title_ = ui::create<IMLabel>();
    title_->setTextAlignment(ui::TextAlignment::Left);
    contentView()->addSubview(size_);
    contentView()->addSubview(title_);
}

void RadioCell::setValueWithNews(const NewsModel& news) {
    const double W = rows::screenWidth();
    const std::string size = news.size().value_or("");
    // The measured width is capped at half the screen. On a 320-wide screen with w = 60, the size
    // label starts at x 240 and is 65 wide, and the title runs from 15 for 220 points.
    const auto w = static_cast<double>(Util::getWidthOfString(size, rows::font(15), {W * 0.5, 40}));
    size_->setFont(rows::font(15));
    size_->setTextColor(ui::Color::black());
    size_->setText(size);
    size_->setFrame({W - w - 20, 0, w + 5, 40});
    title_->setFont(rows::font(15));
    title_->setTextColor(ui::Color::black());
    title_->setText(news.title().value_or(""));
    title_->setFrame({15, 0, W - w - 40, 40});
}
