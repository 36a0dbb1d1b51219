/*
 * Builds and lays out the shared article row. init creates the picture, the title, an optional
 * second label and the play and remove buttons once, shaped by the Look. setValue fills them for
 * one article. setFrameForUg or setFrameForZh places them for the reading direction. The remove
 * mode slides the content sideways by kRemoveShift, and the remove button posts itself. Subclasses
 * change behaviour only through isNewsCell, which decides whether layout reloads picture and texts
 * and how the play button is framed and imaged.
 */
#include "reading/ArticleRow.hpp"

#include "frame/AppDelegate.hpp"
#include "frame/Playback.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "reading/RowSupport.hpp"
#include "views/Mirror.hpp"

namespace {

// A field that Util judges blank becomes an empty string, so the label's earlier text is cleared
// rather than kept.
std::string textOf(const core::TextField& text) {
    return Util::isBlankString(text) ? std::string() : *text;
}

}  // namespace

ArticleRow::ArticleRow(Look look, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)), look_(look) {}

void ArticleRow::init() {
    ui::TableViewCell::init();
    remove_ = ui::create<IMButton>();
    remove_->setImage(ui::Image::named("REMOVE_ACTION"), ui::Control::Normal);
    remove_->setHidden(true);
    remove_->setFrame({8, 17, 40, 40});
    // The picture's size from the start: its picture is asked for before the row is laid out,
    // and is decoded at the size it is shown.
    picture_ = ui::create<ui::ImageView>(ui::Rect{0, 0, 100, 70});
    title_ = ui::create<ui::Label>();
    title_->setFont(rows::font(look_.titleSize));
    title_->setTextColor(ui::Color::black());
    title_->setNumberOfLines(look_.titleLines);
    // Only the three-line title beside a date is cut at its end; every other look wraps by word.
    title_->setLineBreakMode(look_.titleLines == 3 && look_.second == SecondLabel::Time
                                 ? ui::LineBreakMode::TruncateTail
                                 : ui::LineBreakMode::WordWrap);
    // A look without a second label leaves second_ null. The Time and Subtitle branches of layOut
    // use it unchecked, relying on this.
    if (look_.second != SecondLabel::None) {
        second_ = ui::create<ui::Label>();
        second_->setFont(rows::font(look_.second == SecondLabel::Time ? 13 : 14));
        second_->setTextColor(ui::Color::gray());
        // A date reads left to right in either language.
        if (look_.second == SecondLabel::Time)
            second_->setBaseWritingDirection(ui::WritingDirection::LeftToRight);
    }
    play_ = ui::create<IMButton>();

    // The play button is added last, so it lies above the picture and labels.
    const ui::ViewPtr& content = contentView();
    content->addSubview(rows::separatorLine());
    content->addSubview(remove_);
    content->addSubview(picture_);
    content->addSubview(title_);
    if (second_) content->addSubview(second_);
    content->addSubview(play_);
    setClipsToBounds(true);
}

void ArticleRow::setTexts(const NewsModel& news) {
    title_->setText(textOf(news.title()));
    if (second_) {
        second_->setText(textOf(look_.second == SecondLabel::Time ? news.date() : news.subText()));
    }
}

void ArticleRow::setValue(const std::shared_ptr<NewsModel>& news, std::int64_t tag) {
    // A null article leaves the row as it was.
    if (!news) return;
    rows::loadPicture(picture_, rows::uploadAddress(news->thumbnail().value_or("")),
                      rows::kSmallPlaceholder);
    play_->setTag(tag);
    rows::showPlayImage(*play_, rows::kPlayImage);
    play_->setBackgroundColor(ui::Color::clear());
    setTexts(*news);
}

void ArticleRow::setFrameForUg(const NewsModel& news) {
    layOut(news, true);
}

void ArticleRow::setFrameForZh(const NewsModel& news) {
    layOut(news, false);
}

