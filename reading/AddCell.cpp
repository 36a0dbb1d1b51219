/*
 * Lays out the advertisement row and slides its picture aside to show a remove button. init builds
 * a picture that fills the row and a button that stays hidden until setDeleteButton.
 * setDeleteButton shows the button and moves the picture 56 points over. removeDeleteButton moves
 * the picture back and hides the button.
 */
#include "reading/AddCell.hpp"

#include "frame/Util.hpp"
#include "platform/ui/Animation.hpp"
#include "reading/RowSupport.hpp"

void AddCell::init() {
    ui::TableViewCell::init();
    const double W = rows::screenWidth();
    addImage_ = ui::create<ui::ImageView>(ui::Rect{0, 0, W, W / 5});
    remove_ = ui::create<IMButton>();
    remove_->setImage(ui::Image::named("REMOVE_ACTION"), ui::Control::Normal);
    remove_->setHidden(true);
    remove_->setFrame({8, 17, 40, 40});
    contentView()->addSubview(addImage_);
    contentView()->addSubview(remove_);
    // Clipping cuts off the part of the picture that slides past the row's edge.
    setClipsToBounds(true);
}

void AddCell::setDeleteButton(std::int64_t index, bool animated) {
    (void)index;
    remove_->setHidden(false);
    const double W = rows::screenWidth();
    // In Uyghur the picture moves left, and otherwise it moves right.
    const double x = Util::userLanguageIsUyghurInApp() ? -56 : 56;
    auto move = [this, x, W] { addImage_->setFrame({x, 0, W, W / 5}); };
    if (animated) {
        ui::Animation::animate(0.3, move);
    } else {
        move();
    }
}

void AddCell::removeDeleteButton(bool animated) {
    const double W = rows::screenWidth();
    auto move = [this, W] { addImage_->setFrame({0, 0, W, W / 5}); };
    if (animated) {
        ui::Animation::animate(0.3, move);
    } else {
        move();
    }
    // The button is hidden when the move has only begun, so with animation it disappears while the
    // picture is still sliding back.
    remove_->setHidden(true);
}
