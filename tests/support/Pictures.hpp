#pragma once

#include <filesystem>
#include <string>

#include "tests/support/CallSite.hpp"

namespace ui {
class Image;
class View;
}  // namespace ui

namespace testsupport {

// A picture the documentation shows, named name (such as "news-list-ug.png"). It must encode as a
// PNG of more than a blank's size, or the calling test fails at the caller's line; when
// VAROK_DOCS_DIR names a folder (the repository's docs), the picture is written there, replacing
// the committed one.
void writePicture(const ui::Image& image, const std::string& name,
                  CallSite where = {__builtin_FILE(), __builtin_LINE()});
// The same for view, laid out and drawn at two pixels a point.
void writePicture(ui::View& view, const std::string& name,
                  CallSite where = {__builtin_FILE(), __builtin_LINE()});

// writePicture for a screen whose committed picture pins its look with the real fonts: unless
// VAROK_DOCS_DIR is set (which refreshes the picture instead), view must draw what the committed
// docs/name shows, pixel for pixel but for a few pixels' worth of rounding, or the calling test
// fails with how much and where it differs.
void expectMatchesPicture(ui::View& view, const std::string& name,
                          CallSite where = {__builtin_FILE(), __builtin_LINE()});

}  // namespace testsupport
