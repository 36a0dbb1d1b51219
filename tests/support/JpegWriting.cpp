/*
 * Builds a JPEG in memory with libjpeg's compressor. The settings from JpegWriting go onto the
 * compressor before jpeg_start_compress, then each row is filled by the caller and written in
 * turn, and the finished buffer is copied into a string and freed.
 */
#include "tests/support/JpegWriting.hpp"

#include <cstdlib>

namespace testsupport {

std::string writeJpeg(const JpegWriting& writing,
                      const std::function<void(int y, JSAMPLE* row)>& fill) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates buffer and sets size itself as it writes; neither holds the finished image
    // until jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(writing.width);
    info.image_height = static_cast<JDIMENSION>(writing.height);
    info.input_components = writing.components;
    info.in_color_space = writing.space;
    // jpeg_set_defaults reads in_color_space and input_components, so both must be set first; the
    // sampling factors it picks are overwritten just below when full-resolution colour is asked
    // for.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, writing.quality, TRUE);
    if (writing.fullResolutionColour) {
        for (int i = 0; i < info.num_components; ++i) {
            info.comp_info[i].h_samp_factor = 1;
            info.comp_info[i].v_samp_factor = 1;
        }
    }
    info.arith_code = writing.arithmetic ? TRUE : FALSE;
    if (writing.progressive) jpeg_simple_progression(&info);
    // Set after jpeg_simple_progression, a script of our own replaces the library's one; scan_info
    // points into writing.scans, which the caller keeps alive for the whole call.
    if (!writing.scans.empty()) {
        info.scan_info = writing.scans.data();
        info.num_scans = static_cast<int>(writing.scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    // One row is reused for every scanline: width 16 with 3 components gives 48 samples.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(writing.width) *
                             static_cast<std::size_t>(writing.components));
    for (int y = 0; y < writing.height; ++y) {
        fill(y, row.data());
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied out before the buffer libjpeg allocated is freed.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

}  // namespace testsupport
