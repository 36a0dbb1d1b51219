/*
 * Creates an image view with its image, background and optional rounding in one call.
 */
#include "views/IMImageView.hpp"

#include <utility>

#include "views/IMView.hpp"

std::shared_ptr<IMImageView> IMImageView::initWithFrame(ui::Rect frame, ui::ImagePtr image,
                                                        std::optional<ui::Color> backgroundColor,
                                                        double cornerRadius) {
    auto view = ui::create<IMImageView>(frame);
    view->setImage(std::move(image));
    view->setBackgroundColor(backgroundColor);
    // Touches are turned on so that tap recognizers added later receive them.
    view->setUserInteractionEnabled(true);
    // With width 0 no border is applied, so the black colour is never used and only the radius
    // counts.
    IMView::applyBorder(*view, 0, ui::Color::black(), cornerRadius);
    return view;
}
