#include "platform/net/ResponseCache.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/AtomicFile.hpp"
#include "platform/core/BinaryFormat.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/ProcessState.hpp"

namespace net {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "VRKC";
// 2: entries no longer keep cookie headers; those of 1 may hold them and are misses.
constexpr std::uint8_t kVersion = 2;

std::mutex sharedMutex;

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
        // The item itself: a link is not followed.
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

std::shared_ptr<ResponseCache> sharedDownload;
std::shared_ptr<ResponseCache> sharedUrl;

// What a stored answer never keeps: the cookies it set and any it was sent with are the
// session's, not the page's.
bool isCookieHeader(std::string_view name) {
    auto same = [name](std::string_view other) {
        return name.size() == other.size() &&
               std::equal(name.begin(), name.end(), other.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    };
    return same("set-cookie") || same("set-cookie2") || same("cookie");
}

// Called before either shared cache is set.
void registerSharedReset() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "net::ResponseCache", &ResponseCache::resetSharedForTesting);
}

// The entry is written in place in its frame, so that the body is copied once.
core::Bytes encode(std::string_view key, const HttpResponse& response, bool withCookies) {
    std::size_t estimate =
        core::BinaryFormat::kFrameHeadSize + 4 * 10 + key.size() + response.body.size();
    for (const auto& [name, value] : response.headers) estimate += 20 + name.size() + value.size();
    core::Bytes out;
    out.reserve(estimate);
    core::BinaryFormat::beginFrame(out, kMagic, kVersion);
    core::BinaryFormat::appendVarint(out, key.size());
    core::BinaryFormat::appendBytes(out, key);
    core::BinaryFormat::appendVarint(out, static_cast<std::uint64_t>(response.status));
    std::size_t kept = 0;
    for (const auto& header : response.headers)
        kept += withCookies || !isCookieHeader(header.first);
    core::BinaryFormat::appendVarint(out, kept);
    for (const auto& [name, value] : response.headers) {
        if (!withCookies && isCookieHeader(name)) continue;
        core::BinaryFormat::appendVarint(out, name.size());
        core::BinaryFormat::appendBytes(out, name);
        core::BinaryFormat::appendVarint(out, value.size());
        core::BinaryFormat::appendBytes(out, value);
    }
    core::BinaryFormat::appendVarint(out, response.body.size());
    core::BinaryFormat::appendBytes(out, response.body);

    core::BinaryFormat::endFrame(out);
    return out;
}

}  // namespace

core::Bytes ResponseCache::encodeEntry(std::string_view key, const HttpResponse& response) {
    return encode(key, response, /*withCookies=*/true);
}

std::optional<HttpResponse> ResponseCache::decodeEntry(std::string_view file,
                                                       std::string_view key) {
    auto payload = core::BinaryFormat::framePayload(file, kMagic, kVersion);
    if (!payload) return std::nullopt;
    core::BinaryFormat::Reader reader(reinterpret_cast<const std::uint8_t*>(payload->data()),
                                      payload->size());
    auto storedKey = reader.varint();
    auto storedKeyBytes = storedKey ? reader.bytes(*storedKey) : std::nullopt;
    if (!storedKeyBytes || *storedKeyBytes != key) return std::nullopt;
    HttpResponse response;
    auto status = reader.varint();
    auto count = reader.varint();
    if (!status || *status > 999 || !count || *count > reader.remaining()) return std::nullopt;
    response.status = static_cast<int>(*status);
    for (std::uint64_t i = 0; i < *count; ++i) {
        auto name = reader.text();
        auto value = name ? reader.text() : std::nullopt;
        if (!value) return std::nullopt;
        response.headers.emplace_back(std::move(*name), std::move(*value));
    }
    auto body = reader.text();
    if (!body || !reader.atEnd()) return std::nullopt;
    response.body = std::move(*body);
    response.fromCache = true;
    return response;
}

namespace {

// Read with the system's calls: most lookups miss, and a miss should cost no more than the
// failed open.
std::optional<std::string> slurp(const char* path) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
        std::string content(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t done = 0;
        while (done < content.size()) {
            ssize_t n = ::read(fd, content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (done == content.size()) bytes = std::move(content);
    }
    ::close(fd);
    return bytes;
}

std::size_t sizeOf(std::string_view key, const HttpResponse& response) {
    std::size_t size = key.size() + response.body.size();
    for (const auto& [name, value] : response.headers) size += name.size() + value.size();
    return size;
}

}  // namespace

ResponseCache::ResponseCache(fs::path folder, std::size_t memoryCapacity,
                             std::uint64_t diskCapacity)
    : folder_(std::move(folder)), memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity) {
    std::error_code error;
    if (!fs::is_directory(folder_, error)) return;
    // Entries are the user's reading; a folder made by an older build may still be open to all.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, error);
    // A writer killed between its write and its rename leaves its temporary behind.
    core::AtomicFile::sweepStaleTemporaries(folder_);
}

fs::path ResponseCache::responseCacheFolder() {
    // Asked for on every list request: spelled out at once rather than parsed again by `/`.
    std::string folder = core::Paths::caches().native();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += "ResponseCache";
    return fs::path(std::move(folder));
}

std::shared_ptr<ResponseCache> ResponseCache::sharedDownloadCache() {
    registerSharedReset();
    fs::path folder = responseCacheFolder();
    std::lock_guard lock(sharedMutex);
    // Both sides come from responseCacheFolder(), so their spelling is the same.
    if (!sharedDownload || sharedDownload->folder().native() != folder.native()) {
        sharedDownload = std::make_shared<ResponseCache>(std::move(folder));
    }
    return sharedDownload;
}

