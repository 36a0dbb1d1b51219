#include "platform/ui/Image.hpp"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <zlib.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Bundle.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/platform/ui/ImageFixtures.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace image_test {

using imagefixtures::GifFrame;
using imagefixtures::makeGif;
using ui::Color;
using ui::Image;
using ui::ImageDecodeError;
using ui::ImageLimits;
using ui::ImageOrientation;
using ui::ImagePtr;

constexpr double kByte = 1.0 / 255;

void expectColor(const Color& actual, const Color& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.red, expected.red, 2 * kByte);
    EXPECT_NEAR(actual.green, expected.green, 2 * kByte);
    EXPECT_NEAR(actual.blue, expected.blue, 2 * kByte);
    EXPECT_NEAR(actual.alpha, expected.alpha, kByte);
}

std::string encodeJpeg(const ImagePtr& image) {
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, image->pixelWidth(), image->pixelHeight());
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            Color c = image->pixel(x, y);
            guchar* p = pixels + y * stride + 3 * x;
            p[0] = static_cast<guchar>(std::lround(c.red * 255));
            p[1] = static_cast<guchar>(std::lround(c.green * 255));
            p[2] = static_cast<guchar>(std::lround(c.blue * 255));
        }
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality",
                                               "100", nullptr);
    g_object_unref(pixbuf);
    std::string bytes = saved ? std::string(buffer, size) : std::string();
    g_free(buffer);
    return bytes;
}

// An EXIF block (an APP1 segment) saying orientation.
std::string exifSegment(int orientation) {
    std::string tiff("II*\x00\x08\x00\x00\x00", 8);
    tiff += std::string("\x01\x00", 2);                          // one entry
    tiff += std::string("\x12\x01\x03\x00\x01\x00\x00\x00", 8);  // Orientation, SHORT, 1
    tiff.push_back(static_cast<char>(orientation));
    tiff += std::string("\x00\x00\x00", 3);
    tiff += std::string("\x00\x00\x00\x00", 4);  // no next directory
    std::string payload = std::string("Exif\x00\x00", 6) + tiff;
    std::size_t length = payload.size() + 2;
    std::string segment("\xff\xe1", 2);
    segment.push_back(static_cast<char>(length >> 8));
    segment.push_back(static_cast<char>(length & 0xFF));
    return segment + payload;
}

// The JPEG with an EXIF block saying orientation, as cameras write it.
std::string withExifOrientation(std::string jpeg, int orientation) {
    jpeg.insert(2, exifSegment(orientation));  // right after the start-of-image marker
    return jpeg;
}

TEST(ImageTest, PngRoundTripKeepsPixelsIncludingTranslucentOnes) {
    std::vector<Color> pixels{Color::redColor(), Color::rgb(0, 1, 0, 0.5),
                              Color::clear(),    Color::rgb255(10, 20, 30),
                              Color::white(1),   Color::rgb(0, 0, 1)};
    ImagePtr original = Image::fromPixels(3, 2, pixels);
    ASSERT_TRUE(original);
    std::optional<std::string> png = original->pngData();
    ASSERT_TRUE(png);

    ImagePtr decoded = Image::decode(*png, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 3);
    EXPECT_EQ(decoded->pixelHeight(), 2);
    EXPECT_EQ(decoded->scale(), 2);
    EXPECT_EQ(decoded->size(), (ui::Size{1.5, 1}));
    EXPECT_FALSE(decoded->isAnimated());
    for (int i = 0; i < 6; ++i) {
        if (pixels[i].alpha == 0) {
            EXPECT_EQ(decoded->pixel(i % 3, i / 3).alpha, 0);
        } else {
            expectColor(decoded->pixel(i % 3, i / 3), pixels[i], "pixel");
        }
    }
    EXPECT_EQ(decoded->pixel(3, 0), Color::clear()) << "outside the bitmap";
}

TEST(ImageTest, PngOfATurnedImageIsUpright) {
    // Encoders keep no orientation, so what they write must already be upright: stored as
    // "a b / c d" and shown turned clockwise, it reads "c a / d b".
    const Color a = Color::redColor(), b = Color::rgb(0, 1, 0), c = Color::rgb(0, 0, 1),
                d = Color::white(1);
    ImagePtr turned = Image::fromPixels(2, 2, {a, b, c, d}, 1, ImageOrientation::Right);
    std::optional<std::string> png = turned->pngData();
    ASSERT_TRUE(png);
    ImagePtr decoded = Image::decode(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->orientation(), ImageOrientation::Up);
    expectColor(decoded->pixel(0, 0), c, "top left");
    expectColor(decoded->pixel(1, 0), a, "top right");
    expectColor(decoded->pixel(0, 1), d, "bottom left");
}

TEST(ImageTest, TheCentredSquareIsThePictureSeenCutToItsMiddle) {
    // Each stored pixel's colour says where it stood, so a square cut anywhere else, squeezed or
    // mirrored shows other colours.
    auto at = [](int x, int y) { return Color::rgb255(40 * x, 40 * y, 200); };
    struct Case {
        int width, height;
        ImageOrientation orientation;
        int left, top;  // of the square in the stored bitmap
    };
    const Case cases[] = {
        {5, 3, ImageOrientation::Up, 1, 0},
        {3, 6, ImageOrientation::Up, 0, 1},
        {6, 2, ImageOrientation::Right, 2, 0},
        {4, 4, ImageOrientation::LeftMirrored, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<Color> pixels;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) pixels.push_back(at(x, y));
        }
        ImagePtr image = Image::fromPixels(c.width, c.height, pixels, 2, c.orientation);
        ImagePtr square = image->centredSquare();
        ASSERT_TRUE(square);
        const int side = std::min(c.width, c.height);
        EXPECT_EQ(square->pixelWidth(), side);
        EXPECT_EQ(square->pixelHeight(), side);
        EXPECT_EQ(square->scale(), 2);
        EXPECT_EQ(square->orientation(), c.orientation);
        EXPECT_EQ(square->size(), (ui::Size{side / 2.0, side / 2.0}));
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                expectColor(square->pixel(x, y), at(c.left + x, c.top + y), "pixel");
            }
        }
    }
}

// A cut is a copy of exactly the pixels asked for, and only of pixels the picture has.
TEST(ImageTest, ACutCopiesTheRectangleAskedForAndNothingOutside) {
    auto at = [](int x, int y) { return Color::rgb255(40 * x, 40 * y, 200); };
    std::vector<Color> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) pixels.push_back(at(x, y));
    }
    ImagePtr image = Image::fromPixels(6, 4, pixels, 2);
    struct Case {
        int left, top, width, height;
        bool made;
    };
    const Case cases[] = {
        {0, 0, 6, 4, true},   {5, 3, 1, 1, true},   {2, 1, 3, 3, true},
        {-1, 0, 2, 2, false}, {0, -1, 2, 2, false}, {5, 0, 2, 2, false},
        {0, 3, 2, 2, false},  {0, 0, 0, 2, false},  {0, 0, 7, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + " " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        ImagePtr cut = image->cropped(c.left, c.top, c.width, c.height);
        ASSERT_EQ(cut != nullptr, c.made);
        if (!cut) continue;
        EXPECT_EQ(cut->pixelWidth(), c.width);
        EXPECT_EQ(cut->pixelHeight(), c.height);
        EXPECT_EQ(cut->scale(), 2);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                expectColor(cut->pixel(x, y), at(c.left + x, c.top + y), "pixel");
            }
        }
    }
}

