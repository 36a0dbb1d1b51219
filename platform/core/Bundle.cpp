/*
 * Finds the application's resource folder and reads its strings tables. main() hands out one
 * shared bundle and rebuilds it only when the wanted folder's path text changes: the setMainPath
 * override first, else a non-empty VAROK_RESOURCES, else the folder the build names. Each bundle
 * parses a strings table through StringsFile on its first lookup, keeps it, and guards the cache
 * with its own mutex.
 */
#include "platform/core/Bundle.hpp"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/core/ProcessState.hpp"
#include "platform/core/StringsFile.hpp"

#ifndef VAROK_RESOURCE_DIR
#define VAROK_RESOURCE_DIR "resources"
#endif
#ifndef VAROK_VERSION
#define VAROK_VERSION "0.0.0"
#endif

namespace core {

namespace fs = std::filesystem;

namespace {

// Guards the override and the cached bundle below; main() and the reset lambda both take it.
std::mutex mainMutex;
fs::path mainOverride;
std::shared_ptr<const Bundle> mainBundle;

// The view points into the environment; an empty variable counts as unset.
std::string_view defaultMainPath() {
    const char* env = std::getenv("VAROK_RESOURCES");
    if (env && *env) return env;
    return VAROK_RESOURCE_DIR;
}

}  // namespace

std::shared_ptr<const Bundle> Bundle::main() {
    std::lock_guard lock(mainMutex);
    // Asked for on every image and string lookup: compare the folder's text, build nothing.
    std::string_view wanted = mainOverride.empty() ? defaultMainPath() : mainOverride.native();
    // A changed override or environment variable gives a new bundle on the next call, while
    // callers still holding the old one keep it alive through their shared_ptr.
    if (!mainBundle || mainBundle->path().native() != wanted) {
        // Built with new because the constructor is private, which make_shared cannot reach.
        mainBundle = std::shared_ptr<const Bundle>(new Bundle(fs::path(wanted)));
    }
    return mainBundle;
}

void Bundle::setMainPath(const fs::path& path) {
    // Without an override, main() keeps a bundle of the default folder, which never changes.
    [[maybe_unused]] static const bool registered = ProcessState::registerReset("core::Bundle", [] {
        std::lock_guard lock(mainMutex);
        mainOverride.clear();
        mainBundle.reset();
    });
    std::lock_guard lock(mainMutex);
    mainOverride = path;
}

std::shared_ptr<const Bundle> Bundle::atPath(const fs::path& path) {
    std::error_code ec;
    // A filesystem error counts as "not a folder".
    if (!fs::is_directory(path, ec)) return nullptr;
    return std::shared_ptr<const Bundle>(new Bundle(path));
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name,
                                                std::string_view type) const {
    // Resource names come from tables and code, never from the network, but a name that climbs
    // out of the bundle is refused all the same.
    if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') {
        return std::nullopt;
    }
    // For example ("Localizable", "strings") gives "Localizable.strings"; an empty type leaves the
    // name bare.
    std::string file(name);
    if (!type.empty()) {
        file += '.';
        file += type;
    }
    fs::path candidate = path_ / file;
    std::error_code ec;
    if (!fs::exists(candidate, ec)) return std::nullopt;
    return candidate;
}

const Bundle::Table* Bundle::table(std::string_view name) const {
    // The caller must hold tablesMutex_; std::less<> lets the string_view be looked up without
    // building a string.
    auto found = tables_.find(name);
    if (found != tables_.end()) return &found->second;
    // A missing or unparsable file is cached as an empty table, so it is not read again.
    Table table;
    if (std::optional<fs::path> file = pathForResource(name, "strings")) {
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (auto parsed = StringsFile::parse(bytes.str())) {
            table.reserve(parsed->size());
            for (auto& [key, text] : *parsed) table.emplace(key, std::move(text));
        }
    }
    // Map nodes never move, so the pointer stays valid for the bundle's lifetime.
    return &tables_.emplace(std::string(name), std::move(table)).first->second;
}

std::string Bundle::localizedString(std::string_view key, std::string_view fallback,
                                    std::string_view tableName) const {
    std::lock_guard lock(tablesMutex_);
    const auto* t = table(tableName);
    auto found = t->find(key);
    if (found != t->end()) return found->second;
    // With no entry, ("Save", "") gives "Save" and ("Save", "Keep") gives "Keep".
    return std::string(fallback.empty() ? key : fallback);
}

std::string Bundle::shortVersion() { return VAROK_VERSION; }

std::string Bundle::identifier() { return "varok.news"; }

}  // namespace core