std::shared_ptr<ResponseCache> ResponseCache::installSharedUrlCache() {
    auto cache = std::make_shared<ResponseCache>(core::Paths::caches() / "NSUrlCache",
                                                 std::size_t{4} * 1024 * 1024,
                                                 std::uint64_t{32} * 1024 * 1024);
    registerSharedReset();
    std::lock_guard lock(sharedMutex);
    sharedUrl = cache;
    return cache;
}

std::shared_ptr<ResponseCache> ResponseCache::sharedUrlCache() {
    std::lock_guard lock(sharedMutex);
    return sharedUrl;
}

void ResponseCache::handleMemoryWarning() {
    if (auto cache = sharedUrlCache()) cache->removeAll();
}

void ResponseCache::resetSharedForTesting() {
    std::lock_guard lock(sharedMutex);
    sharedDownload.reset();
    sharedUrl.reset();
}

std::string ResponseCache::keyFor(std::string_view method, std::string_view url,
                                  std::string_view body) {
    std::string key;
    key.reserve(method.size() + url.size() + body.size() + 2);
    key.append(method).append(" ").append(url).append("\n").append(body);
    return key;
}

std::string ResponseCache::fileNameFor(std::string_view key) {
    return core::BinaryFormat::hashedName(key);
}

fs::path ResponseCache::fileFor(std::string_view key) const {
    return folder_ / fileNameFor(key);
}

std::optional<HttpResponse> ResponseCache::lookup(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (auto it = byKey_.find(std::string(key)); it != byKey_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->response;
    }
    const std::string& folder = folder_.native();
    std::string path;
    path.reserve(folder.size() + 40);
    path.append(folder);
    if (!folder.empty() && folder.back() != '/') path.push_back('/');
    path.append(fileNameFor(key));
    auto bytes = slurp(path.c_str());
    if (!bytes) return std::nullopt;
    auto response = decodeEntry(*bytes, key);
    if (!response) {
        std::error_code ignored;
        fs::remove(path, ignored);
        return std::nullopt;
    }
    if (memoryCapacity_ > 0) remember(std::string(key), *response);
    return response;
}

bool ResponseCache::store(std::string_view key, const HttpResponse& response) {
    core::Bytes bytes = encode(key, response, /*withCookies=*/false);
    // Written outside the lock: the temporary's name is the writer's own, and the rename
    // replaces whatever entry was there as a whole.
    if (!core::AtomicFile::write(fileFor(key), std::span<const std::uint8_t>(bytes))) return false;
    bytes = {};
    std::lock_guard lock(mutex_);
    forget(key);
    if (memoryCapacity_ > 0 && sizeOf(key, response) <= memoryCapacity_) {
        HttpResponse kept;
        kept.status = response.status;
        for (const auto& header : response.headers) {
            if (!isCookieHeader(header.first)) kept.headers.push_back(header);
        }
        kept.body = response.body;
        kept.fromCache = true;
        remember(std::string(key), std::move(kept));
    }
    if (diskCapacity_ > 0) trimDisk();
    return true;
}

void ResponseCache::forget(std::string_view key) {
    if (auto it = byKey_.find(std::string(key)); it != byKey_.end()) {
        memoryUsage_ -= it->second->size;
        lru_.erase(it->second);
        byKey_.erase(it);
    }
}

void ResponseCache::remember(std::string key, HttpResponse response) {
    forget(key);
    std::size_t size = sizeOf(key, response);
    if (memoryCapacity_ == 0 || size > memoryCapacity_) return;
    lru_.push_front(MemoryEntry{key, std::move(response), size});
    byKey_.emplace(std::move(key), lru_.begin());
    memoryUsage_ += size;
    while (memoryUsage_ > memoryCapacity_) {
        memoryUsage_ -= lru_.back().size;
        byKey_.erase(lru_.back().key);
        lru_.pop_back();
    }
}

std::uint64_t ResponseCache::diskSizeOf(const fs::path& folder) {
    const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return 0;
    std::uint64_t total = 0;
    addFolderContent(opened, total);
    return total;
}

void ResponseCache::trimDisk() {
    struct File {
        fs::path path;
        fs::file_time_type written;
        std::uint64_t size;
    };
    std::vector<File> files;
    std::uint64_t total = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        if (!entry.is_regular_file(error)) continue;
        // Another writer's temporary is about to become an entry, or the sweep's to remove.
        if (core::AtomicFile::isTemporaryName(entry.path().filename().string())) continue;
        std::uint64_t size = entry.file_size(error);
        if (error) continue;
        files.push_back({entry.path(), entry.last_write_time(error), size});
        total += size;
    }
    if (total <= diskCapacity_) return;
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.written < b.written; });
    for (const File& file : files) {
        if (total <= diskCapacity_) break;
        if (fs::remove(file.path, error)) total -= file.size;
    }
}

void ResponseCache::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    forget(key);
    std::error_code ignored;
    fs::remove(fileFor(key), ignored);
}

void ResponseCache::removeAll() {
    std::lock_guard lock(mutex_);
    lru_.clear();
    byKey_.clear();
    memoryUsage_ = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

std::size_t ResponseCache::memoryUsage() const {
    std::lock_guard lock(mutex_);
    return memoryUsage_;
}

}  // namespace net