namespace orientation {

// Six pixels stored as
//   a b c
//   d e f
// and how each orientation shows them, row by row, as the EXIF orientations define it.
const Color a = Color::rgb(1, 0, 0), b = Color::rgb(0, 1, 0), c = Color::rgb(0, 0, 1),
            d = Color::rgb(1, 1, 0), e = Color::rgb(0, 1, 1), f = Color::rgb(1, 0, 1);

struct OrientationCase {
    ImageOrientation orientation;
    const char* name;
    int width, height;  // as seen
    std::vector<Color> seen;
};

const OrientationCase kCases[] = {
    {ImageOrientation::Up, "up", 3, 2, {a, b, c, d, e, f}},
    {ImageOrientation::UpMirrored, "up mirrored", 3, 2, {c, b, a, f, e, d}},
    {ImageOrientation::Down, "down", 3, 2, {f, e, d, c, b, a}},
    {ImageOrientation::DownMirrored, "down mirrored", 3, 2, {d, e, f, a, b, c}},
    // The camera held upright: the stored picture is turned clockwise to be seen.
    {ImageOrientation::Right, "right", 2, 3, {d, a, e, b, f, c}},
    {ImageOrientation::Left, "left", 2, 3, {c, f, b, e, a, d}},
    {ImageOrientation::LeftMirrored, "left mirrored", 2, 3, {a, d, b, e, c, f}},
    {ImageOrientation::RightMirrored, "right mirrored", 2, 3, {f, c, e, b, d, a}},
};

bool near(const Color& x, const Color& y) {
    auto close = [](double p, double q) { return std::abs(p - q) < 2.0 / 255; };
    return close(x.red, y.red) && close(x.green, y.green) && close(x.blue, y.blue) &&
           close(x.alpha, y.alpha);
}

TEST(ImageTest, FixOrientationRedrawsEveryOrientationUpright) {
    for (double scale : {1.0, 2.0}) {
        for (const OrientationCase& k : kCases) {
            SCOPED_TRACE(std::string(k.name) + " at scale " + std::to_string(scale));
            ImagePtr stored = Image::fromPixels(3, 2, {a, b, c, d, e, f}, scale, k.orientation);
            ASSERT_TRUE(stored);
            ImagePtr upright = stored->fixOrientation();
            ASSERT_TRUE(upright);
            EXPECT_EQ(upright->orientation(), ImageOrientation::Up);
            EXPECT_EQ(upright->size(), stored->size()) << "the size as seen is kept";
            EXPECT_EQ(upright->scale(), scale);
            ASSERT_EQ(upright->pixelWidth(), k.width);
            ASSERT_EQ(upright->pixelHeight(), k.height);
            for (int y = 0; y < k.height; ++y) {
                for (int x = 0; x < k.width; ++x) {
                    EXPECT_TRUE(near(upright->pixel(x, y), k.seen[y * k.width + x]))
                        << "pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(ImageTest, FixOrientationReturnsAnUprightImageItself) {
    ImagePtr upright = Image::fromPixels(3, 2, {a, b, c, d, e, f});
    EXPECT_EQ(upright->fixOrientation(), upright);
}

}  // namespace orientation

// The sampling factors (horizontal times 16 plus vertical) of a JPEG's components, from its frame
// header; empty when it has none.
std::vector<int> samplingFactors(const std::string& jpeg) {
    for (std::size_t at = 2; at + 4 <= jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[at]) != 0xFF) return {};
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t length = static_cast<unsigned char>(jpeg[at + 2]) << 8 |
                                   static_cast<unsigned char>(jpeg[at + 3]);
        // A frame header: SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            const std::size_t count = static_cast<unsigned char>(jpeg[at + 9]);
            std::vector<int> factors;
            for (std::size_t i = 0; i < count && at + 12 + 3 * i <= jpeg.size(); ++i) {
                factors.push_back(static_cast<unsigned char>(jpeg[at + 11 + 3 * i]));
            }
            return factors;
        }
        at += 2 + length;
    }
    return {};
}

TEST(ImageTest, JpegDataIsUprightAndItsQualityTradesSizeForFidelity) {
    // 32 x 16 stored, red left and blue right, shown turned clockwise: 16 x 32 seen, red on top.
    std::vector<Color> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x)
            pixels.push_back(x < 16 ? Color::redColor() : Color::rgb(0, 0, 1));
    }
    ImagePtr turned = Image::fromPixels(32, 16, pixels, 1, ImageOrientation::Right);
    std::optional<std::string> best = turned->jpegData(1);
    std::optional<std::string> least = turned->jpegData(0.01);
    ASSERT_TRUE(best && least);
    EXPECT_LT(least->size(), best->size());
    for (const std::string* jpeg : {&*best, &*least}) {
        // Colour at full resolution (4:4:4): a red caption on white keeps its edges at every
        // quality.
        EXPECT_EQ(samplingFactors(*jpeg), (std::vector<int>{0x11, 0x11, 0x11}));
        ImagePtr decoded = Image::decode(*jpeg);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->orientation(), ImageOrientation::Up);
        EXPECT_EQ(decoded->pixelWidth(), 16);
        EXPECT_EQ(decoded->pixelHeight(), 32);
        // Even the smallest file keeps which colour lies where, though not the exact shades.
        Color top = decoded->pixel(8, 4), bottom = decoded->pixel(8, 28);
        EXPECT_GT(top.red, 0.6);
        EXPECT_LT(top.blue, 0.4);
        EXPECT_GT(bottom.blue, 0.6);
        EXPECT_LT(bottom.red, 0.4);
    }
}

TEST(ImageTest, JpegDataLaysTransparentPartsOverWhite) {
    // A black mark in the middle of a transparent picture, and a half-transparent red band.
    std::vector<Color> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool mark = x >= 8 && x < 24 && y >= 8 && y < 24;
            pixels.push_back(mark      ? Color::black()
                             : y >= 28 ? Color::rgb(1, 0, 0, 0.5)
                                       : Color::clear());
        }
    }
    ImagePtr picture = Image::fromPixels(32, 32, pixels);
    for (double quality : {1.0, 0.01}) {
        SCOPED_TRACE(quality);
        ImagePtr sent = Image::decode(*picture->jpegData(quality));
        ASSERT_TRUE(sent);
        for (Color corner : {sent->pixel(1, 1), sent->pixel(30, 2)}) {
            EXPECT_GT(corner.red, 0.9);
            EXPECT_GT(corner.green, 0.9);
            EXPECT_GT(corner.blue, 0.9);
        }
        EXPECT_LT(sent->pixel(16, 16).red + sent->pixel(16, 16).green, 0.2);
        if (quality == 1.0) expectColor(sent->pixel(16, 30), Color::rgb(1, 0.5, 0.5), "band");
    }
}

// A flat JPEG of width x height, made by the encoder directly: the sizes here are too large to
// go through Color values.
std::string flatJpeg(int width, int height) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, 0x3080c0ff);
    gchar* buffer = nullptr;
    gsize size = 0;
    gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality",
                                               "50", nullptr);
    g_object_unref(pixbuf);
    std::string bytes = saved ? std::string(buffer, size) : std::string();
    g_free(buffer);
    return bytes;
}

TEST(ImageTest, AChosenPhotoOverTheLimitIsScaledDownAsItLoads) {
    testsupport::TemporaryFolder folder;
    const std::string camera = flatJpeg(5000, 4000);  // 20 Mpx
    const std::string panorama = flatJpeg(17000, 1000);
    // A small JPEG whose frame header declares width x height.
    auto declaring = [](int width, int height) {
        std::string jpeg = flatJpeg(8, 8);
        const std::size_t frame = jpeg.find("\xff\xc0");
        jpeg[frame + 5] = static_cast<char>(height >> 8);
        jpeg[frame + 6] = static_cast<char>(height & 0xff);
        jpeg[frame + 7] = static_cast<char>(width >> 8);
        jpeg[frame + 8] = static_cast<char>(width & 0xff);
        return jpeg;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int width;  // 0: refused with error
        int height;
        ImageDecodeError error;
    } cases[] = {
        {"a 20 Mpx camera photo, at half", camera, 2500, 2000, ImageDecodeError::None},
        {"a 17 Mpx panorama, at half", panorama, 8500, 500, ImageDecodeError::None},
        {"a 12 Mpx photo, as it is", flatJpeg(3000, 4000), 3000, 4000, ImageDecodeError::None},
        {"a PNG over the limit",
         imagefixtures::pngDeclaring(5000, 4000, imagefixtures::zlibOfZeros(100)), 0, 0,
         ImageDecodeError::TooLarge},
        {"a JPEG declaring 65000 x 65000, over the limit even at an eighth",
         declaring(65000, 65000), 0, 0, ImageDecodeError::TooLarge},
        {"text", "a note, not a picture", 0, 0, ImageDecodeError::NotAnImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder.path() / "chosen.jpg";
        testsupport::writeFile(file, c.bytes);
        ImageDecodeError error = ImageDecodeError::Damaged;
        ImagePtr image = Image::fromFileScaledToFit(file, &error);
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(image != nullptr, c.width > 0);
        if (!image) continue;
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        expectColor(image->pixel(c.width / 2, c.height / 2),
                    Color::rgb(0x30 / 255.0, 0x80 / 255.0, 0xc0 / 255.0), "colour");
    }
    ImageDecodeError error = ImageDecodeError::None;
    EXPECT_FALSE(Image::fromFileScaledToFit(folder.path(), &error)) << "a folder";
    EXPECT_EQ(error, ImageDecodeError::NotAnImage);
    // Pictures from elsewhere keep their bound.
    EXPECT_FALSE(Image::decode(camera, 1, {}, &error));
    EXPECT_EQ(error, ImageDecodeError::TooLarge);
}

// A picture of width by height pixels, its left half red and its right half blue; with grain,
// each cell of three by three pixels a little darker or lighter than the next, as in a photo.
ImagePtr halvesPicture(int width, int height, bool grain = false) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (!grain) {
        // Filled by cairo: pixel by pixel, the largest pictures take seconds under the sanitizers.
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, width / 2, height);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, width / 2, 0, width - width / 2, height);
        cairo_fill(cr);
        cairo_destroy(cr);
        return Image::fromSurface(surface, 1);
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t cell = static_cast<std::uint32_t>(x / 3 * 7919 + y / 3 * 104729);
            const std::uint32_t shade = (cell * 2654435761u) >> 27;  // 0 to 31
            const std::uint32_t full = 255 - shade;
            row[x] = 0xff000000u | (x < width / 2 ? full << 16 | shade << 8 | shade
                                                  : shade << 16 | shade << 8 | full);
        }
    }
    cairo_surface_mark_dirty(surface);
    return Image::fromSurface(surface, 1);
}

