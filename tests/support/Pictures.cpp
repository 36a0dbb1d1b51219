/*
 * Renders views and checks them against pictures for the documentation. drawn lays a view out and
 * renders it at two pixels a point. writePicture requires a PNG bigger than a blank's and, when
 * VAROK_DOCS_DIR is set, writes it there. expectMatchesPicture either refreshes the picture the
 * same way or decodes the drawn PNG and the committed file and counts the pixels that differ past
 * a tolerance. Every failure goes through ADD_FAILURE_AT at the caller's CallSite, so the test
 * goes on and the report points at the test's own line.
 */
#include "tests/support/Pictures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/Image.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/View.hpp"
#include "tests/support/TestSupport.hpp"

namespace testsupport {

namespace {

// A screen's picture holds far more than this; a blank or cut-off one does not.
constexpr std::size_t kLeastBytes = 1000;

// What PNG round trips and premultiplied alpha may change in a pixel's component.
constexpr double kComponentTolerance = 3.0 / 255;
// The share of a picture's pixels that may differ past that: antialiasing of a glyph's edge, not
// a text, a row or a colour of its own.
constexpr double kDifferingShare = 0.0005;

// Layout comes first, so that the render uses current frames; a null image is returned after the
// failure is reported, and callers stop there.
ui::ImagePtr drawn(ui::View& view, const std::string& name, CallSite where) {
    view.layoutIfNeeded();
    ui::ImagePtr image = ui::Renderer::renderImage(view, 2);
    if (!image) {
        ADD_FAILURE_AT(where.file, where.line) << "the view drew no picture for " << name;
    }
    return image;
}

// Each of the four components must lie within kComponentTolerance; one component off by more makes
// the whole pixel differ.
bool close(const ui::Color& a, const ui::Color& b) {
    return std::abs(a.red - b.red) <= kComponentTolerance &&
           std::abs(a.green - b.green) <= kComponentTolerance &&
           std::abs(a.blue - b.blue) <= kComponentTolerance &&
           std::abs(a.alpha - b.alpha) <= kComponentTolerance;
}

}  // namespace

void writePicture(const ui::Image& image, const std::string& name, CallSite where) {
    const std::optional<std::string> png = image.pngData();
    // Both a failed encode and a small one fail here: an 800-byte PNG is reported as "800 bytes".
    if (!png || png->size() <= kLeastBytes) {
        ADD_FAILURE_AT(where.file, where.line)
            << "the picture " << name << " is "
            << (png ? std::to_string(png->size()) + " bytes" : std::string("no PNG"));
        return;
    }
    // Without the variable the picture is only checked, and nothing is written.
    if (const char* docs = std::getenv("VAROK_DOCS_DIR")) {
        if (!image.writePng(std::filesystem::path(docs) / name)) {
            ADD_FAILURE_AT(where.file, where.line)
                << "could not write " << name << " into " << docs;
        }
    }
}

void writePicture(ui::View& view, const std::string& name, CallSite where) {
    if (ui::ImagePtr image = drawn(view, name, where)) writePicture(*image, name, where);
}

void expectMatchesPicture(ui::View& view, const std::string& name, CallSite where) {
    ui::ImagePtr image = drawn(view, name, where);
    if (!image) return;
    if (std::getenv("VAROK_DOCS_DIR")) {
        writePicture(*image, name, where);
        return;
    }
    // Both sides as PNG decodes them, so that only what the screen drew can differ.
    const std::optional<std::string> png = image->pngData();
    // The drawn side also goes through PNG encoding and decoding, so rounding from the encoding is
    // the same on both sides.
    ui::ImagePtr shown = png ? ui::Image::decode(*png) : nullptr;
    ui::ImagePtr committed =
        ui::Image::decode(readFile(std::filesystem::path(VAROK_COMMITTED_DOCS_DIR) / name));
    if (!shown || !committed) {
        ADD_FAILURE_AT(where.file, where.line)
            << (shown ? "no committed picture docs/" : "no PNG drawn for ") << name;
        return;
    }
    const int width = shown->pixelWidth();
    const int height = shown->pixelHeight();
    // The pixel loop reads both images at the same coordinates, so differing sizes stop the
    // comparison here.
    if (width != committed->pixelWidth() || height != committed->pixelHeight()) {
        ADD_FAILURE_AT(where.file, where.line)
            << name << " is " << width << " x " << height << " pixels, the committed one "
            << committed->pixelWidth() << " x " << committed->pixelHeight();
        return;
    }
    std::size_t differing = 0;
    // The bounds start past the far edges, so the first differing pixel sets all four at once.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (close(shown->pixel(x, y), committed->pixel(x, y))) continue;
            ++differing;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Truncated to whole pixels: a 750 x 1334 picture has 1,000,500 pixels, and 0.0005 of that is
    // 500.25, so 500 may differ.
    const auto allowed = static_cast<std::size_t>(kDifferingShare * width * height);
    if (differing > allowed) {
        ADD_FAILURE_AT(where.file, where.line)
            << name << " differs from the committed picture in " << differing << " pixels (at most "
            << allowed << " may), between (" << left << "," << top << ") and (" << right << ","
            << bottom << "); if the look changed on purpose, refresh it with VAROK_DOCS_DIR";
    }
}

}  // namespace testsupport
