/*
 * Decides whether a picture taken of a page's widget already shows the page committed last.
 * loadStarted keeps a fingerprint of what the widget showed before the load, and committed clears
 * the shown flag. showsPage then turns away pictures that are one colour, or that hash the same as
 * that earlier picture. The first picture that passes sets the flag, and every later call answers
 * true until the next commit. Both the blank test and the hash read the surface as 4-byte pixels,
 * row by row, and leave out each row's padding past its width.
 */
#include "platform/ui/gtk/WidgetPictureGate.hpp"

#include <cstring>

namespace ui::webkit {

namespace {

// FNV-1a over the picture's size and pixels, row padding left out.
std::uint64_t fingerprint(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](const unsigned char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    };
    // The size goes in first, so two one-colour pictures with the same bytes but different shapes,
    // such as 2 by 8 and 4 by 4, hash differently.
    const int size[2] = {width, height};
    mix(reinterpret_cast<const unsigned char*>(size), sizeof size);
    // Without pixel data only the size is hashed, so any two empty pictures of one size match.
    if (!data || width <= 0 || height <= 0) return hash;
    // Each row begins at y times stride, and only width times 4 bytes of it are mixed, so the
    // padding bytes never change the hash.
    for (int y = 0; y < height; ++y) mix(data + y * stride, static_cast<std::size_t>(width) * 4);
    return hash;
}

}  // namespace

bool isBlankPicture(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || width <= 0 || height <= 0) return true;
    std::uint32_t first;
    // Every pixel is compared with the first one: a 3 by 2 picture whose six pixels are equal
    // counts as blank.
    std::memcpy(&first, data, sizeof first);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + y * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + x * 4, sizeof pixel);
            if (pixel != first) return false;
        }
    }
    return true;
}

void WidgetPictureGate::loadStarted(cairo_surface_t* shown) {
    // With nothing shown before, no fingerprint is kept, and only a blank picture is turned away.
    before_ = shown ? std::optional(fingerprint(shown)) : std::nullopt;
}

void WidgetPictureGate::committed() {
    shown_ = false;
}

bool WidgetPictureGate::showsPage(cairo_surface_t* picture) {
    // Once a picture has passed, later ones skip the blank test and the hash.
    if (shown_) return true;
    if (isBlankPicture(picture)) return false;
    // A matching hash counts as the page before, even when the pictures differ but collide.
    if (before_ && fingerprint(picture) == *before_) return false;
    shown_ = true;
    return true;
}

}  // namespace ui::webkit
