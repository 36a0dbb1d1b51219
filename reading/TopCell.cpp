/*
 * Builds and lays out the headline row: a full-width picture, and over its bottom edge a
 * half-transparent strip holding a centred white title of up to two lines. setFrameWithObject both
 * places and fills the views, so it has to run for each item the cell shows.
 */
#include "reading/TopCell.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "reading/RowSupport.hpp"

void TopCell::init() {
    ui::TableViewCell::init();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    strip_ = ui::create<ui::View>();
    strip_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.5));
    picture_ = ui::create<ui::ImageView>();
    label_ = ui::create<ui::Label>();
    label_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label_->setNumberOfLines(2);
    label_->setFont(rows::font(14));
    label_->setTextColor(ui::Color::whiteColor());
    label_->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(picture_);
    strip_->addSubview(label_);
    contentView()->addSubview(strip_);
    setClipsToBounds(true);
}

void TopCell::setFrameWithObject(const std::shared_ptr<NewsModel>& news) {
    if (!news) return;
    const double W = rows::screenWidth();
    // For example, a 320-point screen gives a picture 177.8 points high.
    const double H = W / kAspect;
    picture_->setFrame({0, 0, W, H});
    rows::loadPicture(picture_, rows::uploadAddress(news->thumbnailBig().value_or("")),
                      "Big_image_logo@2x.png");
    if (Util::isBlankString(news->title())) {
        // A blank title gets no strip; the strip is added back when a reused cell gets an item
        // with a title.
        strip_->removeFromSuperview();
    } else if (strip_->superview() != contentView()) {
        contentView()->addSubview(strip_);
    }
    const std::string title = news->title().value_or("");
    label_->setText(title);
    // The strip follows the whole title's height, also when the label shows only two lines.
    const double h = static_cast<double>(Util::getHeightOfString(title, rows::font(14), {W, 200}));
    label_->setFrame({5, 0, W - 20, h + 20});
    // The strip's bottom meets the picture's: with H 177.8 and a 34-point title height, it starts
    // at 123.8 and is 54 high.
    strip_->setFrame({0, H - h - 20, W, h + 20});
}