// A PNG as an encoder stores one: rows of 8-bit RGBA whose colour is not premultiplied (a clear
// pixel keeps a colour of its own), each row filtered with none and deflated; in Adam7's seven
// passes when interlaced. With runOn, compressed zeros follow the last row for that many more
// bytes and the stream never ends, as in a file whose data runs on past its picture. Chunks are
// whole chunks put between the header and the data.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::function<std::uint32_t(int x, int y)> rgba;  // 0xRRGGBBAA
    bool interlaced = false;
    std::size_t runOn = 0;
    std::string chunks = {};
};

std::string encodePng(const PngPicture& picture) {
    // Every pixel once and a filter byte a row: at most a row a pass more than the rows alone.
    std::string rows;
    rows.reserve((std::size_t{1} + 4 * static_cast<std::size_t>(picture.width)) *
                 static_cast<std::size_t>(picture.height + 7));
    auto addRow = [&](int y, int first, int step) {
        if (first >= picture.width) return;
        rows.push_back('\0');  // filtered with none
        for (int x = first; x < picture.width; x += step) {
            const std::uint32_t c = picture.rgba(x, y);
            const char bytes[] = {static_cast<char>(c >> 24), static_cast<char>(c >> 16),
                                  static_cast<char>(c >> 8), static_cast<char>(c)};
            rows.append(bytes, 4);
        }
    };
    if (picture.interlaced) {
        // Each pass: its first row and column, and the steps between its rows and its columns.
        static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4},
                                              {0, 2, 4, 4}, {2, 0, 4, 2}, {0, 1, 2, 2},
                                              {1, 0, 2, 1}};
        for (const auto& [top, left, down, across] : kPasses) {
            for (int y = top; y < picture.height; y += down) addRow(y, left, across);
        }
    } else {
        for (int y = 0; y < picture.height; ++y) addRow(y, 0, 1);
    }
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    std::string stream;
    auto deflateAll = [&](const std::string& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        char out[1 << 16];
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            stream.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    };
    deflateAll(rows, picture.runOn > 0 ? Z_FULL_FLUSH : Z_FINISH);
    if (picture.runOn > 0) {
        // A megabyte of zeros flushed whole: bytes that may follow themselves any number of times.
        const std::size_t end = stream.size();
        deflateAll(std::string(std::size_t{1} << 20, '\0'), Z_FULL_FLUSH);
        const std::string zeros = stream.substr(end);
        while (stream.size() - end < picture.runOn) stream += zeros;
    }
    deflateEnd(&z);

    std::string header;
    imagefixtures::appendBe32(header, static_cast<std::uint32_t>(picture.width));
    imagefixtures::appendBe32(header, static_cast<std::uint32_t>(picture.height));
    header += std::string("\x08\x06\x00\x00", 4);  // 8 bits, RGBA, deflate, filter 0
    header.push_back(picture.interlaced ? '\x01' : '\x00');
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) +
                      imagefixtures::pngChunk("IHDR", header) + picture.chunks;
    for (std::size_t at = 0; at < stream.size(); at += 1 << 16) {
        png += imagefixtures::pngChunk("IDAT", std::string_view(stream).substr(at, 1 << 16));
    }
    return png + imagefixtures::pngChunk("IEND", "");
}

// Count compressed text chunks, zTXt or (international) iTXt, each inflating to just under the
// 8,000,000 bytes libpng allows a chunk: some 8 kB in the file, 8 MB once inflated.
std::string compressedTextChunks(int count, bool international) {
    const std::string text(7'990'000, 'a');
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string deflated(size, '\0');
    compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
              reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
              Z_BEST_COMPRESSION);
    deflated.resize(size);
    // A keyword; then zTXt's method, or iTXt's flag, method, language and translated keyword.
    const std::string chunk =
        international
            ? imagefixtures::pngChunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + deflated)
            : imagefixtures::pngChunk("zTXt", std::string("Comment\0\0", 9) + deflated);
    std::string chunks;
    for (int i = 0; i < count; ++i) chunks += chunk;
    return chunks;
}

// Where a JPEG's first scan's coded data begins and ends: from the end of its header to the first
// marker that is not a stuffed byte or a restart.
std::pair<std::size_t, std::size_t> firstScanData(const std::string& jpeg) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(jpeg[at]); };
    std::size_t at = jpeg.find("\xff\xda", 2);
    at += 2 + (std::size_t{byte(at + 2)} << 8 | byte(at + 3));
    const std::size_t begin = at;
    while (
        !(byte(at) == 0xff && byte(at + 1) != 0 && (byte(at + 1) < 0xd0 || byte(at + 1) > 0xd7))) {
        ++at;
    }
    return {begin, at};
}

// The JPEG rewritten progressive, its coefficients as they were (as a lossless transcoder does
// it), with an EXIF block saying orientation after its first scan, where libjpeg reads it only
// once it has read that scan.
std::string progressiveWithLateExif(const std::string& jpeg, int orientation) {
    jpeg_decompress_struct in{};
    jpeg_error_mgr inErrors{};
    in.err = jpeg_std_error(&inErrors);
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, reinterpret_cast<const unsigned char*>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&in, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
    jpeg_compress_struct out{};
    jpeg_error_mgr outErrors{};
    out.err = jpeg_std_error(&outErrors);
    jpeg_create_compress(&out);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&out, &buffer, &size);
    jpeg_copy_critical_parameters(&in, &out);
    jpeg_simple_progression(&out);
    jpeg_write_coefficients(&out, coefficients);
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    std::string progressive(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    progressive.insert(firstScanData(progressive).second, exifSegment(orientation));
    return progressive;
}

// The picture decoded for shown, expected whole at width by height pixels; nullptr when it gave
// nothing.
ImagePtr expectDecodedAt(const std::string& bytes, ui::DecodeSize shown, int width, int height) {
    ImageDecodeError error = ImageDecodeError::Damaged;
    ImagePtr image = Image::decode(bytes, 1, ImageLimits{}, shown, &error);
    EXPECT_EQ(error, ImageDecodeError::None);
    if (image) {
        EXPECT_EQ(image->pixelWidth(), width);
        EXPECT_EQ(image->pixelHeight(), height);
    }
    return image;
}

// The most the process's resident memory grew by while work ran, in bytes; nullopt where the
// kernel keeps no peak that can be reset.
std::optional<std::size_t> peakGrowth(const std::function<void()>& work) {
    auto peak = []() -> std::optional<std::size_t> {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
        }
        return std::nullopt;
    };
    std::ofstream reset("/proc/self/clear_refs");
    reset << '5' << std::flush;  // the peak from here on
    const std::optional<std::size_t> before = peak();
    if (!reset || !before) return std::nullopt;
    work();
    const std::optional<std::size_t> after = peak();
    if (!after) return std::nullopt;
    return *after - *before;
}

