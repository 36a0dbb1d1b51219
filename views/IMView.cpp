/*
 * Creates a plain styled view and holds the border-and-rounding rule that IMButton, IMImageView,
 * IMTextField and IMTextView also call.
 */
#include "views/IMView.hpp"

std::shared_ptr<IMView> IMView::initWithFrame(ui::Rect frame,
                                              std::optional<ui::Color> backgroundColor,
                                              double borderWidth, ui::Color borderColor,
                                              double cornerRadius) {
    auto view = ui::create<IMView>(frame);
    view->setBackgroundColor(backgroundColor);
    applyBorder(*view, borderWidth, borderColor, cornerRadius);
    return view;
}

void IMView::applyBorder(ui::View& view, double borderWidth, ui::Color borderColor,
                         double cornerRadius) {
    // Width and colour are set together; a width of 0 leaves the layer's width and colour as they
    // were.
    if (borderWidth != 0) {
        view.layer().borderWidth = borderWidth;
        view.layer().borderColor = borderColor;
    }
    // Rounding and clipping are set together. Only exactly 0 is skipped, so any other radius, even
    // a negative one, turns clipping on.
    if (cornerRadius != 0) {
        view.layer().cornerRadius = cornerRadius;
        view.setClipsToBounds(true);
    }
}
