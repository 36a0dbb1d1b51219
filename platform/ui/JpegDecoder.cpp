#include "platform/ui/JpegDecoder.hpp"

#include <cairo.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/ui/ImageShrinker.hpp"

namespace ui {

namespace {

// How often all the scans of a progressive file together may go over the picture's blocks. The
// scripts encoders use go over each block 3 to 12 times (a first pass and refinements for a few
// bands of coefficients); a file made to go over them hundreds of times, a few bytes a scan with
// arithmetic coding, would otherwise hold a decoding thread for a minute.
constexpr unsigned long long kMostBlockPasses = 24;

// What libjpeg may hold for the coefficients of a progressive file while its scans come in: two
// bytes a sample, 96 MB for the largest picture from the network, and a chosen photo of some
// 85 Mpx.
constexpr long kMostCoefficientBytes = 512L << 20;

// Rows asked of libjpeg at a time.
constexpr int kRowsAtOnce = 16;

// Cairo's ARGB32 is a native-endian word; libjpeg writes the bytes in memory order, with the
// alpha byte 0xFF.
constexpr J_COLOR_SPACE kCairoOrder =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Everything one decode changes, reached from libjpeg's callbacks through client_data. After a
// failure libjpeg's callbacks jump back to where the decode began, past the frames in between: so
// no frame between holds anything that needs destroying, and what has to be released is here.
struct Decoding {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf failed{};
    ImageDecodeError error = ImageDecodeError::Damaged;  // why, when it jumps back

