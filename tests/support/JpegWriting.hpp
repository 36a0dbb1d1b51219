#pragma once

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// How a test's JPEG is written by libjpeg's own encoder.
struct JpegWriting {
    int width = 16;
    int height = 16;
    J_COLOR_SPACE space = JCS_RGB;  // JCS_GRAYSCALE, JCS_RGB or JCS_CMYK
    int components = 3;             // samples a pixel, as space has them
    int quality = 75;               // libjpeg's own scale, 1 to 100
    bool fullResolutionColour = false;  // colour not subsampled, as the application writes it
    bool arithmetic = false;
    bool progressive = false;                // the library's own script of scans
    std::vector<jpeg_scan_info> scans = {};  // a script of our own instead
};

// A JPEG as writing says, whose row y fill(y, row) writes (width × components samples). The rows
// go to the encoder one at a time, with no bitmap of the whole: a phone-size photo stays cheap to
// make under the sanitizers.
std::string writeJpeg(const JpegWriting& writing,
                      const std::function<void(int y, JSAMPLE* row)>& fill);

}  // namespace testsupport
