#pragma once

#include <stop_token>
#include <string_view>

// Cairo's own declaration, so that users need not include cairo.
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Reads a PNG with libpng a row at a time into a smaller bitmap (ImageShrinker), so a picture
// shown smaller than it is never has its whole size in memory. The colours come out as cairo's
// own PNG reader gives them (no gamma applied), premultiplied.
class PngDecoder {
public:
    // A width by height ARGB32 surface of the picture, which must be no smaller either way;
    // nullptr for a damaged or interlaced file (whose passes need the whole picture; the caller
    // reads those whole), or when a stop is requested.
    static cairo_surface_t* decodeShrunk(std::string_view bytes, int width, int height,
                                         const std::stop_token& stop);
};

}  // namespace ui
