#pragma once

// Hand-made image files for the decoding tests, hostile ones among them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/BinaryFormat.hpp"

namespace imagefixtures {

// The four colours of the GIFs' global table, by index.
inline constexpr std::string_view kGlobalTable{"\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff",
                                               12};  // black, red, green, blue

// One frame of a GIF: palette indices (0 to 3) in rows, top row first, as the frame is seen.
// The settings other than the size read as a sentence: GifFrame(1, 1, {3}).at(1, 1).disposal(2).
struct GifFrame {
    GifFrame(int w, int h, std::vector<int> indices)
        : width(w), height(h), pixels(std::move(indices)) {}

    GifFrame at(int x, int y) const {
        return with([&](GifFrame& f) { f.left = x, f.top = y; });
    }
    GifFrame lasting(int hundredths) const {
        return with([&](GifFrame& f) { f.delay = hundredths; });
    }
    GifFrame disposedBy(int mode) const {
        return with([&](GifFrame& f) { f.disposal = mode; });
    }
    GifFrame clearAt(int index) const {
        return with([&](GifFrame& f) { f.transparent = index; });
    }
    GifFrame interlacedRows() const {
        return with([](GifFrame& f) { f.interlaced = true; });
    }
    GifFrame colors(std::string table) const {
        return with([&](GifFrame& f) { f.localTable = table; });
    }

    int width = 0;
    int height = 0;
    std::vector<int> pixels;
    int left = 0;
    int top = 0;
    int delay = 10;  // hundredths of a second
    int disposal = 0;
    int transparent = -1;
    bool interlaced = false;
    std::string localTable;  // four colours (12 bytes) in place of the global ones; empty for none

private:
    template <typename Change>
    GifFrame with(Change change) const {
        GifFrame copy = *this;
        change(copy);
        return copy;
    }
};

inline void appendLe16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// LZW data for indices 0 to 3, written without compression: a clear code before every pair of
// pixels keeps every code three bits wide.
inline std::string lzwOf(const std::vector<int>& indices) {
    std::string data;
    std::uint32_t bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += 3;
        while (count >= 8) {
            data.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) put(4);  // clear
        put(indices[i]);
    }
    put(5);  // end of information
    if (count > 0) data.push_back(static_cast<char>(bits & 0xFF));
    return data;
}

// The rows of a frame in the order the file stores them.
inline std::vector<int> storedOrder(const GifFrame& frame) {
    if (!frame.interlaced) return frame.pixels;
    std::vector<int> stored;
    const int start[] = {0, 4, 2, 1};
    const int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = start[pass]; row < frame.height; row += step[pass]) {
            auto from = frame.pixels.begin() + static_cast<std::ptrdiff_t>(row) * frame.width;
            stored.insert(stored.end(), from, from + frame.width);
        }
    }
    return stored;
}

inline std::string makeGif(int width, int height, const std::vector<GifFrame>& frames,
                           bool loops = true) {
    std::string out = "GIF89a";
    appendLe16(out, width);
    appendLe16(out, height);
    out += std::string("\x81\x00\x00", 3);  // a global table of four colours
    out += kGlobalTable;
    if (loops) out += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const GifFrame& frame : frames) {
        out += std::string("\x21\xf9\x04", 3);
        out.push_back(static_cast<char>((frame.disposal << 2) | (frame.transparent >= 0 ? 1 : 0)));
        appendLe16(out, frame.delay);
        out.push_back(static_cast<char>(frame.transparent >= 0 ? frame.transparent : 0));
        out.push_back('\x00');
        out.push_back('\x2c');
        appendLe16(out, frame.left);
        appendLe16(out, frame.top);
        appendLe16(out, frame.width);
        appendLe16(out, frame.height);
        out.push_back(static_cast<char>((frame.localTable.empty() ? 0 : 0x81) |
                                        (frame.interlaced ? 0x40 : 0)));
        out += frame.localTable;
        out.push_back('\x02');  // LZW code size: four colours
        std::string data = lzwOf(storedOrder(frame));
        for (std::size_t at = 0; at < data.size(); at += 255) {
            std::string block = data.substr(at, 255);
            out.push_back(static_cast<char>(block.size()));
            out += block;
        }
        out.push_back('\x00');
    }
    out.push_back('\x3b');
    return out;
}

