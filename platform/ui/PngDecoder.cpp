#include "platform/ui/PngDecoder.hpp"

#include <cairo.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/ImageShrinker.hpp"

namespace ui {

namespace {

// Everything one decode holds, outside the frames that libpng's error handler jumps past.
struct Decoding {
    int width = 0;  // the bitmap asked for
    int height = 0;
    const std::stop_token* stop = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 fromWidth = 0;  // the picture's own size
    png_uint_32 fromHeight = 0;
    bool interlaced = false;
    // The rows still to come, counting each pass's rows of an interlaced picture.
    std::uint64_t rowsLeft = 0;
    // The bitmap being filled: of the size asked, or of the picture's own size when it is read
    // whole and shrunk after.
    cairo_surface_t* surface = nullptr;
    bool shrinksAfter = false;
    std::vector<std::uint32_t> words;
    // Absent when the rows go straight into the bitmap.
    std::optional<ImageShrinker> shrinker;
    ImageDecodeError error = ImageDecodeError::Damaged;  // why, when libpng jumps back
    bool complete = false;                               // every row is in
};

Decoding& decodingOf(png_structp png) {
    return *static_cast<Decoding*>(png_get_progressive_ptr(png));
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

// libpng has read the chunks before the first IDAT: sets the rows' form and makes the bitmap.
void headerRead(png_structp png, png_infop info) {
    Decoding& decoding = decodingOf(png);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &decoding.fromWidth, &decoding.fromHeight, &depth, &colour, &interlace,
                 nullptr, nullptr);
    if (decoding.fromWidth < static_cast<png_uint_32>(decoding.width) ||
        decoding.fromHeight < static_cast<png_uint_32>(decoding.height)) {
        png_error(png, "smaller than asked");
    }
    // As cairo's reader: palettes, low depths and transparency keys expanded, 16 bits cut to 8,
    // grey made colour, an opaque alpha added where there is none. No interlace handling: each
    // pass's rows come as they are stored, its pixels side by side.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{decoding.fromWidth} * 4) {
        png_error(png, "unexpected row form");
    }

    decoding.interlaced = interlace != PNG_INTERLACE_NONE;
    decoding.rowsLeft = decoding.fromHeight;
    if (decoding.interlaced) {
        // libpng skips the passes that hold no pixel of a small picture.
        decoding.rowsLeft = 0;
        for (int pass = 0; pass < 7; ++pass) {
            if (PNG_PASS_COLS(decoding.fromWidth, pass) == 0) continue;
            decoding.rowsLeft += PNG_PASS_ROWS(decoding.fromHeight, pass);
        }
    }
    const bool shrinks = decoding.fromWidth != static_cast<png_uint_32>(decoding.width) ||
                         decoding.fromHeight != static_cast<png_uint_32>(decoding.height);
    // An interlaced picture's passes are summed into four floats for each pixel asked: where that
    // would outweigh the picture's own bitmap (a size asked near its own), it is read whole and
    // shrunk after, if a bitmap can hold it. One too long for a bitmap is asked no more than
    // kMostDrawnSide, half a bitmap's side, so its sums weigh about its own bitmap at most.
    decoding.shrinksAfter = decoding.interlaced && shrinks &&
                            4 * static_cast<std::uint64_t>(decoding.width) *
                                    static_cast<std::uint64_t>(decoding.height) >
                                std::uint64_t{decoding.fromWidth} * decoding.fromHeight &&
                            decoding.fromWidth <= static_cast<png_uint_32>(kMostBitmapSide) &&
                            decoding.fromHeight <= static_cast<png_uint_32>(kMostBitmapSide);
    decoding.surface =
        decoding.shrinksAfter
            ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(decoding.fromWidth),
                                         static_cast<int>(decoding.fromHeight))
            : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, decoding.width, decoding.height);
    if (cairo_surface_status(decoding.surface) != CAIRO_STATUS_SUCCESS) {
        png_error(png, "no bitmap");
    }
    decoding.words.resize(decoding.fromWidth);
    if (shrinks && !decoding.shrinksAfter) {
        decoding.shrinker.emplace(
            static_cast<int>(decoding.fromWidth), static_cast<int>(decoding.fromHeight),
            decoding.surface,
            decoding.interlaced ? ImageShrinker::Order::Passes : ImageShrinker::Order::Rows);
    } else {
        cairo_surface_flush(decoding.surface);
    }
}

