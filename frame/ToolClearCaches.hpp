#pragma once

#include <cstdint>
#include <filesystem>

// Measures and clears what the application keeps as caches: the image loader's disk cache, the
// response cache and everything else in the caches folder. Class-level operations only.
class ToolClearCaches {
public:
    ToolClearCaches() = delete;

    // Bytes of the image loader's disk cache plus the response cache folder (truncated to whole
    // bytes first).
    static float sumCacheFileSize();
    // Bytes below the caches folder.
    static float getCachesSizeAtPath();
    // Removes every entry directly inside the caches folder, with all its content; failures are
    // skipped and the folder itself stays.
    static void clearCaches();
    // 0 when nothing is there; else the size the file system reports for the item itself (a
    // folder's own entry, a link itself rather than its target).
    static std::uint64_t fileSizeAtPath(const std::filesystem::path& path);
    // 0 when nothing is there; else the sum of fileSizeAtPath over every item below path, at any
    // depth. An item that cannot be read counts 0 and the rest still counts; the sum stops at the
    // largest 64-bit count instead of wrapping.
    static float folderSizeAtPath(const std::filesystem::path& path);
};
