#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/CallSite.hpp"

namespace testsupport {

// The golden files: what a look test expects, one view dump a file, in tests/golden of the
// source tree.
std::filesystem::path goldenFolder();

// Fails the calling test, at the caller's line, unless text is exactly the golden file name (a
// path under goldenFolder(), such as "reading/news-list-ug.txt"); the failure shows the lines that
// differ. With VAROK_UPDATE_GOLDEN=1 in the environment the file is written with text instead,
// and the test passes.
void expectMatchesGolden(std::string_view text, const std::string& name,
                         CallSite where = {__builtin_FILE(), __builtin_LINE()});

// The lines of expected and actual that differ, with two lines of context around each change:
// "-" for a line only expected, "+" for a line only actual, "@@ line N @@" for where each run of
// changes starts in expected. Empty when they are the same.
std::string lineDiff(std::string_view expected, std::string_view actual);

}  // namespace testsupport