// The pictures the size table decodes, each made the first time a case of the process asks for
// it: every case runs in a process of its own under CTest, and makes only its own picture.
const std::string& sizeTablePicture(const std::string& name) {
    auto halves = [](int width) {
        return [width](int x, int) { return x < width / 2 ? 0xff0000ffu : 0x0000ffffu; };
    };
    // Half its pixels clear, and white where they are, which only the clear ones' weight (none)
    // keeps out of the colours around them, in every channel.
    auto halvesHalfClear = [](int x, int y) {
        if ((x + y) % 2 != 0) return 0xffffff00u;
        return x < 200 ? 0xff0000ffu : 0x0000ffffu;
    };
    static const std::map<std::string, std::function<std::string()>> kMakers = {
        {"JPEG 4096", [] { return *halvesPicture(4096, 4096)->jpegData(0.8); }},
        {"PNG 4096", [] { return *halvesPicture(4096, 4096)->pngData(); }},
        {"JPEG photo", [] { return *halvesPicture(4000, 3000)->jpegData(0.8); }},
        {"PNG wide", [] { return *halvesPicture(3000, 1000)->pngData(); }},
        {"JPEG small", [] { return *halvesPicture(640, 480)->jpegData(0.8); }},
        // Stored 1600 x 1200, seen 1200 x 1600: its box is turned too. A detailed picture, whose
        // first scan's coded data holds stuffed bytes (FF 00) for the walk to the EXIF block to
        // step over, as a flat one's does not.
        {"JPEG turned late",
         [] {
             std::string jpeg =
                 progressiveWithLateExif(*halvesPicture(1600, 1200, true)->jpegData(0.8), 6);
             const auto [begin, end] = firstScanData(jpeg);
             EXPECT_NE(std::string_view(jpeg)
                           .substr(begin, end - begin)
                           .find(std::string_view("\xff\x00", 2)),
                       std::string_view::npos)
                 << "the first scan holds no stuffed byte";
             return jpeg;
         }},
        {"PNG interlaced",
         [=] {
             return encodePng({2000, 1500, halves(2000), true});
         }},
        {"PNG running on",
         [=] {
             return encodePng({1024, 768, halves(1024), false, 256 << 10});
         }},
        {"PNG half clear",
         [=] {
             return encodePng({400, 300, halvesHalfClear});
         }},
        {"PNG half clear interlaced",
         [=] {
             return encodePng({400, 300, halvesHalfClear, true});
         }},
        {"PNG with zTXt",
         [=] {
             return encodePng({400, 300, halves(400), false, 0, compressedTextChunks(10, false)});
         }},
        {"PNG with iTXt",
         [=] {
             return encodePng({400, 300, halves(400), false, 0, compressedTextChunks(10, true)});
         }},
    };
    static std::map<std::string, std::string> made;
    auto it = made.find(name);
    if (it == made.end()) it = made.emplace(name, kMakers.at(name)()).first;
    return it->second;
}

struct SizeCase {
    const char* name;  // the entry's, as CTest lists it
    const char* picture;
    ui::DecodeSize shown;
    int width;  // decoded
    int height;
    ui::Size points;   // the picture's own, as seen, which the decode keeps
    double alpha = 1;  // of the halves
    // The most the decode may add to the process's peak of resident memory; 0: not measured.
    std::size_t mostGrowth = 0;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class PictureSizeTest : public testing::TestWithParam<SizeCase> {};

// A picture shown smaller than it is holds the pixels it is shown with, not its own: 4,096 x
// 4,096 pixels are 64 MB, a list's thumbnail of them 160 kB. Nor does it hold what the file
// carries beside the picture: text chunks that libpng would inflate to 8 MB each.
TEST_P(PictureSizeTest, APictureIsDecodedAtTheSizeItIsShown) {
    const SizeCase& c = GetParam();
    const std::string& bytes = sizeTablePicture(c.picture);
    ImagePtr image;
    const std::optional<std::size_t> growth =
        peakGrowth([&] { image = expectDecodedAt(bytes, c.shown, c.width, c.height); });
    ASSERT_TRUE(image);
    if (c.mostGrowth > 0 && growth) {
        EXPECT_LT(*growth, c.mostGrowth);
    }
    // The same picture in points, with fewer pixels to a point.
    EXPECT_NEAR(image->size().width, c.points.width, c.points.width * 1e-9);
    EXPECT_NEAR(image->size().height, c.points.height, c.points.height * 1e-9);
    // The halves stay where they were, shrunk rather than sampled, in their own colours however
    // clear.
    const Color left = image->pixel(c.width / 4, c.height / 2);
    const Color right = image->pixel(c.width * 3 / 4, c.height / 2);
    EXPECT_GT(left.red, 0.9);
    EXPECT_LT(left.green, 0.1);
    EXPECT_LT(left.blue, 0.1);
    EXPECT_GT(right.blue, 0.9);
    EXPECT_LT(right.red, 0.1);
    EXPECT_LT(right.green, 0.1);
    EXPECT_NEAR(left.alpha, c.alpha, 0.02);
    EXPECT_NEAR(right.alpha, c.alpha, 0.02);
}

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

const SizeCase kSizeCases[] = {
    {"Jpeg4096InAListsThumbnail", "JPEG 4096", {200, 140}, 200, 200, {4096, 4096}},
    {"Png4096InAListsThumbnail", "PNG 4096", {200, 140}, 200, 200, {4096, 4096}},
    {"Jpeg4096AcrossTheScreen", "JPEG 4096", {750, 500}, 750, 750, {4096, 4096}},
    {"Png4096AcrossTheScreen", "PNG 4096", {750, 500}, 750, 750, {4096, 4096}},
    {"JpegPhotoCoversTheBoxsTallerSide", "JPEG photo", {750, 1334}, 1779, 1334, {4000, 3000}},
    {"Png3000x1000InAHalfWidthCell", "PNG wide", {360, 240}, 720, 240, {3000, 1000}},
    {"JpegTurnedByExifAfterItsFirstScanCoversTheBoxAsSeen",
     "JPEG turned late",
     {200, 140},
     267,
     200,
     {1200, 1600}},
    {"InterlacedPngInAListsThumbnail", "PNG interlaced", {200, 140}, 200, 150, {2000, 1500}},
    {"PngWhoseDataRunsOnPastItsLastRow", "PNG running on", {200, 140}, 200, 150, {1024, 768}},
    {"PngWhoseDataRunsOnAsItIs", "PNG running on", {2048, 1536}, 1024, 768, {1024, 768}},
    {"HalfClearPng", "PNG half clear", {200, 140}, 200, 150, {400, 300}, 0.5},
    {"HalfClearInterlacedPng", "PNG half clear interlaced", {200, 140}, 200, 150, {400, 300}, 0.5},
    {"JpegSmallerThanShownAsItIs", "JPEG small", {750, 1334}, 640, 480, {640, 480}},
    {"Jpeg4096WithNoSizeShownAsItIs", "JPEG 4096", {}, 4096, 4096, {4096, 4096}},
    {"Png4096WithNoSizeShownAsItIs", "PNG 4096", {}, 4096, 4096, {4096, 4096}},
    // Ten chunks of 8 MB of text each, which nothing here reads: none of it is inflated.
    {"PngWithCompressedTextChunks",
     "PNG with zTXt",
     {200, 140},
     200,
     150,
     {400, 300},
     1,
     16 * kMegabyte},
    {"PngWithInternationalTextChunks",
     "PNG with iTXt",
     {200, 140},
     200,
     150,
     {400, 300},
     1,
     16 * kMegabyte},
};

INSTANTIATE_TEST_SUITE_P(ImageTest, PictureSizeTest, testing::ValuesIn(kSizeCases),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                             return std::string(info.param.name);
                         });

// A picture far wider than its box is held to four times the box's pixels, still as wide; a
// strip, whose short side cannot shrink, to four times the box's sides together.
TEST(ImageTest, APictureFarWiderThanItsBoxIsHeldToFourTimesItsPixels) {
    const auto [w, h] = ui::DecodeSize{100, 100}.scaledSize(16000, 500);
    EXPECT_LE(static_cast<long>(w) * h, 4 * 100 * 100 + w + h);
    EXPECT_NEAR(static_cast<double>(w) / h, 32, 1);
    const ui::DecodeSize thumbnail{200, 140};
    EXPECT_EQ(thumbnail.scaledSize(1, 60000), std::make_pair(1, 1360));
    EXPECT_EQ(thumbnail.scaledSize(60000, 3), std::make_pair(1360, 1));
}

