#include "platform/ui/JpegEncoder.hpp"

#include <cairo.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ui {

namespace jpeg_encoder {

// What one encode holds, reached from libjpeg's error callback. After a failure the callback
// jumps back to where the encode began; what has to be released is here.
struct Encoding {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failed{};
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // One row of the picture as libjpeg takes it; here, since a failure skips write()'s frame.
    std::vector<JSAMPLE> row;
};

[[noreturn]] void failed(j_common_ptr info) {
    std::longjmp(static_cast<Encoding*>(info->client_data)->failed, 1);
}

void printNothing(j_common_ptr) {}

// One row of premultiplied ARGB laid over white, as 8-bit RGB: each channel plus the white the
// pixel leaves uncovered. A JPEG has no transparency, and white is the paper it is seen on.
void rowOverWhite(const unsigned char* source, int width, JSAMPLE* to) {
    for (int x = 0; x < width; ++x) {
        std::uint32_t argb;
        std::memcpy(&argb, source + 4 * static_cast<std::size_t>(x), sizeof argb);
        const unsigned uncovered = 255 - (argb >> 24 & 0xff);
        to[3 * x] = static_cast<JSAMPLE>(std::min(255u, (argb >> 16 & 0xff) + uncovered));
        to[3 * x + 1] = static_cast<JSAMPLE>(std::min(255u, (argb >> 8 & 0xff) + uncovered));
        to[3 * x + 2] = static_cast<JSAMPLE>(std::min(255u, (argb & 0xff) + uncovered));
    }
}

// Fills the JPEG of the surface into encoding's buffer; any failure jumps back to encode().
void write(Encoding& encoding, cairo_surface_t* surface, int level) {
    jpeg_compress_struct& info = encoding.info;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    jpeg_mem_dest(&info, &encoding.buffer, &encoding.length);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, level, TRUE);
    for (int i = 0; i < info.num_components; ++i) {
        info.comp_info[i].h_samp_factor = 1;
        info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE>& row = encoding.row;
    row.resize(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const unsigned char* source =
            data + static_cast<std::ptrdiff_t>(info.next_scanline) * stride;
        rowOverWhite(source, width, row.data());
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
}

}  // namespace jpeg_encoder

int JpegEncoder::levelFor(double quality) {
    if (std::isnan(quality)) quality = 0;
    const double within = std::clamp(quality, 0.0, 1.0);
    return static_cast<int>(std::lround(kLowestLevel + within * (kHighestLevel - kLowestLevel)));
}

std::optional<std::string> JpegEncoder::encode(cairo_surface_t* surface, double quality) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return std::nullopt;
    }
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return std::nullopt;
    cairo_surface_flush(surface);
    if (cairo_image_surface_get_width(surface) <= 0 ||
        cairo_image_surface_get_height(surface) <= 0) {
        return std::nullopt;
    }
    const int level = levelFor(quality);

    jpeg_encoder::Encoding encoding;
    encoding.info.err = jpeg_std_error(&encoding.errors);
    encoding.errors.error_exit = &jpeg_encoder::failed;
    encoding.errors.output_message = &jpeg_encoder::printNothing;
    encoding.info.client_data = &encoding;
    std::optional<std::string> bytes;
    if (setjmp(encoding.failed) == 0) {
        jpeg_create_compress(&encoding.info);
        jpeg_encoder::write(encoding, surface, level);
        bytes.emplace(reinterpret_cast<const char*>(encoding.buffer), encoding.length);
    }
    jpeg_destroy_compress(&encoding.info);
    std::free(encoding.buffer);
    return bytes;
}

}  // namespace ui