// One row as it is stored: row rowInPass of the pass (the picture's row, when not interlaced),
// four bytes a pixel.
void rowRead(png_structp png, png_bytep row, png_uint_32 rowInPass, int pass) {
    Decoding& decoding = decodingOf(png);
    if (decoding.stop->stop_requested()) {
        decoding.error = ImageDecodeError::Stopped;
        png_error(png, "stopped");
    }
    if (!row || decoding.rowsLeft == 0) png_error(png, "unexpected row");
    png_uint_32 y = rowInPass;
    png_uint_32 first = 0;
    png_uint_32 step = 1;
    png_uint_32 count = decoding.fromWidth;
    if (decoding.interlaced) {
        if (pass < 0 || pass > 6) png_error(png, "unexpected pass");
        y = PNG_ROW_FROM_PASS_ROW(rowInPass, pass);
        first = PNG_PASS_START_COL(pass);
        step = png_uint_32{1} << PNG_PASS_COL_SHIFT(pass);
        count = PNG_PASS_COLS(decoding.fromWidth, pass);
    }
    if (y >= decoding.fromHeight || count == 0) png_error(png, "unexpected row");
    for (png_uint_32 i = 0; i < count; ++i) {
        decoding.words[i] = premultiplied(row + std::size_t{i} * 4);
    }
    if (!decoding.shrinker) {
        unsigned char* data = cairo_image_surface_get_data(decoding.surface);
        auto* to = reinterpret_cast<std::uint32_t*>(
            data +
            static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(decoding.surface));
        for (png_uint_32 i = 0, x = first; i < count; ++i, x += step) to[x] = decoding.words[i];
    } else if (decoding.interlaced) {
        decoding.shrinker->addPixels(static_cast<int>(y), static_cast<int>(first),
                                     static_cast<int>(step), decoding.words.data(),
                                     static_cast<int>(count));
    } else {
        decoding.shrinker->addRow(decoding.words.data());
    }
    if (--decoding.rowsLeft > 0) return;
    // The picture is whole: libpng is left here, so that nothing after the last row (compressed
    // data that runs on, a damaged end) is inflated or read.
    if (decoding.shrinker) decoding.shrinker->finish();
    cairo_surface_mark_dirty(decoding.surface);
    if (decoding.shrinksAfter) {
        cairo_surface_t* whole = decoding.surface;
        decoding.surface = ImageShrinker::shrink(whole, decoding.width, decoding.height);
        cairo_surface_destroy(whole);
        if (!decoding.surface) png_error(png, "no bitmap");
    }
    decoding.complete = true;
    png_error(png, "complete");
}

// True once every row is in. Nothing in this frame changes after setjmp: what the decode holds
// is in decoding, so it is as libpng's jump back left it.
bool readRows(Decoding& decoding, std::string_view bytes) {
    if (setjmp(png_jmpbuf(decoding.png))) return decoding.complete;
    png_set_progressive_read_fn(decoding.png, &decoding, headerRead, rowRead, nullptr);
    // All the bytes at once: libpng then never copies a chunk aside to wait for the rest of it.
    // It reads the buffer only, whatever its pointer's type says.
    png_process_data(decoding.png, decoding.info,
                     reinterpret_cast<png_bytep>(const_cast<char*>(bytes.data())), bytes.size());
    // The bytes ended before the last row.
    return false;
}

}  // namespace

PngDecoder::Result PngDecoder::decode(std::string_view bytes, int width, int height,
                                      const std::stop_token& stop) {
    if (width <= 0 || height <= 0) return {nullptr, ImageDecodeError::Damaged};
    Decoding decoding;
    decoding.width = width;
    decoding.height = height;
    decoding.stop = &stop;
    decoding.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, ignoreWarning);
    if (!decoding.png) return {nullptr, ImageDecodeError::Damaged};
    decoding.info = png_create_info_struct(decoding.png);
    // Every chunk but the picture's own (its header, palette, transparency and data) is skipped
    // unread: libpng would inflate each compressed text chunk or colour profile to several
    // megabytes and keep the text, so that a file of a megabyte could hold gigabytes, and nothing
    // here shows text or applies a profile or gamma.
    png_set_keep_unknown_chunks(decoding.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    const bool read = decoding.info && readRows(decoding, bytes);
    png_destroy_read_struct(&decoding.png, decoding.info ? &decoding.info : nullptr, nullptr);
    if (!read) {
        if (decoding.surface) cairo_surface_destroy(decoding.surface);
        return {nullptr, stop.stop_requested() ? ImageDecodeError::Stopped : decoding.error};
    }
    return {decoding.surface, ImageDecodeError::None};
}

}  // namespace ui
