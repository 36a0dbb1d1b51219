// JPEG decoding, each beside its lower bound: a phone's photo through Image::decode against
// libjpeg alone decoding the same bytes into a buffer of its own; and the bound a hostile file
// meets, the arithmetic-coded file a fuzzer found and a progressive file of the largest size
// whose scans go over its blocks again and again, against an ordinary decode of a picture of that
// size. And the largest PNG decoded for a list's thumbnail: interlaced, its passes read into the
// thumbnail as they come, against the same picture stored in rows, read row by row; a PNG whose
// compressed text chunks would each inflate to megabytes, against the same picture without them;
// and a strip wider than a bitmap decoded whole, interlaced against stored in rows. The counter
// peak_MB is the most the process's resident memory grew by while a benchmark ran.

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Image.hpp"
#include "tests/support/JpegWriting.hpp"

namespace {

// A JPEG of width x height as libjpeg's encoder writes it, quality 92 with the usual 4:2:0
// subsampling; with scans, a progressive script of that many scans, one coefficient each.
std::string encode(int width, int height, bool detailed, int scans = 0, bool arithmetic = false) {
    std::vector<jpeg_scan_info> script;
    for (int k = 0; k < scans; ++k) {
        jpeg_scan_info scan{};
        // The DC of all three components first, then one AC coefficient of the brightness a scan.
        scan.comps_in_scan = k == 0 ? 3 : 1;
        for (int c = 0; c < scan.comps_in_scan; ++c) scan.component_index[c] = c;
        scan.Ss = scan.Se = k;
        script.push_back(scan);
    }
    // A camera's picture: broad gradients with the sensor's noise over them, which is what makes
    // a photo's file several megabytes.
    std::minstd_rand noise(7);
    return testsupport::writeJpeg(
        {.width = width, .height = height, .quality = 92, .arithmetic = arithmetic, .scans = script},
        [&](int y, JSAMPLE* row) {
            for (int x = 0; x < width; ++x) {
                const int grain = detailed ? static_cast<int>(noise() % 24) - 12 : 0;
                auto clamp = [](int v) {
                    return static_cast<JSAMPLE>(v < 0 ? 0 : v > 255 ? 255 : v);
                };
                row[3 * x] = clamp(x * 255 / width + grain);
                row[3 * x + 1] = clamp(y * 255 / height + grain);
                row[3 * x + 2] = clamp(128 + (x ^ y) % 64 + grain);
            }
        });
}

const std::string& phonePhoto() {
    static const std::string bytes = encode(3000, 4000, true);
    return bytes;
}

// The largest picture from outside, 4096 x 4096, in as many scans as a file may have.
const std::string& manyScans() {
    static const std::string bytes = encode(4096, 4096, false, 64, true);
    return bytes;
}

const std::string& largest() {
    static const std::string bytes = encode(4096, 4096, false);
    return bytes;
}

const std::string& endlessFixture() {
    static const std::string bytes = [] {
        std::ifstream in(std::filesystem::path(VAROK_SOURCE_DIR) / "tests/data/endless-decode.jpg",
                         std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// A PNG of width x height as libpng's encoder writes it, RGB: gradients under a grid of lines.
std::string encodePng(int width, int height, bool interlaced) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp to, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(to))
                ->append(reinterpret_cast<char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool line = x % 64 == 0 || y % 64 == 0;
                row[3 * x] = static_cast<png_byte>(x * 255 / width);
                row[3 * x + 1] = static_cast<png_byte>(line ? 200 : y * 255 / height);
                row[3 * x + 2] = static_cast<png_byte>(x < width / 2 ? (x ^ y) & 0xff : 220);
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

const std::string& largestPng() {
    static const std::string bytes = encodePng(4096, 4096, false);
    return bytes;
}

const std::string& largestInterlacedPng() {
    static const std::string bytes = encodePng(4096, 4096, true);
    return bytes;
}

// A PNG chunk: its length, type, data and the CRC of type and data.
std::string pngChunk(std::string_view type, std::string_view data) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(data.size() >> shift));
    }
    const std::string body = std::string(type) + std::string(data);
    out += body;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(crc >> shift));
    return out;
}

// A 640 x 480 PNG with count compressed text chunks (zTXt, or iTXt with international) before its
// data, each inflating to just under the 8,000,000 bytes libpng allows a chunk.
std::string pngWithText(int count, bool international) {
    static const std::string text = [] {
        const std::string plain(7'990'000, 'a');
        uLongf size = compressBound(static_cast<uLong>(plain.size()));
        std::string deflated(size, '\0');
        compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
                  reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()),
                  Z_BEST_COMPRESSION);
        deflated.resize(size);
        return deflated;
    }();
    // Keyword, then for zTXt the method; for iTXt the flag, the method, a language and a
    // translated keyword.
    const std::string chunk = international
                                  ? pngChunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + text)
                                  : pngChunk("zTXt", std::string("Comment\0\0", 9) + text);
    std::string png = encodePng(640, 480, false);
    const std::size_t afterHeader = 8 + 25;  // the signature and the IHDR chunk
    std::string chunks;
    for (int i = 0; i < count; ++i) chunks += chunk;
    png.insert(afterHeader, chunks);
    return png;
}

