/*
 * The file helpers the tests share. A folder made by mkdtemp is removed with all its contents on
 * destruction. Whole files are read and written as raw bytes. UnwritableSettings swaps the
 * settings folder for a plain file and swaps it back when destroyed.
 */
#include "tests/support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Settings.hpp"

namespace testsupport {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varok-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place; if it fails, path_ stays empty and the destructor
    // removes nothing.
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::filesystem::path dataFolder() {
    return VAROK_TEST_DATA_DIR;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    // A file that could not be opened yields no characters, so the result is an empty string.
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

UnwritableSettings::UnwritableSettings()
    : folder_(core::Settings::standard().file().parent_path()),
      aside_(folder_.string() + ".aside") {
    std::error_code error;
    // The folder is created first, so the rename has something to move even in a fresh home.
    std::filesystem::create_directories(folder_, error);
    std::filesystem::rename(folder_, aside_, error);
    EXPECT_FALSE(error) << error.message();
    // The plain file takes the folder's own name, so nothing can be created under that path.
    writeFile(folder_, "a file where the settings folder should be");
}

UnwritableSettings::~UnwritableSettings() {
    std::error_code error;
    // The plain file has to go first, because a directory cannot be renamed over a file.
    std::filesystem::remove(folder_, error);
    std::filesystem::rename(aside_, folder_, error);
    EXPECT_FALSE(error) << error.message();
}

}  // namespace testsupport