// A picture longer than is drawn (cairo draws a bitmap near its longest side, 32,767 pixels,
// squeezed into a box as nothing or as streaks) is decoded smaller as a whole, keeping its size
// in points, each side its own; with a box, to what the box asks, a strip no longer than four
// times the box's sides together. An interlaced one is shrunk pass by pass: it is never held at
// its own size, nor read whole when a bitmap cannot hold it.
TEST(ImageTest, APictureLongerThanIsDrawnIsDecodedSmaller) {
    const Color teal = Color::rgb255(0x20, 0x90, 0x80);
    auto strip = [](int width, int height, bool interlaced) {
        return encodePng({width, height, [](int, int) { return 0x209080ffu; }, interlaced});
    };
    const std::string tall = strip(1, 60000, false);
    const std::string wide = strip(60000, 1, false);
    struct Case {
        const char* name;
        std::string bytes;
        ui::DecodeSize shown;
        int width;  // decoded
        int height;
        ui::Size points;  // the picture's own
        Color colour;
    } cases[] = {
        {"PNG 1 x 60000 in a list's thumbnail", tall, {200, 140}, 1, 1360, {1, 60000}, teal},
        {"PNG 60000 x 1 in a list's thumbnail", wide, {200, 140}, 1360, 1, {60000, 1}, teal},
        {"PNG 60000 x 1 with no size shown", wide, {}, 16384, 1, {60000, 1}, teal},
        {"PNG 1 x 32767, a bitmap's longest side, in a list's thumbnail",
         strip(1, 32767, false),
         {200, 140},
         1,
         1360,
         {1, 32767},
         teal},
        {"interlaced PNG 40000 x 4 in a small box",
         strip(40000, 4, true),
         {100, 100},
         800,
         1,
         {40000, 4},
         teal},
        // Read whole and shrunk after it would be lighter than sums of the size asked, but a
        // bitmap cannot hold it.
        {"interlaced PNG 60000 x 1 with no size shown",
         strip(60000, 1, true),
         {},
         16384,
         1,
         {60000, 1},
         teal},
        {"JPEG 60000 x 8 with no size shown, from the largest eighth a bitmap holds",
         flatJpeg(60000, 8),
         {},
         16384,
         3,
         {60000, 8},
         Color::rgb255(0x30, 0x80, 0xc0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = expectDecodedAt(c.bytes, c.shown, c.width, c.height);
        ASSERT_TRUE(image);
        EXPECT_NEAR(image->size().width, c.points.width, 1e-6);
        EXPECT_NEAR(image->size().height, c.points.height, 1e-6);
        expectColor(image->pixel(c.width / 2, c.height / 2), c.colour, "colour");
    }
}

// A strip decoded for the box it is shown in is drawn along it, stretched as a list's thumbnail
// is: its colours where they stand in the picture, a flat one its one colour. A strip as long as
// a bitmap may be, drawn squeezed into a thumbnail, came out as nothing, or as streaks of colours
// the picture does not have. Laid out at its proportions, as the picture viewer lays a picture
// out across the screen, a tall strip runs millions of points past the screen, which shows its
// top.
TEST(ImageTest, AStripIsDrawnAlongItsBox) {
    // Red to green to blue, t from 0 to 1 along the strip.
    auto gradient = [](double t) {
        return t < 0.5 ? Color::rgb(1 - 2 * t, 2 * t, 0) : Color::rgb(0, 2 - 2 * t, 2 * t - 1);
    };
    struct Case {
        const char* name;
        int width;
        int height;
        bool interlaced = false;
        bool flat = false;          // red all along
        bool whole = false;         // decoded with no size shown, as the picker does
        bool proportional = false;  // laid out 100 points wide, as tall as its proportions say
    } cases[] = {
        {"1 x 60000", 1, 60000},
        {"60000 x 1", 60000, 1},
        {"1 x 32767", 1, 32767},
        {"1 x 60000 interlaced", 1, 60000, true},
        {"a flat red 1 x 60000", 1, 60000, false, true},
        {"a flat red 60000 x 1", 60000, 1, false, true},
        {"1 x 60000 decoded with no size shown", 1, 60000, false, false, true},
        {"1 x 60000 at its proportions", 1, 60000, false, false, false, true},
        {"1 x 32767 at its proportions", 1, 32767, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool tall = c.height > c.width;
        const int length = std::max(c.width, c.height);
        const std::string png =
            encodePng({c.width, c.height,
                       [&](int x, int y) {
                           const Color colour = c.flat ? Color::redColor()
                                                       : gradient((tall ? y : x) / (length - 1.0));
                           auto byte = [](double v) {
                               return static_cast<std::uint32_t>(std::lround(v * 255));
                           };
                           return byte(colour.red) << 24 | byte(colour.green) << 16 |
                                  byte(colour.blue) << 8 | 0xffu;
                       },
                       c.interlaced});
        // A list's thumbnail, 100 x 70 points at 2 pixels a point.
        auto box = ui::create<ui::View>(ui::Rect(0, 0, 100, 70));
        box->setBackgroundColor(Color::white(1));
        auto view = ui::create<ui::ImageView>(ui::Rect(0, 0, 100, 70));
        view->setContentMode(ui::ContentMode::ScaleToFill);
        box->addSubview(view);
        ImageDecodeError error = ImageDecodeError::Damaged;
        ImagePtr image =
            Image::decode(png, 1, {}, c.whole ? ui::DecodeSize{} : view->decodeSize(), &error);
        ASSERT_TRUE(image);
        EXPECT_EQ(error, ImageDecodeError::None);
        view->setImage(image);
        if (c.proportional) {
            view->setFrame({0, 0, 100, 100 * image->size().height / image->size().width});
        }
        const double viewLength = tall ? view->frame().height() : view->frame().width();
        ImagePtr drawn = ui::Renderer::renderImage(*box, 2);
        ASSERT_TRUE(drawn);
        const int along = tall ? drawn->pixelHeight() : drawn->pixelWidth();
        const int across = tall ? drawn->pixelWidth() : drawn->pixelHeight();
        int wrong = 0;
        for (int at = 1; at < along - 1; ++at) {
            for (int side : {1, across / 2, across - 2}) {
                const Color seen = tall ? drawn->pixel(side, at) : drawn->pixel(at, side);
                const Color expected =
                    c.flat ? Color::redColor() : gradient((at + 0.5) / 2 / viewLength);
                if (std::abs(seen.red - expected.red) > 0.05 ||
                    std::abs(seen.green - expected.green) > 0.05 ||
                    std::abs(seen.blue - expected.blue) > 0.05) {
                    if (wrong++ == 0) {
                        ADD_FAILURE()
                            << "at " << at << ", " << side << ": (" << seen.red << ", "
                            << seen.green << ", " << seen.blue << "), expected (" << expected.red
                            << ", " << expected.green << ", " << expected.blue << ")";
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// An interlaced picture spreads each of its passes over all of it, yet one shown smaller is read
// into the size shown as its passes come: 4,096 x 3,072 pixels would hold 48 MB, which the
// allocator maps afresh, and a thumbnail's sums hold 640 kB. One too wide for a bitmap, decoded
// whole, holds no more than its pixels would: 40,000 x 64 pixels are 10 MB, decoded at 16,384 x
// 27, and its sums of that size 7 MB, where sums at a bitmap's longest side held 28 MB.
TEST(ImageTest, AnInterlacedPngShownSmallerIsNeverHeldWhole) {
    struct Case {
        const char* name;
        int width;
        int height;
        ui::DecodeSize shown;
        int decodedWidth;
        int decodedHeight;
        std::size_t most;
    } cases[] = {
        {"4096 x 3072 in a list's thumbnail", 4096, 3072, {200, 140}, 200, 150, 16 * kMegabyte},
        {"40000 x 64 with no size shown", 40000, 64, {}, 16384, 27, 16 * kMegabyte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png =
            encodePng({c.width, c.height,
                       [](int x, int y) { return (x ^ y) & 8 ? 0xe04020ffu : 0x2040e0ffu; }, true});
        ImagePtr image;
        const std::optional<std::size_t> growth =
            peakGrowth([&] { image = Image::decode(png, 1, ImageLimits{}, c.shown); });
        if (!growth) GTEST_SKIP() << "no resettable peak of resident memory";
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.decodedWidth);
        EXPECT_EQ(image->pixelHeight(), c.decodedHeight);
        EXPECT_LT(*growth, c.most);
    }
}

// An interlaced PNG, whose passes each spread over the whole picture, comes out as the same
// picture stored in rows but for rounding: shrunk or at its own size, translucent, and small
// enough that some passes hold nothing.
TEST(ImageTest, AnInterlacedPngIsTheSamePictureAsOneInRows) {
    auto detailed = [](int x, int y) {
        const std::uint32_t r = (x * 37 + y * 11) & 0xff;
        const std::uint32_t g = (x * y) & 0xff;
        const std::uint32_t b = (x ^ y) * 9 & 0xff;
        const std::uint32_t a = (x + 3 * y) % 5 == 0 ? 0 : (x * 7 + y * 13) & 0xff;
        return r << 24 | g << 16 | b << 8 | a;
    };
    struct Case {
        const char* name;
        int width;
        int height;
        ui::DecodeSize shown;
    } cases[] = {
        {"a photo in a thumbnail", 640, 480, {200, 140}},
        {"shrunk by an uneven share", 37, 23, {10, 7}},
        {"a column, shrunk", 1, 500, {1, 5}},
        // Sums of the size asked would outweigh the picture: it is read whole, then shrunk.
        {"shrunk a little", 37, 23, {30, 20}},
        {"at its own size", 37, 23, {}},
        {"narrower than the passes' steps", 3, 2, {}},
        {"one pixel", 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr inRows = Image::decode(encodePng({c.width, c.height, detailed}), 1, {}, c.shown);
        ImagePtr inPasses =
            Image::decode(encodePng({c.width, c.height, detailed, true}), 1, {}, c.shown);
        ASSERT_TRUE(inRows);
        ASSERT_TRUE(inPasses);
        ASSERT_EQ(inPasses->pixelWidth(), inRows->pixelWidth());
        ASSERT_EQ(inPasses->pixelHeight(), inRows->pixelHeight());
        EXPECT_EQ(inPasses->size(), inRows->size());
        int differing = 0;
        for (int y = 0; y < inRows->pixelHeight(); ++y) {
            for (int x = 0; x < inRows->pixelWidth(); ++x) {
                const Color a = inRows->pixel(x, y);
                const Color b = inPasses->pixel(x, y);
                // Premultiplied, as stored: a byte apart at most.
                const double most = 1.01 / 255;
                if (std::abs(a.alpha - b.alpha) > most ||
                    std::abs(a.red * a.alpha - b.red * b.alpha) > most ||
                    std::abs(a.green * a.alpha - b.green * b.alpha) > most ||
                    std::abs(a.blue * a.alpha - b.blue * b.alpha) > most) {
                    if (differing++ == 0) ADD_FAILURE() << "first differs at " << x << ", " << y;
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(ImageTest, JpegKeepsItsStoredBitmapAndTakesTheExifOrientation) {
    std::vector<Color> pixels(4 * 2, Color::white(0.2));
    ImagePtr source = Image::fromPixels(4, 2, pixels);
    std::string jpeg = encodeJpeg(source);
    ASSERT_FALSE(jpeg.empty());

    ImagePtr plain = Image::decode(jpeg);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->orientation(), ImageOrientation::Up);
    expectColor(plain->pixel(1, 1), Color::white(0.2), "jpeg pixel");

    struct Case {
        int exif;
        ImageOrientation orientation;
        ui::Size size;
    } cases[] = {
        {1, ImageOrientation::Up, {4, 2}},
        {2, ImageOrientation::UpMirrored, {4, 2}},
        {3, ImageOrientation::Down, {4, 2}},
        {4, ImageOrientation::DownMirrored, {4, 2}},
        {5, ImageOrientation::LeftMirrored, {2, 4}},
        {6, ImageOrientation::Right, {2, 4}},
        {7, ImageOrientation::RightMirrored, {2, 4}},
        {8, ImageOrientation::Left, {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exif);
        ImagePtr image = Image::decode(withExifOrientation(jpeg, c.exif));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->orientation(), c.orientation);
        EXPECT_EQ(image->size(), c.size);
        EXPECT_EQ(image->pixelWidth(), 4) << "the bitmap stays as stored";
    }
}

TEST(ImageTest, AnimatedGifHasItsFramesAndDelays) {
    // Frame 1: red, green / blue, black. Frame 2: all blue.
    std::string gif = makeGif(2, 2, {{1, 2, 3, 0}, {3, 3, 3, 3}}, {10, 30}, true);
    ImagePtr image = Image::decode(gif);
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->isAnimated());
    ASSERT_EQ(image->images().size(), 2u);
    ASSERT_EQ(image->frameDurations().size(), 2u);
    EXPECT_DOUBLE_EQ(image->frameDurations()[0], 0.1);
    EXPECT_DOUBLE_EQ(image->frameDurations()[1], 0.3);
    EXPECT_DOUBLE_EQ(image->duration(), 0.4);
    EXPECT_EQ(image->size(), (ui::Size{2, 2}));

    const Image& first = *image->images()[0];
    expectColor(first.pixel(0, 0), Color::redColor(), "frame 1 (0,0)");
    expectColor(first.pixel(1, 0), Color::rgb(0, 1, 0), "frame 1 (1,0)");
    expectColor(first.pixel(0, 1), Color::rgb(0, 0, 1), "frame 1 (0,1)");
    expectColor(image->images()[1]->pixel(0, 0), Color::rgb(0, 0, 1), "frame 2");
    // The animated image itself draws as its first frame.
    expectColor(image->pixel(0, 0), Color::redColor(), "animated image");

    // Without the loop extension, and with one frame.
    ImagePtr once =
        Image::decode(makeGif(2, 2, {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}, {5, 5, 5}, false));
    ASSERT_TRUE(once);
    EXPECT_EQ(once->images().size(), 3u);
    expectColor(once->images()[2]->pixel(1, 1), Color::rgb(0, 0, 1), "last frame, no loop");

    ImagePtr still = Image::decode(makeGif(2, 2, {{2, 2, 2, 2}}, {10}, true));
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->isAnimated());
    expectColor(still->pixel(1, 1), Color::rgb(0, 1, 0), "single-frame gif");
}

// The frame at index of an animated image, or the image itself when it is still.
const Image& frameOf(const ImagePtr& image, std::size_t index) {
    return image->isAnimated() ? *image->images().at(index) : *image;
}

TEST(ImageTest, GifFramesAreComposedOnTheCanvasWithTheirDisposal) {
    // Palette indices: 0 black, 1 red, 2 green, 3 blue.
    const Color red = Color::redColor(), green = Color::rgb(0, 1, 0), blue = Color::rgb(0, 0, 1),
                clear = Color::clear();
    const std::string local("\xff\xff\x00\x00\xff\xff\xff\x00\xff\xff\xff\xff", 12);
    struct Pixel {
        std::size_t frame;
        int x;
        int y;
        Color color;
    };
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<GifFrame> frames;
        std::vector<Pixel> expected;
    } cases[] = {
        {"a smaller frame draws over what the one before left",
         2,
         2,
         {GifFrame(2, 2, {1, 1, 1, 1}).disposedBy(1), GifFrame(1, 1, {3}).at(1, 1)},
         {{0, 1, 1, red}, {1, 0, 0, red}, {1, 1, 1, blue}}},
        {"an unspecified disposal leaves the frame too",
         2,
         2,
         {GifFrame(2, 2, {1, 1, 1, 1}).disposedBy(0), GifFrame(1, 1, {3}).at(1, 1)},
         {{1, 0, 0, red}, {1, 1, 1, blue}}},
        {"restoring to the background clears to transparent",
         2,
         2,
         {GifFrame(2, 2, {1, 1, 1, 1}).disposedBy(2), GifFrame(1, 1, {3}).at(1, 1)},
         {{0, 0, 0, red}, {1, 0, 0, clear}, {1, 1, 1, blue}}},
        {"restoring to the previous picture",
         2,
         2,
         {GifFrame(2, 2, {1, 1, 1, 1}).disposedBy(1), GifFrame(1, 1, {2}).disposedBy(3),
          GifFrame(1, 1, {3}).at(1, 1)},
         {{1, 0, 0, green}, {2, 0, 0, red}, {2, 1, 1, blue}}},
        {"the transparent index shows what lies below",
         2,
         2,
         {GifFrame(2, 2, {1, 1, 1, 1}), GifFrame(2, 2, {0, 3, 0, 0}).clearAt(0)},
         {{0, 1, 0, red}, {1, 0, 0, red}, {1, 1, 0, blue}, {1, 1, 1, red}}},
        {"a frame's own colour table, then the global one again",
         2,
         2,
         {GifFrame(2, 2, {0, 1, 2, 3}).colors(local), GifFrame(2, 2, {1, 1, 1, 1})},
         {{0, 0, 0, Color::rgb(1, 1, 0)},
          {0, 1, 0, Color::rgb(0, 1, 1)},
          {0, 0, 1, Color::rgb(1, 0, 1)},
          {0, 1, 1, Color::white(1)},
          {1, 0, 0, red}}},
        {"a frame reaching past the canvas is clipped",
         2,
         2,
         {GifFrame(2, 2, {1, 2, 3, 1}).at(1, 1), GifFrame(1, 1, {2})},
         {{0, 1, 1, red}, {0, 0, 0, clear}, {0, 1, 0, clear}, {0, 0, 1, clear}, {1, 0, 0, green}}},
        {"interlaced rows land where they belong",
         1,
         5,
         {GifFrame(1, 5, {1, 2, 3, 0, 1}).interlacedRows(), GifFrame(1, 1, {3})},
         {{0, 0, 0, red},
          {0, 0, 1, green},
          {0, 0, 2, blue},
          {0, 0, 3, Color::rgb(0, 0, 0)},
          {0, 0, 4, red}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = Image::decode(makeGif(c.width, c.height, c.frames));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->images().size(), c.frames.size());
        EXPECT_EQ(image->size(), (ui::Size{double(c.width), double(c.height)}));
        for (const Pixel& p : c.expected) {
            const Image& frame = frameOf(image, p.frame);
            EXPECT_EQ(frame.pixelWidth(), c.width) << "every frame is the whole canvas";
            std::string where = "frame " + std::to_string(p.frame) + " (" + std::to_string(p.x) +
                                "," + std::to_string(p.y) + ")";
            if (p.color.alpha == 0) {
                EXPECT_EQ(frame.pixel(p.x, p.y).alpha, 0) << where;
            } else {
                expectColor(frame.pixel(p.x, p.y), p.color, where.c_str());
            }
        }
    }
}

TEST(ImageTest, GifDelaysInHundredthsWithTheShortestOnesSlowedDown) {
    ImagePtr image = Image::decode(makeGif(1, 1, {{1}, {2}, {3}, {1}}, {0, 1, 2, 50}, true));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->frameDurations().size(), 4u);
    EXPECT_DOUBLE_EQ(image->frameDurations()[0], 0.1);
    EXPECT_DOUBLE_EQ(image->frameDurations()[1], 0.1);
    EXPECT_DOUBLE_EQ(image->frameDurations()[2], 0.02);
    EXPECT_DOUBLE_EQ(image->frameDurations()[3], 0.5);
}

TEST(ImageTest, AGifFrameFarOutsideItsCanvasIsClippedAway) {
    // Its first frame lies at left 16384 on an 8 by 8 canvas and is cleared to the background
    // afterwards, which crashed the animation code this decoding once went through.
    ImagePtr image = Image::decode(imagefixtures::frameOutsideCanvasGif());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->images().size(), 2u);
    EXPECT_EQ(image->size(), (ui::Size{8, 8}));
    for (int at = 0; at < 8; ++at) {
        EXPECT_EQ(image->images()[0]->pixel(at, at).alpha, 0) << "nothing of it is on the canvas";
        EXPECT_EQ(image->images()[1]->pixel(at, 7 - at).alpha, 1) << "the second frame covers it";
    }
}

TEST(ImageTest, AGifKeepsTheFramesBeforeOneThatCannotBeDecoded) {
    const std::vector<int> red(4, 1), green(4, 2), blue(4, 3);
    // Cut inside the third frame's data.
    std::string three = makeGif(2, 2, {red, green, blue}, {10, 10, 10}, true);
    ImagePtr cut = Image::decode(three.substr(0, three.size() - 4));
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->images().size(), 2u);
    expectColor(cut->images()[1]->pixel(1, 1), Color::rgb(0, 1, 0), "second frame");

    // The second frame's data ends before its first pixel.
    ImagePtr early = Image::decode(
        makeGif(2, 2, {GifFrame(2, 2, red), GifFrame(2, 2, {}), GifFrame(2, 2, blue)}));
    ASSERT_TRUE(early);
    EXPECT_FALSE(early->isAnimated());
    expectColor(early->pixel(1, 1), Color::redColor(), "the first frame alone");

    ImageDecodeError error = ImageDecodeError::None;
    EXPECT_FALSE(Image::decode(makeGif(2, 2, {GifFrame(2, 2, {}), GifFrame(2, 2, red)}), 1,
                               ImageLimits{}, &error));
    EXPECT_EQ(error, ImageDecodeError::Damaged) << "without a first frame there is nothing";
}

TEST(ImageTest, ImagesOverTheLimitsAreRefusedFromTheirHeaders) {
    using imagefixtures::frameHeavyGif;
    const std::string png64 =
        *Image::fromPixels(64, 64, std::vector<Color>(64 * 64, Color::redColor()))->pngData();
    const std::string jpeg = encodeJpeg(Image::fromPixels(4, 2, std::vector<Color>(8)));
    // Frames of one pixel whose headers declare a much larger rectangle.
    auto declaring = [](int width, int height) { return GifFrame(width, height, {1}); };
    struct Case {
        const char* name;
        std::string bytes;
        ImageLimits limits;
        ImageDecodeError error;
    } cases[] = {
        {"PNG of a few bytes declaring 30000 x 30000",
         imagefixtures::pngDeclaring(30000, 30000, imagefixtures::zlibOfZeros(3751)),
         {},
         ImageDecodeError::TooLarge},
        {"PNG over a lowered limit",
         png64,
         {.framePixels = 64 * 64 - 1},
         ImageDecodeError::TooLarge},
        {"PNG at a lowered limit", png64, {.framePixels = 64 * 64}, ImageDecodeError::None},
        {"PNG over the total", png64, {.totalPixels = 100}, ImageDecodeError::TooLarge},
        {"JPEG over a lowered limit", jpeg, {.framePixels = 7}, ImageDecodeError::TooLarge},
        {"GIF canvas over the frame limit",
         makeGif(4097, 4096, {declaring(1, 1)}),
         {},
         ImageDecodeError::TooLarge},
        {"GIF of frames over the total",
         frameHeavyGif(4096, 4096, 100),
         {},
         ImageDecodeError::TooLarge},
        {"GIF of frames at the total",
         frameHeavyGif(8, 8, 4),
         {.totalPixels = 8 * 8 * 4},
         ImageDecodeError::None},
        {"GIF of one frame more than the total",
         frameHeavyGif(8, 8, 5),
         {.totalPixels = 8 * 8 * 4},
         ImageDecodeError::TooLarge},
        {"GIF frame declaring 65535 x 65535",
         makeGif(8, 8, {declaring(65535, 65535)}),
         {},
         ImageDecodeError::TooLarge},
        {"GIF frames declaring more pixels than the total",
         makeGif(8, 8, {declaring(4000, 4000), declaring(4000, 4000), declaring(4000, 4000)}),
         {},
         ImageDecodeError::TooLarge},
        {"not an image", "hello", {}, ImageDecodeError::NotAnImage},
        {"PNG cut inside its header", png64.substr(0, 30), {}, ImageDecodeError::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDecodeError error = ImageDecodeError::NotAnImage;
        ImagePtr image = Image::decode(c.bytes, 1, c.limits, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(image != nullptr, c.error == ImageDecodeError::None);
    }

    // A GIF's frames past the limit's count are left out.
    ImagePtr firstTwo = Image::decode(frameHeavyGif(2, 2, 3), 1, {.frames = 2});
    ASSERT_TRUE(firstTwo);
    EXPECT_EQ(firstTwo->images().size(), 2u);
}

// Views hold the pictures they show, whatever the memory cache keeps: an animation keeps only
// the frames of its share, so that a list of them stays within bounds. A 250 KB GIF of 1000
// frames of 180 x 180 would otherwise decode to 130 MB.
TEST(ImageTest, AnAnimationKeepsTheFramesOfItsShareOfPixels) {
    using imagefixtures::frameHeavyGif;
    struct Case {
        const char* name;
        std::string bytes;
        ImageLimits limits;
        std::size_t frames;
    } cases[] = {
        {"within its share", frameHeavyGif(8, 8, 4), {.animationPixels = 8 * 8 * 4}, 4},
        {"past it", frameHeavyGif(8, 8, 10), {.animationPixels = 8 * 8 * 4 + 63}, 4},
        {"a share smaller than a frame", frameHeavyGif(8, 8, 10), {.animationPixels = 10}, 1},
        {"1000 frames of 180 x 180",
         frameHeavyGif(180, 180, 1000),
         {},
         static_cast<std::size_t>(ImageLimits{}.animationPixels / (180 * 180))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDecodeError error = ImageDecodeError::None;
        ImagePtr image = Image::decode(c.bytes, 1, c.limits, &error);
        ASSERT_TRUE(image);
        EXPECT_EQ(error, ImageDecodeError::None);
        EXPECT_EQ(std::max<std::size_t>(image->images().size(), 1), c.frames);
        EXPECT_EQ(image->frameDurations().size(), image->images().size());
        std::uint64_t pixels = 0;
        for (const ImagePtr& frame : image->images()) {
            pixels += static_cast<std::uint64_t>(frame->pixelWidth()) * frame->pixelHeight();
        }
        EXPECT_LE(pixels, c.limits.animationPixels);
    }
}

TEST(ImageTest, ADecodeAskedToStopGivesNothing) {
    ImagePtr red = Image::fromPixels(8, 8, std::vector<Color>(64, Color::redColor()));
    const std::string cases[] = {
        *red->pngData(),
        encodeJpeg(red),
        makeGif(2, 2, {{1, 2, 3, 0}, {3, 3, 3, 3}}, {10, 30}, true),
    };
    std::stop_source stop;
    stop.request_stop();
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 4)));
        EXPECT_TRUE(Image::decode(bytes)) << "decodes when not stopped";
        ImageDecodeError error = ImageDecodeError::None;
        EXPECT_FALSE(Image::decode(bytes, 1, {}, &error, stop.get_token()));
        EXPECT_EQ(error, ImageDecodeError::Stopped);
    }
}

TEST(ImageTest, BytesThatAreNotAnImageGiveNothing) {
    std::string png = *Image::imageWithColor(Color::redColor())->pngData();
    std::string gif = makeGif(2, 2, {{1, 1, 1, 1}, {2, 2, 2, 2}}, {10, 10}, true);
    const std::string cases[] = {
        "",
        "hello",
        std::string("\x89PNG\r\n\x1a\n", 8),
        png.substr(0, png.size() / 2),
        std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\xff'),
        std::string("\xff\xd8\xff\xe0", 4) + std::string(64, '\x00'),
        "GIF89a",
        gif.substr(0, 30),
        // A BMP: a format the loaders know but images from the network never are.
        std::string("BM") + std::string(60, '\x00'),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 12)));
        EXPECT_FALSE(Image::decode(bytes));
    }
}

TEST(ImageTest, ImageWithColorIsOnePixelAtScaleOne) {
    for (Color color : {Color::rgb255(227, 227, 229), Color::rgb(1, 0, 0, 0.5)}) {
        ImagePtr image = Image::imageWithColor(color);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (ui::Size{1, 1}));
        EXPECT_EQ(image->scale(), 1);
        expectColor(image->pixel(0, 0), color, "colour");
    }
}

TEST(ImageTest, FromPixelsRefusesSizesThatDoNotAgree) {
    EXPECT_FALSE(Image::fromPixels(2, 2, std::vector<Color>(3)));
    EXPECT_FALSE(Image::fromPixels(0, 0, {}));
    EXPECT_FALSE(Image::fromPixels(-1, -1, std::vector<Color>(1)));
    EXPECT_FALSE(Image::animated({}, 1));
}

class NamedImageTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_.path() / "images");
        put("icon.png", Color::redColor());
        put("icon@2x.png", Color::rgb(0, 1, 0), 2);
        put("icon@3x.png", Color::rgb(0, 0, 1), 3);
        put("plain.png", Color::redColor());
        put("only@2x.png", Color::rgb(0, 1, 0), 2);
        put("photo.jpg", Color::white(0.5));
        testsupport::writeFile(folder_.path() / "images" / "loading.gif",
                               makeGif(2, 2, {{1, 1, 1, 1}, {2, 2, 2, 2}}, {10, 10}, true));
        testsupport::writeFile(
            folder_.path() / "images" / "sound_play@2x.gif",
            makeGif(4, 4, {std::vector<int>(16, 1), std::vector<int>(16, 3)}, {10, 10}, true));
        testsupport::writeFile(folder_.path() / "images" / "broken.png", "not a png");
        bundle_ = core::Bundle::atPath(folder_.path());
        ASSERT_TRUE(bundle_);
    }

    void put(const std::string& name, Color color, int pixels = 1) {
        ImagePtr image =
            Image::fromPixels(pixels, pixels, std::vector<Color>(pixels * pixels, color));
        if (name.ends_with(".jpg")) {
            testsupport::writeFile(folder_.path() / "images" / name, encodeJpeg(image));
        } else {
            ASSERT_TRUE(image->writePng(folder_.path() / "images" / name));
        }
    }

    void setScreenScale(double scale) {
        ui::Device device = ui::Device::current();
        device.scale = scale;
        ui::Device::setCurrent(device);
    }

    testsupport::TestEnvironment env;
    testsupport::TemporaryFolder folder_;
    std::shared_ptr<const core::Bundle> bundle_;
};

TEST_F(NamedImageTest, PicksTheFileForTheScreenScale) {
    struct Case {
        double screenScale;
        const char* name;
        Color color;
        double scale;
    } cases[] = {
        {2, "icon", Color::rgb(0, 1, 0), 2},        {2, "icon.png", Color::rgb(0, 1, 0), 2},
        {3, "icon", Color::rgb(0, 0, 1), 3},        {1, "icon", Color::redColor(), 1},
        {1, "icon@2x.png", Color::rgb(0, 1, 0), 2}, {2, "plain", Color::redColor(), 1},
        {1, "only", Color::rgb(0, 1, 0), 2},        {2, "photo", Color::white(0.5), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(c.screenScale));
        setScreenScale(c.screenScale);
        ImagePtr image = Image::named(c.name, *bundle_);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), c.scale);
        EXPECT_EQ(image->size(), (ui::Size{1, 1})) << "one point whatever the file's scale";
        EXPECT_EQ(image->name(), c.name);
        expectColor(image->pixel(0, 0), c.color, "colour");
    }
}