// The most the process's resident memory has grown by since the last reset, in bytes; 0 where the
// kernel keeps no peak that can be reset.
struct PeakMemory {
    static std::size_t read(const char* field) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with(field)) return std::stoull(line.substr(6)) * 1024;
        }
        return 0;
    }
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << '5' << std::flush;
        start = read("VmHWM:");
    }
    double grownMegabytes() const {
        const std::size_t peak = read("VmHWM:");
        return peak > start ? static_cast<double>(peak - start) / (1 << 20) : 0;
    }
    std::size_t start = 0;
};

void decodeThroughImage(benchmark::State& state, const std::string& bytes, bool decodes,
                        ui::DecodeSize shown = {}) {
    const PeakMemory memory;
    for (auto _ : state) {
        ui::ImagePtr image = ui::Image::decode(bytes, 1, ui::ImageLimits{}, shown);
        if ((image != nullptr) != decodes) {
            state.SkipWithError(decodes ? "not decoded" : "decoded");
            break;
        }
        benchmark::DoNotOptimize(image);
    }
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024;
    state.counters["peak_MB"] = memory.grownMegabytes();
}

// libjpeg alone: the rows into one buffer, four bytes a pixel, nothing checked.
void decodeWithLibjpeg(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        std::vector<JSAMPLE> pixels(static_cast<std::size_t>(info.output_width) *
                                    info.output_height * 4);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[] = {pixels.data() + static_cast<std::size_t>(info.output_scanline) *
                                                   info.output_width * 4};
            jpeg_read_scanlines(&info, rows, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_DecodePhoneJpeg(benchmark::State& state) {
    decodeThroughImage(state, phonePhoto(), true);
}
BENCHMARK(BM_DecodePhoneJpeg)->Unit(benchmark::kMillisecond);

void BM_LibjpegDecodesPhoneJpeg(benchmark::State& state) {
    decodeWithLibjpeg(state, phonePhoto());
}
BENCHMARK(BM_LibjpegDecodesPhoneJpeg)->Unit(benchmark::kMillisecond);

// The file that held gdk-pixbuf's loader for good: now a picture of 3 x 1024, at once.
void BM_DecodeEndlessFixture(benchmark::State& state) {
    decodeThroughImage(state, endlessFixture(), true);
}
BENCHMARK(BM_DecodeEndlessFixture)->Unit(benchmark::kMicrosecond);

// Refused once its scans have gone over the picture's blocks as often as any encoder has them.
void BM_RefuseManyScanJpeg(benchmark::State& state) {
    decodeThroughImage(state, manyScans(), false);
}
BENCHMARK(BM_RefuseManyScanJpeg)->Unit(benchmark::kMillisecond);

void BM_LibjpegDecodesLargestJpeg(benchmark::State& state) {
    decodeWithLibjpeg(state, largest());
}
BENCHMARK(BM_LibjpegDecodesLargestJpeg)->Unit(benchmark::kMillisecond);

// Both into a list's thumbnail: the interlaced one into sums of the thumbnail's size, pass by pass.
void BM_DecodeInterlacedPngForThumbnail(benchmark::State& state) {
    decodeThroughImage(state, largestInterlacedPng(), true, {200, 140});
}
BENCHMARK(BM_DecodeInterlacedPngForThumbnail)->Unit(benchmark::kMillisecond);

void BM_DecodePngInRowsForThumbnail(benchmark::State& state) {
    decodeThroughImage(state, largestPng(), true, {200, 140});
}
BENCHMARK(BM_DecodePngInRowsForThumbnail)->Unit(benchmark::kMillisecond);

// A picture with 50 or 200 text chunks (zTXt, or iTXt with the second argument), for a list's
// thumbnail, beside the same picture without them: the chunks are skipped unread.
void BM_DecodePngWithTextForThumbnail(benchmark::State& state) {
    const std::string png = pngWithText(static_cast<int>(state.range(0)), state.range(1) != 0);
    decodeThroughImage(state, png, true, {200, 140});
}
BENCHMARK(BM_DecodePngWithTextForThumbnail)
    ->Args({50, 0})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond);

void BM_DecodePngWithoutTextForThumbnail(benchmark::State& state) {
    const std::string png = encodePng(640, 480, false);
    decodeThroughImage(state, png, true, {200, 140});
}
BENCHMARK(BM_DecodePngWithoutTextForThumbnail)->Unit(benchmark::kMillisecond);

// A strip wider than a bitmap, 32768 x 512, decoded whole (as the picker does): interlaced, beside
// the same picture stored in rows.
void BM_DecodeInterlacedStripWhole(benchmark::State& state) {
    static const std::string png = encodePng(32768, 512, true);
    decodeThroughImage(state, png, true);
}
BENCHMARK(BM_DecodeInterlacedStripWhole)->Unit(benchmark::kMillisecond);

void BM_DecodeStripInRowsWhole(benchmark::State& state) {
    static const std::string png = encodePng(32768, 512, false);
    decodeThroughImage(state, png, true);
}
BENCHMARK(BM_DecodeStripInRowsWhole)->Unit(benchmark::kMillisecond);

}  // namespace
