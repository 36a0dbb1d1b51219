#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Value.hpp"

// How the sample server reads its fixtures and the files it serves.
namespace FixtureFiles {

// The bytes of file; nullopt when it is missing, unreadable or not a regular file.
std::optional<std::string> readFile(const std::filesystem::path& file);
// The JSON document in file; nullopt when readFile has nothing or the bytes are no JSON.
std::optional<core::Value> readJson(const std::filesystem::path& file);

}  // namespace FixtureFiles