    std::string_view bytes;
    const ImageLimits* limits = nullptr;
    const std::stop_token* stop = nullptr;
    bool scaleDown = false;
    DecodeSize shown;
    ImageOrientation orientation = ImageOrientation::Up;
    int wantedWidth = 0;  // the size to give, when smaller than what libjpeg gives
    int wantedHeight = 0;
    bool created = false;
    bool reading = true;  // still absorbing scans, before rows are given out
    int scan = 0;         // the scan and its rows read when the monitor was last called
    JDIMENSION rowsRead = 0;
    unsigned long long blocksRead = 0;
    unsigned long long mostBlocksRead = 0;
    cairo_surface_t* surface = nullptr;  // the bitmap being filled
};

Decoding& decodingOf(j_common_ptr info) {
    return *static_cast<Decoding*>(info->client_data);
}

[[noreturn]] void giveUp(Decoding& decoding, ImageDecodeError error) {
    decoding.error = error;
    std::longjmp(decoding.failed, 1);
}

[[noreturn]] void failed(j_common_ptr info) {
    giveUp(decodingOf(info), ImageDecodeError::Damaged);
}

// Warnings (corrupt data skipped, a file cut short) are what real files are full of: the decode
// goes on, and nothing is printed.
void ignoreMessage(j_common_ptr, int) {}
void printNothing(j_common_ptr) {}

// The blocks in one row of the current scan's MCUs: for each of its components, as many rows of
// blocks as it has in a row of MCUs.
unsigned long long blocksInRow(const jpeg_decompress_struct& info) {
    unsigned long long blocks = 0;
    for (int i = 0; i < info.comps_in_scan; ++i) {
        if (const jpeg_component_info* component = info.cur_comp_info[i]) {
            blocks += static_cast<unsigned long long>(component->width_in_blocks) *
                      static_cast<unsigned long long>(component->v_samp_factor);
        }
    }
    return blocks;
}

// Called before each row a scan reads (and before each marker between scans), and before each
// batch of rows given out. libjpeg counts the rows of the current scan read so far, from 0 at
// the start of each scan.
void monitor(j_common_ptr common) {
    Decoding& decoding = decodingOf(common);
    if (decoding.stop->stop_requested()) giveUp(decoding, ImageDecodeError::Stopped);
    if (!decoding.reading) return;
    const jpeg_decompress_struct& info = decoding.info;
    if (info.input_scan_number > decoding.limits->jpegScans) {
        giveUp(decoding, ImageDecodeError::TooLarge);
    }
    if (info.input_scan_number == decoding.scan && info.input_iMCU_row > decoding.rowsRead) {
        decoding.blocksRead += (info.input_iMCU_row - decoding.rowsRead) * blocksInRow(info);
    }
    decoding.scan = info.input_scan_number;
    decoding.rowsRead = info.input_iMCU_row;
    if (decoding.blocksRead > decoding.mostBlocksRead) {
        giveUp(decoding, ImageDecodeError::TooLarge);
    }
}

std::optional<ImageOrientation> orientationOf(unsigned value) {
    switch (value) {
        case 1:
            return ImageOrientation::Up;
        case 2:
            return ImageOrientation::UpMirrored;
        case 3:
            return ImageOrientation::Down;
        case 4:
            return ImageOrientation::DownMirrored;
        case 5:
            return ImageOrientation::LeftMirrored;
        case 6:
            return ImageOrientation::Right;
        case 7:
            return ImageOrientation::RightMirrored;
        case 8:
            return ImageOrientation::Left;
        default:
            return std::nullopt;
    }
}

// The orientation tag of an EXIF block's first directory: "Exif\0\0", then a TIFF header (byte
// order, 42, the directory's offset) and the directory's 12-byte entries.
std::optional<ImageOrientation> exifOrientation(const unsigned char* data, std::size_t length) {
    if (length < 6 || std::memcmp(data, "Exif\0\0", 6) != 0) return std::nullopt;
    const unsigned char* tiff = data + 6;
    const std::size_t size = length - 6;
    if (size < 8) return std::nullopt;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        little = true;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        little = false;
    } else {
        return std::nullopt;
    }
    auto read16 = [&](std::size_t at) -> unsigned {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    auto read32 = [&](std::size_t at) -> std::uint32_t {
        return little ? read16(at) | std::uint32_t{read16(at + 2)} << 16
                      : std::uint32_t{read16(at)} << 16 | read16(at + 2);
    };
    if (read16(2) != 42) return std::nullopt;
    const std::uint32_t directory = read32(4);
    if (directory > size || size - directory < 2) return std::nullopt;
    const unsigned entries = read16(directory);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + std::size_t{12} * i;
        if (entry + 12 > size) return std::nullopt;
        // Orientation: a SHORT, one of them, held in the entry itself.
        if (read16(entry) == 0x0112) {
            if (read16(entry + 2) != 3 || read32(entry + 4) != 1) return std::nullopt;
            return orientationOf(read16(entry + 8));
        }
    }
    return std::nullopt;
}

// The orientation of the file's first EXIF block that gives one, wherever the block stands:
// before the first scan, as cameras write it, or between scans or after them, where libjpeg
// reads it only once the scans before it are read, after the size to decode at is chosen. The
// bytes are walked as libjpeg walks them: segments with their lengths, and after a scan's header
// its coded data, whose stuffed bytes and restarts are stepped over up to the next marker.
ImageOrientation orientationInFile(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 2;  // past the start of the image
    while (at + 1 < size) {
        if (data[at] != 0xFF) {
            // Coded data, or bytes between segments that libjpeg would skip.
            const void* mark = std::memchr(data + at, 0xFF, size - at);
            if (!mark) break;
            at = static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - data);
            continue;
        }
        const unsigned marker = data[at + 1];
        if (marker == 0xD9) break;  // the end of the image
        // A fill byte, a stuffed zero in coded data, a restart, a start of image: no length.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (at + 4 > size) break;
        const std::size_t length = std::size_t{data[at + 2]} << 8 | data[at + 3];
        if (length < 2) break;
        if (marker == JPEG_APP0 + 1) {
            const std::size_t body = std::min(length - 2, size - (at + 4));
            if (auto orientation = exifOrientation(data + at + 4, body)) return *orientation;
        }
        at += 2 + length;
    }
    return ImageOrientation::Up;
}

