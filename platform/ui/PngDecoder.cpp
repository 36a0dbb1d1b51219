#include "platform/ui/PngDecoder.hpp"

#include <cairo.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/ui/ImageShrinker.hpp"

namespace ui {

namespace {

// Everything one decode holds, outside the frames that libpng's error handler jumps past.
struct Decoding {
    std::string_view bytes;
    std::size_t offset = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    cairo_surface_t* surface = nullptr;
    std::vector<unsigned char> row;
    std::vector<std::uint32_t> words;
    std::optional<ImageShrinker> shrinker;
};

void readBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    if (length > decoding->bytes.size() - decoding->offset) png_error(png, "cut short");
    std::memcpy(data, decoding->bytes.data() + decoding->offset, length);
    decoding->offset += length;
}

void failed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

std::uint32_t premultiplied(const unsigned char* rgba) {
    const std::uint32_t a = rgba[3];
    auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | times(rgba[0]) << 16 | times(rgba[1]) << 8 | times(rgba[2]);
}

// Reads the rows into decoding.surface; false when the file is interlaced or libpng found it
// damaged (after a jump back here), or when a stop is requested. Nothing in this frame needs
// destroying when libpng jumps back: what the decode holds is in decoding.
bool readRows(Decoding& decoding, int width, int height, const std::stop_token& stop) {
    if (setjmp(png_jmpbuf(decoding.png))) return false;
    png_set_read_fn(decoding.png, &decoding, readBytes);
    png_read_info(decoding.png, decoding.info);
    png_uint_32 fromWidth = 0, fromHeight = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(decoding.png, decoding.info, &fromWidth, &fromHeight, &depth, &colour, &interlace,
                 nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE || fromWidth < static_cast<png_uint_32>(width) ||
        fromHeight < static_cast<png_uint_32>(height) || width <= 0 || height <= 0) {
        return false;
    }
    // As cairo's reader: palettes, low depths and transparency keys expanded, 16 bits cut to 8,
    // grey made colour, an opaque alpha added where there is none.
    png_set_expand(decoding.png);
    png_set_strip_16(decoding.png);
    png_set_gray_to_rgb(decoding.png);
    png_set_filler(decoding.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(decoding.png, decoding.info);
    if (png_get_rowbytes(decoding.png, decoding.info) != std::size_t{fromWidth} * 4) return false;

    decoding.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(decoding.surface) != CAIRO_STATUS_SUCCESS) return false;
    decoding.row.resize(std::size_t{fromWidth} * 4);
    decoding.words.resize(fromWidth);
    decoding.shrinker.emplace(static_cast<int>(fromWidth), static_cast<int>(fromHeight),
                              decoding.surface);
    for (png_uint_32 y = 0; y < fromHeight; ++y) {
        if (stop.stop_requested()) return false;
        png_read_row(decoding.png, decoding.row.data(), nullptr);
        for (png_uint_32 x = 0; x < fromWidth; ++x) {
            decoding.words[x] = premultiplied(&decoding.row[std::size_t{x} * 4]);
        }
        decoding.shrinker->addRow(decoding.words.data());
    }
    cairo_surface_mark_dirty(decoding.surface);
    return true;
}

}  // namespace

cairo_surface_t* PngDecoder::decodeShrunk(std::string_view bytes, int width, int height,
                                          const std::stop_token& stop) {
    Decoding decoding;
    decoding.bytes = bytes;
    decoding.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, ignoreWarning);
    if (!decoding.png) return nullptr;
    decoding.info = png_create_info_struct(decoding.png);
    const bool read = decoding.info && readRows(decoding, width, height, stop);
    png_destroy_read_struct(&decoding.png, decoding.info ? &decoding.info : nullptr, nullptr);
    if (!read) {
        if (decoding.surface) cairo_surface_destroy(decoding.surface);
        return nullptr;
    }
    return decoding.surface;
}

}  // namespace ui
