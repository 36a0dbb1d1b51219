#include "app/newsserver/FixtureFiles.hpp"

#include <fstream>
#include <sstream>

#include "platform/core/Json.hpp"

namespace fs = std::filesystem;

namespace FixtureFiles {

std::optional<std::string> readFile(const fs::path& file) {
    // A folder opens as a stream too, and reads as nothing.
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::optional<core::Value> readJson(const fs::path& file) {
    auto bytes = readFile(file);
    return bytes ? core::Json::parse(*bytes) : std::nullopt;
}

}  // namespace FixtureFiles
