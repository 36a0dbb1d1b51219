#pragma once

#include <stop_token>
#include <string_view>

#include "platform/ui/Image.hpp"

namespace ui {

// Turns JPEG bytes into a bitmap with libjpeg, ending within a bound whatever the bytes say. The
// size is checked from the frame header before anything of that size is made; a progressive or
// arithmetic-coded file is read scan by scan, and one with more scans than the limits allow, or
// whose scans go over the picture's blocks more often than any encoder has them, is given up
// as soon as it passes that. A stop requested through the token ends the decode at the next row.
// The EXIF orientation becomes the image's orientation; the bitmap stays as stored. A file cut
// short keeps what it had, the rest grey, as a browser shows a download that broke off.
class JpegDecoder {
public:
    struct Result {
        ImagePtr image;  // nullptr when error is set
        ImageDecodeError error = ImageDecodeError::None;
    };

    // With scaleDown, a picture over the frame limit is decoded at a half, a quarter or an eighth
    // of its size instead, the first that fits; libjpeg decodes at those sizes directly, so the
    // full-size bitmap is never made. A picture larger than shown is decoded at the eighths of its
    // size nearest above the shown size and shrunk to it (DecodeSize::scaledSize), keeping its
    // size in points.
    static Result decode(std::string_view bytes, double scale, const ImageLimits& limits,
                         bool scaleDown, std::stop_token stop, DecodeSize shown = {});
};

}  // namespace ui
