/*
 * Image helpers forwarding to ui::Image; a null image passes through unchanged.
 */
#include "frame/Util.hpp"

ui::ImagePtr Util::fixOrientation(const ui::ImagePtr& image) {
    return image ? image->fixOrientation() : image;
}

ui::ImagePtr Util::createImageWithColor(ui::Color color) {
    return ui::Image::imageWithColor(color);
}
