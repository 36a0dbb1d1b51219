#pragma once

#include <filesystem>

namespace core {

// The application's home folders. By default they follow the XDG base directories
// ($XDG_DATA_HOME/varok for documents, $XDG_CACHE_HOME/varok for caches, $XDG_CONFIG_HOME/varok
// for settings). VAROK_HOME, or setHome(), puts all three under one folder instead (tests do).
class Paths {
public:
    static std::filesystem::path documents();
    static std::filesystem::path caches();
    static std::filesystem::path settings();

    // Puts every folder below home (home/Documents, home/Library/Caches, home/Library/Preferences).
    // An empty path returns to the environment's choice.
    static void setHome(const std::filesystem::path& home);

    // Creates the folder (owner-only) when it does not exist; returns it.
    static std::filesystem::path ensure(const std::filesystem::path& folder);
};

}  // namespace core
