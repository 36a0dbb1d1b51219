// JPEGs through Image::decode: the kinds real files come in, and files made to hold a decoder.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Image.hpp"
#include "tests/support/JpegWriting.hpp"
#include "tests/support/TestSupport.hpp"

namespace jpeg_decoder_test {

using ui::Color;
using ui::Image;
using ui::ImageDecodeError;
using ui::ImageLimits;
using ui::ImagePtr;

// A flat JPEG made by libjpeg, as an encoder would write it.
struct Encoding {
    int width = 16;
    int height = 16;
    J_COLOR_SPACE space = JCS_RGB;  // JCS_GRAYSCALE, JCS_RGB or JCS_CMYK
    std::vector<int> samples = {0x30, 0x80, 0xc0};  // one per component
    bool arithmetic = false;
    bool progressive = false;           // the library's own script of scans
    std::vector<jpeg_scan_info> scans = {};  // a script of our own instead
};

std::string encode(const Encoding& e) {
    const int components = static_cast<int>(e.samples.size());
    return testsupport::writeJpeg({.width = e.width,
                                   .height = e.height,
                                   .space = e.space,
                                   .components = components,
                                   .arithmetic = e.arithmetic,
                                   .progressive = e.progressive,
                                   .scans = e.scans},
                                  [&](int, JSAMPLE* row) {
                                      for (int x = 0; x < e.width; ++x) {
                                          for (int c = 0; c < components; ++c) {
                                              *row++ = static_cast<JSAMPLE>(e.samples[static_cast<std::size_t>(c)]);
                                          }
                                      }
                                  });
}

// A progressive grey picture of count scans, each over the whole picture: its DC, then one AC
// coefficient a scan, which encoders never do, but which a file may.
std::vector<jpeg_scan_info> oneCoefficientAScan(int count) {
    std::vector<jpeg_scan_info> scans;
    for (int k = 0; k < count; ++k) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = 1;
        scan.component_index[0] = 0;
        scan.Ss = k;
        scan.Se = k;
        scans.push_back(scan);
    }
    return scans;
}

struct Outcome {
    bool ended = false;
    ImagePtr image;
    ImageDecodeError error = ImageDecodeError::None;
};

// Decodes on a thread of its own, waiting a minute at most: a decode that never ends fails the
// case instead of holding the whole run. The bound itself is in what the decode returns.
Outcome decodeGuarded(const std::string& bytes, const ImageLimits& limits) {
    struct Shared {
        std::string bytes;
        ImageLimits limits;
        std::promise<Outcome> done;
    };
    auto shared = std::make_shared<Shared>(Shared{bytes, limits, {}});
    std::future<Outcome> result = shared->done.get_future();
    std::thread([shared] {
        Outcome outcome;
        outcome.image = Image::decode(shared->bytes, 1, shared->limits, &outcome.error);
        outcome.ended = true;
        shared->done.set_value(outcome);
    }).detach();
    if (result.wait_for(std::chrono::minutes(1)) != std::future_status::ready) return {};
    return result.get();
}

void expectColour(const Image& image, Color expected) {
    const Color c = image.pixel(image.pixelWidth() / 2, image.pixelHeight() / 2);
    EXPECT_NEAR(c.red, expected.red, 3.0 / 255);
    EXPECT_NEAR(c.green, expected.green, 3.0 / 255);
    EXPECT_NEAR(c.blue, expected.blue, 3.0 / 255);
    EXPECT_EQ(c.alpha, 1);
}

// Every file ends, decoded or refused. The first is one a fuzzer found: arithmetic-coded, a few
// hundred bytes, and once held the decoding thread for good.
TEST(JpegDecoderTest, EveryFileEndsDecodedOrRefused) {
    const Color blueish = Color::rgb255(0x30, 0x80, 0xc0);
    struct Case {
        const char* name;
        std::string bytes;
        ImageLimits limits;
        ImageDecodeError error;
        int width = 0;  // when decoded
        int height = 0;
        std::optional<Color> colour = std::nullopt;
    } cases[] = {
        {"arithmetic-coded data that runs out, found by fuzzing",
         testsupport::readFile(testsupport::dataFolder() / "endless-decode.jpg"),
         {},
         ImageDecodeError::None,
         3,
         1024},
        {"baseline", encode({.width = 40, .height = 24}), {}, ImageDecodeError::None, 40, 24,
         blueish},
        {"progressive",
         encode({.width = 40, .height = 24, .progressive = true}),
         {},
         ImageDecodeError::None,
         40,
         24,
         blueish},
        {"arithmetic-coded and progressive",
         encode({.width = 40, .height = 24, .arithmetic = true, .progressive = true}),
         {},
         ImageDecodeError::None,
         40,
         24,
         blueish},
        {"grey",
         encode({.space = JCS_GRAYSCALE, .samples = {0x80}}),
         {},
         ImageDecodeError::None,
         16,
         16,
         Color::rgb255(0x80, 0x80, 0x80)},
        // Inks stored inverted, as the programs that write CMYK do: no cyan, full magenta and
        // yellow, no black.
        {"CMYK",
         encode({.space = JCS_CMYK, .samples = {255, 0, 0, 255}}),
         {},
         ImageDecodeError::None,
         16,
         16,
         Color::redColor()},
        {"as many scans as allowed",
         encode({.space = JCS_GRAYSCALE, .samples = {0x80}, .scans = oneCoefficientAScan(12)}),
         {.jpegScans = 12},
         ImageDecodeError::None,
         16,
         16},
        {"a scan more than allowed",
         encode({.space = JCS_GRAYSCALE, .samples = {0x80}, .scans = oneCoefficientAScan(13)}),
         {.jpegScans = 12},
         ImageDecodeError::TooLarge},
        {"scans going over the picture forty times",
         encode({.width = 64,
                 .height = 64,
                 .space = JCS_GRAYSCALE,
                 .samples = {0x80},
                 .arithmetic = true,
                 .scans = oneCoefficientAScan(40)}),
         {},
         ImageDecodeError::TooLarge},
        {"a frame declaring 65000 x 65000", [] {
             std::string jpeg = encode({});
             const std::size_t frame = jpeg.find("\xff\xc0");
             jpeg[frame + 5] = jpeg[frame + 7] = static_cast<char>(0xfd);
             jpeg[frame + 6] = jpeg[frame + 8] = static_cast<char>(0xe8);
             return jpeg;
         }(),
         {},
         ImageDecodeError::TooLarge},
        {"cut in its header", encode({}).substr(0, 100), {}, ImageDecodeError::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const Outcome outcome = decodeGuarded(c.bytes, c.limits);
        if (!outcome.ended) {
            ADD_FAILURE() << "still decoding after a minute";
            continue;
        }
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.image != nullptr, c.width > 0);
        if (!outcome.image || c.width == 0) continue;
        EXPECT_EQ(outcome.image->pixelWidth(), c.width);
        EXPECT_EQ(outcome.image->pixelHeight(), c.height);
        if (c.colour) expectColour(*outcome.image, *c.colour);
    }
}

}  // namespace jpeg_decoder_test
