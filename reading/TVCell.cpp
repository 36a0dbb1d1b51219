/*
 * Builds and fills the row of a video item: a 100 by 70 picture holding a play mark and a duration
 * label, a title of up to three lines beside it, and a remove button kept hidden. init makes the
 * subviews once. setValue fills them, and the mark and duration appear only when a real picture
 * arrives. setFrameForUg and setFrameForZh place everything right-to-left or left-to-right through
 * layOut. setDeleteButtonForZh and removeDeleteButtonForZh show or hide the remove button and
 * slide the picture and title by 56 points; each slide is relative to the current frames, so they
 * only balance when called in pairs.
 */
#include "reading/TVCell.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/ui/Animation.hpp"
#include "reading/RowSupport.hpp"
#include "views/Mirror.hpp"
#include "views/ViewsHost.hpp"

void TVCell::init() {
    ui::TableViewCell::init();
    // The picture's size from the start: its picture is asked for before the row is laid out,
    // and is decoded at the size it is shown.
    picture_ = ui::create<ui::ImageView>(ui::Rect{0, 0, 100, 70});
    playMark_ = ui::create<ui::ImageView>();
    title_ = ui::create<ui::Label>();
    title_->setTextColor(ui::Color::black());
    title_->setFont(ViewsHost::appFont(13));
    title_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    title_->setNumberOfLines(3);
    time_ = ui::create<ui::Label>();
    time_->setTextColor(ui::Color::whiteColor());
    time_->setBackgroundColor(ui::Color::black());
    time_->setFont(ViewsHost::appFont(9));
    time_->setAlpha(0.7);
    time_->setTextAlignment(ui::TextAlignment::Center);
    time_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    remove_ = ui::create<IMButton>();
    remove_->setImage(ui::Image::named("REMOVE_ACTION"), ui::Control::Normal);
    remove_->setHidden(true);
    // This frame suits the left-to-right layout; layOut moves the button only for Uyghur.
    remove_->setFrame({8, 17, 40, 40});
    contentView()->addSubview(rows::separatorLine());
    contentView()->addSubview(remove_);
    contentView()->addSubview(picture_);
    // The mark and duration are the picture's subviews, so their frames are relative to it and
    // they travel with it in shiftWith.
    picture_->addSubview(playMark_);
    contentView()->addSubview(title_);
    picture_->addSubview(time_);
    setBackgroundColor(ui::Color::whiteColor());
    setClipsToBounds(true);
}

void TVCell::setValue(const std::shared_ptr<NewsModel>& news, std::int64_t tag) {
    (void)tag;
    if (!news) return;
    // Reset first, because a reused cell would otherwise keep the previous item's mark and
    // duration until the new picture loads.
    playMark_->setHidden(true);
    time_->setHidden(true);
    // The mark and the duration belong on a real picture, never on the placeholder. A video's
    // picture may change on the server under the same address: the copy kept shows at once and
    // the server is asked whether it still holds.
    kits::RemoteImageLoader::shared().setImage(
        picture_, rows::uploadAddress(news->thumbnail().value_or("")),
        ui::Image::named(rows::kSmallPlaceholder), kits::kRemoteImageRefreshCached,
        core::bindWeak(this, [](TVCell& self, const kits::RemoteImageResult& result) {
            // Without an image the placeholder stays, and so do the hidden mark and duration.
            if (!result.image) return;
            self.playMark_->setImage(ui::Image::named("tv_play"));
            self.playMark_->setHidden(false);
            self.time_->setHidden(false);
        }));
    // A blank or missing title, or size text, shows as empty rather than as whitespace.
    title_->setText(Util::isBlankString(news->title()) ? "" : *news->title());
    time_->setText(Util::isBlankString(news->size()) ? "" : *news->size());
}

void TVCell::layOut(bool uyghur) {
    const double W = rows::screenWidth();
    // originX_ is the picture's left edge: on a 320-point screen it is 220 in Uyghur and 0
    // otherwise.
    originX_ = uyghur ? W - 100 : 0;
    Mirror::place(*picture_, {0, 0, 100, 70}, W, uyghur);
    // Centred in the 100 by 70 picture (35 + 15 = 50, 20 + 15 = 35); the duration sits on the
    // picture's lower-left corner, since 52 + 18 = 70.
    playMark_->setFrame({35, 20, 30, 30});
    time_->setFrame({0, 52, 40, 18});
    title_->setTextAlignment(uyghur ? ui::TextAlignment::Right : ui::TextAlignment::Left);
    // On a 320-point screen the title gets x 5 and width 205 in Uyghur, and x 105 and width 210
    // otherwise.
    title_->setFrame(uyghur ? ui::Rect{5, 0, W - 115, 66} : ui::Rect{105, 0, W - 110, 66});
    // Other layouts leave the remove button where it was.
    if (uyghur) remove_->setFrame({W - 48, 17, 40, 40});
}

void TVCell::setFrameForUg(const NewsModel& news) {
    (void)news;
    layOut(true);
}

void TVCell::setFrameForZh(const NewsModel& news) {
    (void)news;
    layOut(false);
}

void TVCell::shiftWith(double dx, bool isRemove) {
    (void)isRemove;
    // Only the picture and title move; the remove button stays put, and isRemove changes nothing.
    for (ui::View* view :
         {static_cast<ui::View*>(picture_.get()), static_cast<ui::View*>(title_.get())}) {
        ui::Rect f = view->frame();
        view->setFrame({f.x() + dx, f.y(), f.width(), f.height()});
    }
}

void TVCell::setDeleteButtonForZh(std::int64_t index, bool animated) {
    (void)index;
    remove_->setHidden(false);
    // The content moves away from the button's side: left in Uyghur, right otherwise.
    const double dx = Util::userLanguageIsUyghurInApp() ? -56 : 56;
    if (animated) {
        ui::Animation::animate(0.3, [this, dx] { shiftWith(dx, false); });
    } else {
        shiftWith(dx, false);
    }
}

void TVCell::removeDeleteButtonForZh(bool animated, const std::shared_ptr<NewsModel>& news) {
    (void)news;
    const double dx = Util::userLanguageIsUyghurInApp() ? 56 : -56;
    if (animated) {
        ui::Animation::animate(0.3, [this, dx] { shiftWith(dx, true); });
    } else {
        shiftWith(dx, true);
    }
    // Hidden at this call, whether or not the slide is animated.
    remove_->setHidden(true);
}

void TVCell::removeAction(ui::Button& sender) {
    core::NotificationCenter::defaultCenter().post("remove_collection", core::sharedFrom(&sender));
}
