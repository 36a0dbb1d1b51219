/*
 * Builds the media-account row. init creates the picture, title, subtitle and follow button once.
 * setValue fills picture and texts and tags the button with the row's index. setFrameForCell draws
 * the follow state, then lays the row out for the app's language. A follow tap only posts a
 * notification.
 */
#include "reading/ChanelCell.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "reading/FollowService.hpp"
#include "reading/RowSupport.hpp"
#include "views/Mirror.hpp"

void ChanelCell::init() {
    ui::TableViewCell::init();
    // The picture's size from the start: its picture is asked for before the row is laid out,
    // and is decoded at the size it is shown.
    picture_ = ui::create<ui::ImageView>(ui::Rect{0, 0, 100, 70});
    title_ = ui::create<ui::Label>();
    title_->setFont(rows::font(12));
    title_->setTextColor(ui::Color::black());
    title_->setNumberOfLines(2);
    title_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    subtitle_ = ui::create<ui::Label>();
    subtitle_->setFont(rows::font(12));
    subtitle_->setTextColor(ui::Color::gray());
    subtitle_->setNumberOfLines(3);
    subtitle_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    follow_ = FollowService::makeButton({5, 20, 60, 30});
    // The cell itself, as a shared pointer, is the target of the button's touch-up.
    follow_->addTarget(core::sharedFrom(this), &ChanelCell::followAction,
                       ui::Control::TouchUpInside);
    contentView()->addSubview(rows::separatorLine());
    contentView()->addSubview(picture_);
    contentView()->addSubview(title_);
    contentView()->addSubview(subtitle_);
    contentView()->addSubview(follow_);
    setClipsToBounds(true);
}

void ChanelCell::setTexts(const NewsModel& news) {
    // Blank fields become empty text, so the labels' earlier strings are cleared.
    subtitle_->setText(Util::isBlankString(news.subText()) ? "" : *news.subText());
    title_->setText(Util::isBlankString(news.title()) ? "" : *news.title());
}

void ChanelCell::setValue(const std::shared_ptr<NewsModel>& news, std::int64_t tag) {
    if (!news) return;
    rows::loadPicture(picture_, rows::uploadAddress(news->thumbnail().value_or("")),
                      rows::kSmallPlaceholder);
    follow_->setTag(tag);
    setTexts(*news);
}

void ChanelCell::setFrameForCell(const NewsModel& news) {
    // The follow state is drawn before the language layout; neither layout changes it.
    FollowService::showState(*follow_, news.isFollow());
    if (Util::userLanguageIsUyghurInApp()) {
        setFrameForUg(news);
    } else {
        setFrameForZh(news);
    }
}

void ChanelCell::setFrameForUg(const NewsModel& news) {
    const double W = rows::screenWidth();
    // Uyghur passes the Chinese frames to Mirror::place with the uyghur flag. The labels get fixed
    // frames from x 70; on a 375-point screen they are 200 wide and end at 270.
    Mirror::place(*follow_, {W - 65, 20, 60, 30}, W, true);
    Mirror::place(*picture_, {0, 0, 100, 70}, W, true);
    title_->setTextAlignment(ui::TextAlignment::Right);
    subtitle_->setTextAlignment(ui::TextAlignment::Right);
    title_->setFrame({70, -2, W - 175, 28});
    subtitle_->setFrame({70, 25, W - 175, 45});
    setTexts(news);
}

void ChanelCell::setFrameForZh(const NewsModel& news) {
    const double W = rows::screenWidth();
    follow_->setFrame({W - 65, 20, 60, 30});
    picture_->setFrame({0, 0, 100, 70});
    // Only the Chinese layout reloads the picture here, with uploadAddress's flag off. The Uyghur
    // layout keeps the picture setValue loaded.
    rows::loadPicture(picture_, rows::uploadAddress(news.thumbnail().value_or(""), false),
                      rows::kSmallPlaceholder);
    title_->setTextAlignment(ui::TextAlignment::Left);
    subtitle_->setTextAlignment(ui::TextAlignment::Left);
    // Chinese puts the title at y 10 and the subtitle at y 40, both 25 tall. Uyghur puts them at
    // −2 and 25, with heights 28 and 45.
    title_->setFrame({105, 10, W - 175, 25});
    subtitle_->setFrame({105, 40, W - 175, 25});
    setTexts(news);
}

void ChanelCell::followAction(ui::Button& sender) {
    (void)sender;
    // The notification carries no object, so the tag set in setValue does not travel with it.
    core::NotificationCenter::defaultCenter().post("CELL_FOLLOW_BUTTON_PRESSED");
}