// A CMYK file stores its inks inverted, as the programs that write them do: the colour is the
// ink left over, darkened by the black.
void cmykToCairo(const JSAMPLE* from, unsigned char* to, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, from += 4, to += 4) {
        const std::uint32_t k = from[3];
        const std::uint32_t word = 0xFF000000u | (from[0] * k / 255) << 16 |
                                   (from[1] * k / 255) << 8 | (from[2] * k / 255);
        std::memcpy(to, &word, sizeof word);
    }
}

// Reads the header, refuses what is over the limits and fills decoding.surface with the rows.
// Any failure jumps back to decode() from inside libjpeg or the callbacks above.
void readPixels(Decoding& decoding) {
    jpeg_decompress_struct& info = decoding.info;
    jpeg_create_decompress(&info);
    decoding.created = true;
    info.progress = &decoding.progress;
    info.mem->max_memory_to_use = kMostCoefficientBytes;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(decoding.bytes.data()),
                 static_cast<unsigned long>(decoding.bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        giveUp(decoding, ImageDecodeError::Damaged);

    const ImageLimits& limits = *decoding.limits;
    const std::uint64_t mostPixels = limits.stillPixels();
    auto fits = [&](std::uint64_t denominator) {
        const std::uint64_t w = (info.image_width + denominator - 1) / denominator;
        const std::uint64_t h = (info.image_height + denominator - 1) / denominator;
        return w * h <= mostPixels;
    };
    if (info.image_width == 0 || info.image_height == 0)
        giveUp(decoding, ImageDecodeError::Damaged);
    unsigned denominator = 1;
    while (!fits(denominator)) {
        if (!decoding.scaleDown || denominator == 8) giveUp(decoding, ImageDecodeError::TooLarge);
        denominator *= 2;
    }
    // libjpeg decodes at any eighth of the size directly: the smallest that still covers the size
    // shown, which is then shrunk to it. The shown size is as seen, the stored bitmap may be
    // turned a quarter. A strip longer than is drawn is decoded at an eighth that a bitmap
    // holds, and shrunk to what scaledSize gives with or without a box.
    DecodeSize box = decoding.shown;
    if (isQuarterTurn(decoding.orientation)) std::swap(box.width, box.height);
    const std::pair<int, int> wanted =
        box.scaledSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    const int w = wanted.first;
    const int h = wanted.second;
    auto eighthsOf = [](JDIMENSION length, unsigned n) {
        return (std::uint64_t{length} * n + 7) / 8;
    };
    auto covers = [&](unsigned n) {
        return eighthsOf(info.image_width, n) >= static_cast<std::uint64_t>(w) &&
               eighthsOf(info.image_height, n) >= static_cast<std::uint64_t>(h);
    };
    auto held = [&](unsigned n) {
        return std::max(eighthsOf(info.image_width, n), eighthsOf(info.image_height, n)) <=
               static_cast<std::uint64_t>(kMostBitmapSide);
    };
    unsigned eighths = 1;
    while (eighths < 8 / denominator && !covers(eighths)) ++eighths;
    while (eighths > 1 && !held(eighths)) --eighths;
    decoding.wantedWidth = w;
    decoding.wantedHeight = h;
    info.scale_num = eighths;
    info.scale_denom = 8;

    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : kCairoOrder;
    jpeg_calc_output_dimensions(&info);
    const JDIMENSION width = info.output_width;
    const JDIMENSION height = info.output_height;
    if (width == 0 || height == 0 || std::uint64_t{width} * height > mostPixels) {
        giveUp(decoding, ImageDecodeError::TooLarge);
    }

    // The blocks of all components as the scans count them, in whole rows of MCUs.
    unsigned long long blocks = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
        blocks += static_cast<unsigned long long>(component.width_in_blocks) *
                  static_cast<unsigned long long>(component.v_samp_factor) * info.total_iMCU_rows;
    }
    decoding.mostBlocksRead = kMostBlockPasses * blocks;

    // A file of several scans is read whole here, scan by scan, under the monitor's bounds.
    jpeg_start_decompress(&info);
    decoding.reading = false;

    decoding.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                  static_cast<int>(height));
    if (cairo_surface_status(decoding.surface) != CAIRO_STATUS_SUCCESS) {
        giveUp(decoding, ImageDecodeError::Damaged);
    }
    cairo_surface_flush(decoding.surface);
    unsigned char* data = cairo_image_surface_get_data(decoding.surface);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(decoding.surface);
    // CMYK comes out four bytes a pixel as well, into rows of libjpeg's own pool, which it frees.
    JSAMPARRAY inks = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info),
                                                       JPOOL_IMAGE, width * 4, kRowsAtOnce)
                           : nullptr;

    JSAMPROW rows[kRowsAtOnce];
    while (info.output_scanline < height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kRowsAtOnce, height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = cmyk ? inks[i] : data + (first + i) * stride;
        const JDIMENSION read = jpeg_read_scanlines(&info, rows, count);
        // The bytes are all there, so libjpeg never waits for more: no rows is a broken file.
        if (read == 0) giveUp(decoding, ImageDecodeError::Damaged);
        if (cmyk) {
            for (JDIMENSION i = 0; i < read; ++i)
                cmykToCairo(inks[i], data + (first + i) * stride, width);
        }
    }
    cairo_surface_mark_dirty(decoding.surface);
}

