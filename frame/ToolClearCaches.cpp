#include "frame/ToolClearCaches.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "platform/core/Paths.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/net/ResponseCache.hpp"

namespace fs = std::filesystem;

namespace {

// Sparse files report sizes far beyond the disk; a total that would pass the largest count
// stays there rather than wrapping round to a small number.
std::uint64_t addSaturating(std::uint64_t total, std::uint64_t size) {
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    return size > largest - total ? largest : total + size;
}

// Adds the size of every entry below the open folder, at any depth, and closes it. The walk goes
// relative to open folders, so a tree deeper than the longest path the system accepts is measured
// whole. An entry that cannot be read adds nothing and a folder that cannot be opened adds only
// its own entry; the walk carries on with the next, so one bad entry never hides the rest.
void addFolderContent(int folder, std::uint64_t& total) {
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return;
    }
    const int listed = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // The item itself, as fileSizeAtPath measures it: a link is not followed.
        struct stat info {};
        if (::fstatat(listed, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (info.st_size > 0) {
            total = addSaturating(total, static_cast<std::uint64_t>(info.st_size));
        }
        if (!S_ISDIR(info.st_mode)) continue;
        const int sub =
            ::openat(listed, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) addFolderContent(sub, total);
    }
    ::closedir(listing);
}

}  // namespace

float ToolClearCaches::sumCacheFileSize() {
    float responses = std::trunc(folderSizeAtPath(net::ResponseCache::responseCacheFolder()));
    const std::uint64_t images = kits::RemoteImageLoader::shared().diskCacheSize();
    return static_cast<float>(images) + responses;
}

float ToolClearCaches::getCachesSizeAtPath() {
    return folderSizeAtPath(core::Paths::caches());
}

void ToolClearCaches::clearCaches() {
    const fs::path caches = core::Paths::caches();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(caches, error)) {
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
    // What the shared URL cache still holds in memory came from the folder just emptied.
    if (auto shared = net::ResponseCache::sharedUrlCache()) shared->removeAll();
    // The image loader's disk cache lives in the same folder; its memory copies go with it, so
    // that a cleared cache is not refilled from memory.
    auto& images = kits::RemoteImageLoader::shared();
    images.clearDisk();
    images.clearMemory();
}

std::uint64_t ToolClearCaches::fileSizeAtPath(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

float ToolClearCaches::folderSizeAtPath(const fs::path& path) {
    // A path that is no folder (or is missing) has nothing below it.
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return 0;
    std::uint64_t total = 0;
    addFolderContent(folder, total);
    return static_cast<float>(total);
}
