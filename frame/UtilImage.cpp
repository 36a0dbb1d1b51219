#include "frame/Util.hpp"
#include "platform/ui/GraphicsContext.hpp"

ui::ImagePtr Util::fixOrientation(const ui::ImagePtr& image) {
    if (!image || image->orientation() == ui::ImageOrientation::Up) return image;
    // Drawing applies the orientation, so the picture drawn into a bitmap of the size as seen is
    // the upright one. The scale is kept: a high-resolution photo keeps all of its pixels.
    ui::Size size = image->size();
    ui::GraphicsContext context(size, image->scale());
    context.drawImage(*image, {0, 0, size.width, size.height});
    return context.makeImage();
}

ui::ImagePtr Util::createImageWithColor(ui::Color color) {
    return ui::Image::withColor(color);
}