TEST_F(NamedImageTest, AnimatedGifsByName) {
    ImagePtr loading = Image::named("loading.gif", *bundle_);
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->images().size(), 2u);
    EXPECT_EQ(Image::named("loading", *bundle_)->images().size(), 2u);

    ImagePtr play = Image::named("sound_play@2x.gif", *bundle_);
    ASSERT_TRUE(play);
    EXPECT_TRUE(play->isAnimated());
    EXPECT_EQ(play->scale(), 2);
    EXPECT_EQ(play->size(), (ui::Size{2, 2}));
    EXPECT_EQ(play->images()[1]->scale(), 2);
    EXPECT_EQ(play->name(), "sound_play@2x.gif");
}

TEST_F(NamedImageTest, MissingBrokenOrEscapingNamesGiveNothing) {
    for (const char* name : {"", "missing", "missing.png", "broken.png", "broken",
                             "../images/icon.png", "/etc/passwd", "icon.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Image::named(name, *bundle_));
    }
}

// A bundle's PNG is decoded when its pixels are first needed, so its header's size stands for it
// until then; a file damaged past the header shows as nothing of that size.
TEST_F(NamedImageTest, APngCutAfterItsHeaderIsAClearPictureOfTheSizeItPromised) {
    ImagePtr whole = Image::fromPixels(3, 2, std::vector<Color>(6, Color::redColor()));
    std::optional<std::string> png = whole->pngData();
    ASSERT_TRUE(png);
    testsupport::writeFile(folder_.path() / "images" / "cut.png", png->substr(0, 40));
    setScreenScale(1);

    ImagePtr cut = Image::named("cut", *bundle_);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), (ui::Size{3, 2}));
    EXPECT_EQ(cut->pixelWidth(), 3);
    expectColor(cut->pixel(1, 1), Color::clear(), "nothing shows");
    ui::GraphicsContext context({3, 2}, 1);
    context.drawImage(*cut, {0, 0, 3, 2});
    expectColor(context.makeImage()->pixel(1, 1), Color::clear(), "nothing is drawn");
}