void ArticleRow::layOut(const NewsModel& news, bool uyghur) {
    const double W = rows::screenWidth();
    // In Uyghur the picture sits at the right edge. On a 375-point screen originX_ is 275, so the
    // picture spans 275 to 375.
    originX_ = uyghur ? W - 100 : 0;
    picture_->setFrame({originX_, 0, 100, 70});

    const bool speaks = !Util::isBlankString(news.sound());
    // Without sound, the button shrinks to a zero frame instead of hiding. The text then takes
    // over the button's 25 + 5 points.
    if (!speaks) {
        play_->setFrame({0, 0, 0, 0});
    } else {
        // The news row's Uyghur button is the one frame that is not the mirror of the Chinese.
        if (uyghur && isNewsCell()) {
            play_->setFrame({5, 22, 25, 25});
        } else {
            Mirror::place(*play_, {W - 30, 25, 25, 20}, W, uyghur);
        }
        // On the Uyghur news row the stop image also asks for a list row's button: the
        // article playing from its own page or the radio control does not show here.
        bool listButton = true;
        if (uyghur && isNewsCell()) {
            auto button = AppDelegate::shared()->audioButton();
            // With no current audio button, listButton is false, so a news row shows the play
            // image.
            listButton = button && Playback::kindOf(*button) == PlaybackButtonKind::Row;
        }
        if (rows::isPlaying(news) && listButton) {
            rows::showPlayImage(*play_, rows::kStopImage);
        } else if (isNewsCell()) {
            rows::showPlayImage(*play_, rows::kPlayImage);
        }
    }
    // bw and bx reserve room for the button. With sound on a 375-point screen, the text is 375 −
    // 100 − 25 − 15 = 235 wide. It starts at 35 in Uyghur and at 105 in Chinese.
    const double bw = speaks ? 25 : 0;
    const double bx = speaks ? 30 : 0;

    // Only non-news rows in Chinese reload the picture here, with uploadAddress's flag off. Only
    // non-news rows reset their texts during layout.
    if (!uyghur && !isNewsCell()) {
        rows::loadPicture(picture_, rows::uploadAddress(news.thumbnail().value_or(""), false),
                          rows::kSmallPlaceholder);
    }
    const auto alignment = uyghur ? ui::TextAlignment::Right : ui::TextAlignment::Left;
    title_->setTextAlignment(alignment);
    if (second_) second_->setTextAlignment(alignment);
    if (!isNewsCell()) setTexts(news);

    const double textWidth = W - 100 - bw - 15;
    const double textX = uyghur ? bx + 5 : 105;
    switch (look_.second) {
        case SecondLabel::Time:
            title_->setFrame({textX, 0, textWidth, 62});
            // The date line ignores the button. In Uyghur it runs from 30 to W − 105, 5 points
            // short of the picture. In Chinese it runs from 105 to W − 35.
            second_->setFrame(uyghur ? ui::Rect{30, 57, W - 135, 12}
                                     : ui::Rect{105, 57, W - 140, 12});
            break;
        case SecondLabel::Subtitle:
            title_->setFrame({textX, 10, textWidth, 25});
            second_->setFrame({textX, 40, textWidth, 25});
            break;
        case SecondLabel::None:
            title_->setFrame({textX, uyghur ? 2.0 : 0.0, textWidth, 70});
            break;
    }
    // Only Uyghur moves the remove button to the right edge. The Chinese frame stays as init set
    // it, at x 8.
    if (uyghur) remove_->setFrame({W - 48, 17, 40, 40});
}

// Moves only the picture, labels and play button. The remove button and separator stay put, which
// is how the button is uncovered.
void ArticleRow::shiftWith(double dx, bool isRemove) {
    (void)isRemove;
    for (ui::View* view :
         {static_cast<ui::View*>(picture_.get()), static_cast<ui::View*>(title_.get()),
          static_cast<ui::View*>(second_.get()), static_cast<ui::View*>(play_.get())}) {
        // A row without a second label has a null entry here.
        if (!view) continue;
        ui::Rect frame = view->frame();
        view->setFrame({frame.x() + dx, frame.y(), frame.width(), frame.height()});
    }
}

void ArticleRow::setDeleteButtonForZh(std::int64_t index, bool animated) {
    (void)index;
    remove_->setHidden(false);
    // In Uyghur the content moves 56 points left, uncovering the button at W − 48. Otherwise it
    // moves right, uncovering the button at x 8.
    const double dx = Util::userLanguageIsUyghurInApp() ? -kRemoveShift : kRemoveShift;
    if (animated) {
        ui::Animation::animate(0.3, [this, dx] { shiftWith(dx, false); });
    } else {
        shiftWith(dx, false);
    }
}

void ArticleRow::removeDeleteButtonForZh(bool animated, const std::shared_ptr<NewsModel>& news) {
    (void)news;
    // Reverses setDeleteButtonForZh's shift. Calls must pair up, or the content stays offset by 56
    // points.
    const double dx = Util::userLanguageIsUyghurInApp() ? kRemoveShift : -kRemoveShift;
    if (animated) {
        ui::Animation::animate(0.3, [this, dx] { shiftWith(dx, true); });
    } else {
        shiftWith(dx, true);
    }
    remove_->setHidden(true);
}

void ArticleRow::removeAction(ui::Button& sender) {
    // The sender is wrapped with core::sharedFrom and posted as the notification's object.
    core::NotificationCenter::defaultCenter().post("remove_collection", core::sharedFrom(&sender));
}