// The frame that failures jump back to: nothing here changes after setjmp but what decoding
// holds, so everything is as the jump left it.
bool run(Decoding& decoding) {
    if (setjmp(decoding.failed)) {
        if (decoding.created) jpeg_destroy_decompress(&decoding.info);
        if (decoding.surface) cairo_surface_destroy(decoding.surface);
        decoding.surface = nullptr;
        return false;
    }
    readPixels(decoding);
    return true;
}

}  // namespace

JpegDecoder::Result JpegDecoder::decode(std::string_view bytes, double scale,
                                        const ImageLimits& limits, bool scaleDown,
                                        std::stop_token stop, DecodeSize shown) {
    Decoding decoding;
    decoding.bytes = bytes;
    decoding.limits = &limits;
    decoding.stop = &stop;
    decoding.scaleDown = scaleDown;
    decoding.shown = shown;
    decoding.orientation = orientationInFile(bytes);
    decoding.info.err = jpeg_std_error(&decoding.errors);
    decoding.errors.error_exit = failed;
    decoding.errors.emit_message = ignoreMessage;
    decoding.errors.output_message = printNothing;
    decoding.info.client_data = &decoding;
    decoding.progress.progress_monitor = monitor;

    if (!run(decoding)) return {nullptr, decoding.error};
    const int fullWidth = static_cast<int>(decoding.info.image_width);
    const int fullHeight = static_cast<int>(decoding.info.image_height);
    jpeg_destroy_decompress(&decoding.info);
    cairo_surface_t* surface = decoding.surface;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (decoding.wantedWidth > 0 &&
        (decoding.wantedWidth < width || decoding.wantedHeight < height)) {
        cairo_surface_t* shrunk =
            ImageShrinker::shrink(surface, std::min(width, decoding.wantedWidth),
                                  std::min(height, decoding.wantedHeight));
        cairo_surface_destroy(surface);
        if (!shrunk) return {nullptr, ImageDecodeError::Damaged};
        surface = shrunk;
    }
    // A picture decoded at the size shown, or held to the longest side drawn, keeps its size in
    // points, with fewer pixels to a point.
    ImagePtr image =
        !shown.isWhole() || decoding.wantedWidth < fullWidth || decoding.wantedHeight < fullHeight
            ? Image::fromShrunkSurface(surface, scale, fullWidth, fullHeight, decoding.orientation)
            : Image::fromSurface(surface, scale, decoding.orientation);
    if (!image) return {nullptr, ImageDecodeError::Damaged};
    return {std::move(image), ImageDecodeError::None};
}

}  // namespace ui
