/*
 * Builds the floating share square and, when asked, the radio square. Each is a black view at
 * kAlpha holding a clear, full-size IMButton. make places the share square by shareX and
 * shareBottom. Without radio it returns early, leaving radioView and playButton null. With radio,
 * the second square sits flush with the right edge and its button holds an image view of wave
 * frames. Nothing here starts the animation or adds the squares to a view.
 */
#include "views/FloatingControls.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "views/IMButton.hpp"

namespace {

// The translucency is set on the square itself, so it also dims the button and icon inside it.
ui::ViewPtr square(const ui::Rect& frame) {
    auto view = ui::create<ui::View>(frame);
    view->setBackgroundColor(ui::Color::black());
    view->setAlpha(FloatingControls::kAlpha);
    return view;
}

}  // namespace

FloatingControls FloatingControls::make(const ui::Rect& bounds, const Placement& placement,
                                        bool withRadio) {
    FloatingControls controls;
    // y is measured up from the foot: with bounds 480 high and shareBottom 120, the square's top
    // is at 360 and it spans 360 to 410.
    controls.shareView =
        square(ui::Rect(placement.shareX, bounds.height() - placement.shareBottom, kSize, kSize));
    controls.shareButton = ui::create<IMButton>(ui::Rect(0, 0, kSize, kSize));
    controls.shareButton->setImage(ui::Image::named("tabbar_share_selected"), ui::Control::Normal);
    controls.shareButton->setBackgroundColor(ui::Color::clear());
    controls.shareView->addSubview(controls.shareButton);
    if (!withRadio) return controls;

    // An x of width minus kSize puts the square flush right: in a 320-wide view it spans 270 to
    // 320.
    controls.radioView = square(
        ui::Rect(bounds.width() - kSize, bounds.height() - placement.radioBottom, kSize, kSize));
    controls.playButton = ui::create<IMButton>(ui::Rect(0, 0, kSize, kSize));
    controls.playButton->setBackgroundColor(ui::Color::clear());
    auto waves = controls.playButton->addNewSubview<ui::ImageView>(ui::Rect(0, 0, kSize, kSize));
    // Three frames cycle over the 1-second animation duration, and RADIO_GIF_1 is also set as the
    // still image.
    waves->setAnimationImages({ui::Image::named("RADIO_GIF_1"), ui::Image::named("RADIO_GIF_2"),
                               ui::Image::named("RADIO_GIF_3")});
    waves->setImage(ui::Image::named("RADIO_GIF_1"));
    waves->setAnimationDuration(1.0);
    controls.radioView->addSubview(controls.playButton);
    return controls;
}
