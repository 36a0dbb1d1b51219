/*
 * Builds and lays out a picture row: a white back view on a grey cell, three image views, a
 * translucent dark band and a centred title label. init creates these views once. setCellValue
 * sizes them for one, two or three pictures, loads the pictures and fits the band to the title.
 * heightForPictures computes the row height from the same picture and margin sizes that
 * setCellValue uses, so the row and its content agree.
 */
#include "reading/ImageCell.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "reading/RowSupport.hpp"

void ImageCell::init() {
    ui::TableViewCell::init();
    setBackgroundColor(ui::Color::rgb255(220, 220, 220));
    backView_ = ui::create<ui::View>();
    backView_->setBackgroundColor(ui::Color::whiteColor());
    addSubview(backView_);
    for (auto& picture : pictures_) {
        picture = ui::create<ui::ImageView>();
        picture->setBackgroundColor(ui::Color::whiteColor());
        backView_->addSubview(picture);
    }
    band_ = ui::create<ui::View>();
    band_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.6));
    backView_->addSubview(band_);
    title_ = IMLabel::initWithFrame({}, "", ui::TextAlignment::Center, ui::Color::whiteColor(),
                                    rows::font(14), ui::Color::clear());
    backView_->addSubview(title_);
}

// For a screen width of 320, one picture gives 180.4 + 20 = 200.4, two give 90.2 + 20 = 110.2, and
// three or more give 180.4 + 90.2 + 30 = 300.6.
double ImageCell::heightForPictures(std::size_t count) {
    const double W = rows::screenWidth();
    switch (count) {
        case 0:
            return 0;
        case 1:
            return W / kRatio + 20;
        case 2:
            return (W / 2) / kRatio + 20;
        default:
            return W / kRatio + (W / 2) / kRatio + 30;
    }
}

void ImageCell::setCellValue(const NewsModel& news) {
    // Returning here keeps what the row showed before and also keeps frames[n - 1] below from
    // running with n = 0.
    if (!news.pictureData() || news.pictureData()->empty()) return;
    const core::ValueArray& addresses = *news.pictureData();
    const double W = rows::screenWidth();
    const std::string title = news.title().value_or("");
    title_->setText(title);
    title_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    title_->setNumberOfLines(0);
    // The title is measured at W - 10 wide, at most one full picture height tall, and the band is
    // that height plus 10.
    const auto h =
        static_cast<double>(Util::getHeightOfString(title, rows::font(14), {W - 10, W / kRatio}));
    const double b = h + 10;
    // Two pictures share the width with a 7-point gap: W = 320 gives half = 156.5, and the second
    // picture starts at x = 163.5.
    const double half = (W - 7) / 2;
    const std::size_t n = std::min<std::size_t>(addresses.size(), 3);
    ui::Rect frames[3] = {};
    if (n == 1) {
        backView_->setFrame({0, 5, W, W / kRatio + 10});
        frames[0] = {0, 5, W, W / kRatio};
    } else if (n == 2) {
        backView_->setFrame({0, 5, W, (W / 2) / kRatio + 10});
        frames[0] = {0, 5, half, half / kRatio};
        frames[1] = {half + 7, 5, half, half / kRatio};
    } else {
        backView_->setFrame({0, 5, W, W / kRatio + (W / 2) / kRatio + 20});
        frames[0] = {0, 5, W, W / kRatio};
        frames[1] = {0, frames[0].maxY() + 10, half, half / kRatio};
        frames[2] = {half + 7, frames[1].y(), half, half / kRatio};
    }
    // All three frames are set, so the slots left unused get a zero frame and show nothing from an
    // earlier item.
    for (std::size_t i = 0; i < 3; ++i) {
        pictures_[i]->setFrame(frames[i]);
        if (i < n) {
            const std::string* address = addresses[i].asText();
            // An address that is not text is passed as an empty string, and the placeholder is
            // shown meanwhile.
            rows::loadPicture(pictures_[i], address ? *address : "", "varok_logo_Big");
        }
    }
    // The band and the title cover the foot of the lowest picture.
    const double bottom = frames[n - 1].maxY();
    band_->setFrame({0, bottom - b, W, b});
    title_->setFrame({10, bottom - b, W - 20, b});
}
