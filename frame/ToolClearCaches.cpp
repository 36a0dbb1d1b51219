#include "frame/ToolClearCaches.hpp"

#include <sys/stat.h>

#include <cmath>

#include "platform/core/Paths.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/net/ResponseCache.hpp"

namespace fs = std::filesystem;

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
    return static_cast<float>(net::ResponseCache::diskSizeOf(path));
}
