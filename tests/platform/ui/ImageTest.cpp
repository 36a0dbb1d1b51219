#include "platform/ui/Image.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Bundle.hpp"
#include "platform/ui/Device.hpp"
#include "tests/support/TestSupport.hpp"

namespace {

using ui::Color;
using ui::Image;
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

// A GIF of frames of width by height pixels, each pixel an index into a table of four colours
// (black, red, green, blue). The LZW data is written without compression: a clear code before
// every pair of pixels keeps every code three bits wide.
std::string makeGif(int width, int height, const std::vector<std::vector<int>>& frames,
                    const std::vector<int>& delaysInHundredths, bool loops) {
    std::string out = "GIF89a";
    auto le16 = [&](int value) {
        out.push_back(static_cast<char>(value & 0xFF));
        out.push_back(static_cast<char>((value >> 8) & 0xFF));
    };
    le16(width);
    le16(height);
    out += std::string("\x81\x00\x00", 3);
    out += std::string("\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff", 12);
    if (loops) out += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        out += std::string("\x21\xf9\x04\x04", 4);
        le16(delaysInHundredths[f]);
        out += std::string("\x00\x00", 2);
        out += std::string("\x2c\x00\x00\x00\x00", 5);
        le16(width);
        le16(height);
        out.push_back('\x00');
        out.push_back('\x02');  // LZW code size: four colours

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
        for (std::size_t i = 0; i < frames[f].size(); ++i) {
            if (i % 2 == 0) put(4);  // clear
            put(frames[f][i]);
        }
        put(5);  // end of information
        if (count > 0) data.push_back(static_cast<char>(bits & 0xFF));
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

// The JPEG with an EXIF block saying orientation, as cameras write it.
std::string withExifOrientation(std::string jpeg, int orientation) {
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
    segment += payload;
    jpeg.insert(2, segment);  // right after the start-of-image marker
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

TEST(ImageTest, BytesThatAreNotAnImageGiveNothing) {
    std::string png = *Image::withColor(Color::redColor())->pngData();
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

TEST(ImageTest, WithColorIsOnePixelAtScaleOne) {
    for (Color color : {Color::rgb255(227, 227, 229), Color::rgb(1, 0, 0, 0.5)}) {
        ImagePtr image = Image::withColor(color);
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
    void TearDown() override { ui::Device::resetForTesting(); }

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

TEST_F(NamedImageTest, DecodesEachFileOnceUntilItChanges) {
    setScreenScale(1);
    ImagePtr first = Image::named("plain", *bundle_);
    ASSERT_TRUE(first);
    EXPECT_EQ(Image::named("plain", *bundle_), first);
    // Asked by another name, the image keeps the name it was asked by.
    ImagePtr byFile = Image::named("plain.png", *bundle_);
    ASSERT_TRUE(byFile);
    EXPECT_EQ(byFile->name(), "plain.png");
    EXPECT_EQ(first->name(), "plain");

    // A file rewritten with other content is read again.
    put("plain.png", Color::rgb(0, 0, 1), 2);
    ImagePtr changed = Image::named("plain", *bundle_);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->pixelWidth(), 2);
    std::filesystem::remove(folder_.path() / "images" / "plain.png");
    EXPECT_FALSE(Image::named("plain", *bundle_));
}

}  // namespace
