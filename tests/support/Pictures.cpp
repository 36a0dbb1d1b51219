#include "tests/support/Pictures.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Image.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/View.hpp"

namespace testsupport {

namespace {

// A screen's picture holds far more than this; a blank or cut-off one does not.
constexpr std::size_t kLeastBytes = 1000;

}  // namespace

void writePicture(const ui::Image& image, const std::string& name, CallSite where) {
    const std::optional<std::string> png = image.pngData();
    if (!png || png->size() <= kLeastBytes) {
        ADD_FAILURE_AT(where.file, where.line)
            << "the picture " << name << " is "
            << (png ? std::to_string(png->size()) + " bytes" : std::string("no PNG"));
        return;
    }
    if (const char* docs = std::getenv("VAROK_DOCS_DIR")) {
        if (!image.writePng(std::filesystem::path(docs) / name)) {
            ADD_FAILURE_AT(where.file, where.line)
                << "could not write " << name << " into " << docs;
        }
    }
}

void writePicture(ui::View& view, const std::string& name, CallSite where) {
    view.layoutIfNeeded();
    ui::ImagePtr image = ui::Renderer::renderImage(view, 2);
    if (!image) {
        ADD_FAILURE_AT(where.file, where.line)
            << "the view drew no picture for " << name;
        return;
    }
    writePicture(*image, name, where);
}

}  // namespace testsupport
