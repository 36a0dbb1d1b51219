#include "platform/core/Paths.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/ProcessState.hpp"

namespace core {

namespace fs = std::filesystem;

namespace {

std::mutex homeMutex;
fs::path explicitHome;

// Holds homeMutex.
fs::path homeOverrideLocked() {
    if (!explicitHome.empty()) return explicitHome;
    const char* env = std::getenv("VAROK_HOME");
    return env && *env ? fs::path(env) : fs::path();
}

fs::path homeOverride() {
    std::lock_guard lock(homeMutex);
    return homeOverrideLocked();
}

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

fs::path xdg(const char* variable, const char* fallbackBelowHome) {
    const char* v = std::getenv(variable);
    if (v && *v && fs::path(v).is_absolute()) return fs::path(v) / "varok";
    const char* home = std::getenv("HOME");
    fs::path base = home && *home ? fs::path(home) : fs::temp_directory_path();
    return base / fallbackBelowHome / "varok";
}

// base / rest spelled out at once: list screens ask for their cache folder on every request, and
// each `/` parses the whole path again.
fs::path below(const fs::path& base, std::string_view rest) {
    std::string path = base.native();
    path.reserve(path.size() + rest.size() + 1);
    if (!path.empty() && path.back() != '/') path += '/';
    path += rest;
    return fs::path(std::move(path));
}

}  // namespace

fs::path Paths::documents() {
    fs::path home = homeOverride();
    return home.empty() ? xdg("XDG_DATA_HOME", ".local/share") : home / "Documents";
}

fs::path Paths::caches() {
    // Asked for on every list request, so the answer is kept for as long as everything it
    // depends on reads the same.
    std::lock_guard lock(homeMutex);
    const std::array<std::string_view, 4> inputs{explicitHome.native(), environment("VAROK_HOME"),
                                                 environment("XDG_CACHE_HOME"),
                                                 environment("HOME")};
    static std::array<std::string, 4> keptInputs;
    static std::optional<fs::path> kept;
    if (kept && std::equal(inputs.begin(), inputs.end(), keptInputs.begin())) return *kept;
    fs::path home = homeOverrideLocked();
    fs::path folder =
        home.empty() ? xdg("XDG_CACHE_HOME", ".cache") : below(home, "Library/Caches");
    // Without any home the folder is in the temporary one, which has variables of its own.
    if (home.empty() && inputs[3].empty()) return folder;
    std::copy(inputs.begin(), inputs.end(), keptInputs.begin());
    kept = folder;
    return folder;
}

fs::path Paths::settings() {
    fs::path home = homeOverride();
    return home.empty() ? xdg("XDG_CONFIG_HOME", ".config") : home / "Library" / "Preferences";
}

void Paths::setHome(const fs::path& home) {
    [[maybe_unused]] static const bool registered =
        ProcessState::registerReset("core::Paths", [] { Paths::setHome({}); });
    std::lock_guard lock(homeMutex);
    explicitHome = home;
}

fs::path Paths::ensure(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        ::chmod(folder.c_str(), 0700);
    }
    return folder;
}

}  // namespace core
