#pragma once

#include <stop_token>
#include <string_view>

#include "platform/ui/Image.hpp"

// Cairo's own declaration, so that users need not include cairo.
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Reads a PNG with libpng's progressive reader as its rows are inflated: straight into a bitmap
// of its own size, or into a smaller one (ImageShrinker), so that a picture shown smaller than it
// is never has its whole size in memory, interlaced or not. The decode ends with the picture's
// last row: whatever follows it (compressed data running on, a broken end) is never read, and of
// what comes before it only the picture's own chunks are read (text, colour profiles and the
// like are skipped, never inflated). The colours come out as cairo's own PNG reader gives them (no
// gamma applied), premultiplied.
class PngDecoder {
public:
    struct Result {
        cairo_surface_t* surface = nullptr;  // the caller's; nullptr when error is set
        ImageDecodeError error = ImageDecodeError::None;
    };

    // A width by height ARGB32 surface of the picture, which must be no smaller either way: the
    // caller has checked its size against the limits. Damaged when libpng finds the file broken
    // before its last row or the bytes end first; Stopped when a stop is requested.
    static Result decode(std::string_view bytes, int width, int height,
                         const std::stop_token& stop);
};

}  // namespace ui
