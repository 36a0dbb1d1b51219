#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace core {

// A folder of resources. The main bundle is the application's resource folder; a language bundle
// is one of its "<code>.lproj" folders and holds that language's strings table.
class Bundle {
public:
    // The resource folder: VAROK_RESOURCES, else setMainPath(), else the one the build names.
    static std::shared_ptr<const Bundle> main();
    static void setMainPath(const std::filesystem::path& path);  // empty: back to the default

    // The bundle at path, or nullptr when path is not a folder.
    static std::shared_ptr<const Bundle> atPath(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }

    // The path of name.type in this bundle, or nullopt when there is no such file or folder.
    std::optional<std::filesystem::path> pathForResource(std::string_view name,
                                                         std::string_view type) const;

    // The text of key in the table (default "Localizable"); fallback when the table lacks the key;
    // an empty fallback gives the key itself, as the platform does.
    std::string localizedString(std::string_view key, std::string_view fallback = {},
                                std::string_view table = "Localizable") const;

    // The application's version ("1.0.0") and identifier.
    static std::string shortVersion();
    static std::string identifier();

private:
    // Screens look texts up by the dozen as they are built: by hash rather than by comparing
    // keys that share long prefixes.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Table = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

    explicit Bundle(std::filesystem::path path) : path_(std::move(path)) {}
    const Table* table(std::string_view name) const;

    std::filesystem::path path_;
    mutable std::mutex tablesMutex_;
    // Tables are read once, when first asked for.
    mutable std::map<std::string, Table, std::less<>> tables_;
};

}  // namespace core