// A GIF of full-canvas frames of width by height pixels.
inline std::string makeGif(int width, int height, const std::vector<std::vector<int>>& frames,
                           const std::vector<int>& delaysInHundredths, bool loops) {
    std::vector<GifFrame> full;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        full.push_back(GifFrame(width, height, frames[i]).lasting(delaysInHundredths[i]));
    }
    return makeGif(width, height, full, loops);
}

// An 8 by 8 animation whose first frame lies at left 16384, far outside its canvas, and is
// cleared to the background after it is shown; its second frame covers the canvas.
inline std::string frameOutsideCanvasGif() {
    return std::string(
        "GIF89a\x08\x00\x08\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
        "\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
        "\x21\xf9\x04\x08\x0a\x00\x00\x00"
        "\x2c\x00\x40\x00\x00\x08\x00\x08\x00\x00"
        "\x02\x25\x04\x08\x10\x20\x40\x80\x00\x01\x02\x04\x08\x10\x20\x40\x80\x00\x01\x02\x04"
        "\x08\x10\x20\x40\x80\x00\x01\x02\x04\x08\x10\x20\x40\x80\x00\x01\x02\x05\x00"
        "\x21\xf9\x04\x08\x0a\x00\x00\x00"
        "\x2c\x00\x00\x00\x00\x08\x00\x08\x00\x00"
        "\x02\x25\x4c\x98\x30\x61\xc2\x84\x09\x13\x26\x4c\x98\x30\x61\xc2\x84\x09\x13\x26\x4c"
        "\x98\x30\x61\xc2\x84\x09\x13\x26\x4c\x98\x30\x61\xc2\x84\x09\x13\x26\x05\x00\x3b",
        155);
}

// Count frames of one pixel each on a canvas of width by height: a few bytes a frame, while every
// frame decodes to the whole canvas.
inline std::string frameHeavyGif(int width, int height, int count) {
    std::vector<GifFrame> frames(static_cast<std::size_t>(count), GifFrame(1, 1, {1}));
    return makeGif(width, height, frames);
}

inline void appendBe32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

inline std::string pngChunk(std::string_view type, std::string_view data) {
    std::string body = std::string(type) + std::string(data);
    std::string out;
    appendBe32(out, static_cast<std::uint32_t>(data.size()));
    out += body;
    appendBe32(out, core::BinaryFormat::crc32(reinterpret_cast<const std::uint8_t*>(body.data()),
                                              body.size()));
    return out;
}

// A PNG declaring width by height pixels of 1-bit grey around idat, the zlib stream of its rows.
inline std::string pngDeclaring(std::uint32_t width, std::uint32_t height, std::string_view idat) {
    std::string header;
    appendBe32(header, width);
    appendBe32(header, height);
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, filter 0, plain
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", idat) +
           pngChunk("IEND", "");
}

// A zlib stream of one stored block of zeros: the first row or so of a huge image.
inline std::string zlibOfZeros(std::size_t count) {
    std::string out("\x78\x01", 2);
    out.push_back('\x01');  // the last block, stored
    out.push_back(static_cast<char>(count & 0xFF));
    out.push_back(static_cast<char>(count >> 8));
    out.push_back(static_cast<char>(~count & 0xFF));
    out.push_back(static_cast<char>((~count >> 8) & 0xFF));
    out += std::string(count, '\0');
    std::uint32_t adler = (static_cast<std::uint32_t>(count % 65521) << 16) | 1;  // all zeros
    appendBe32(out, adler);
    return out;
}

}  // namespace imagefixtures