TEST_F(NamedImageTest, ThreadsAskingForThePixelsAtOnceSeeTheSamePicture) {
    put("wide@2x.png", Color::rgb(0, 0, 1), 64);
    setScreenScale(2);
    ImagePtr image = Image::named("wide", *bundle_);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{32, 32}));
    std::vector<Color> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = image->pixel(63, 63); });
    }
    for (auto& thread : threads) thread.join();
    for (const Color& color : seen) expectColor(color, Color::rgb(0, 0, 1), "decoded once");
}

TEST_F(NamedImageTest, DecodesEachFileOnce) {
    setScreenScale(1);
    ImagePtr first = Image::named("plain", *bundle_);
    ASSERT_TRUE(first);
    EXPECT_EQ(Image::named("plain", *bundle_), first);
    // Asked by another name, the image keeps the name it was asked by.
    ImagePtr byFile = Image::named("plain.png", *bundle_);
    ASSERT_TRUE(byFile);
    EXPECT_EQ(byFile->name(), "plain.png");
    EXPECT_EQ(first->name(), "plain");

    // Once decoded, the bundle's file is not read again.
    std::filesystem::remove(folder_.path() / "images" / "plain.png");
    EXPECT_EQ(Image::named("plain", *bundle_), first);

    // A name that found nothing is looked for again.
    EXPECT_FALSE(Image::named("later", *bundle_));
    put("later.png", Color::rgb(0, 0, 1), 2);
    ImagePtr later = Image::named("later", *bundle_);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->pixelWidth(), 2);
}

}  // namespace image_test
