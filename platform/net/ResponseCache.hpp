#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Value.hpp"
#include "platform/net/HttpResponse.hpp"

namespace net {

// Answers kept on disk (and optionally in memory) for the requests that carry this cache. Each
// entry is one file named after a hash of the request (method, address and body), never after the
// address itself; the file holds the request's key again, so a hash collision is a miss, and a
// checksum, so a damaged or cut-short file is a miss too (and is removed). Files are written
// through core::AtomicFile, so a crash leaves the old entry or the new one, and they are the
// owner's alone (files 0600, folders 0700): they hold what the user reads. A stored answer keeps
// none of its cookie headers. Opening a folder sweeps the temporaries of writers that died. Safe
// to use from any thread.
class ResponseCache {
public:
    // Unlimited disk and no memory layer unless capacities are given (0 = none in memory,
    // unlimited on disk). Over the disk capacity, the least recently written entries go first.
    explicit ResponseCache(std::filesystem::path folder, std::size_t memoryCapacity = 0,
                           std::uint64_t diskCapacity = 0);

    // The folder of the response caches that screens attach to their reads, in the caches folder.
    static std::filesystem::path responseCacheFolder();
    // Bytes below folder at any depth, as the caches are measured for the reader: each item's own
    // size (a link itself, a folder's own entry). An item that cannot be read counts nothing and
    // the walk goes on with the rest; the total stops at the largest count instead of wrapping.
    // 0 for a folder that is missing or cannot be opened. The one walk for every cache folder.
    static std::uint64_t diskSizeOf(const std::filesystem::path& folder);
    // The client's shared download cache, kept in responseCacheFolder().
    static std::shared_ptr<ResponseCache> sharedDownloadCache();

    // The process's shared URL cache: 4 MiB in memory, 32 MiB on disk in "NSUrlCache" in the caches
    // folder. installSharedUrlCache() makes it (start-up); sharedUrlCache() is null before.
    static std::shared_ptr<ResponseCache> installSharedUrlCache();
    static std::shared_ptr<ResponseCache> sharedUrlCache();
    // The application's memory-warning handler: empties the shared URL cache, memory and disk.
    static void handleMemoryWarning();
    // Forgets the shared caches (tests).
    static void resetSharedForTesting();

    static std::string keyFor(std::string_view method, std::string_view url, std::string_view body);

    std::optional<HttpResponse> lookup(std::string_view key);
    // Keeps the answer (without its cookies); false when it could not be written.
    bool store(std::string_view key, const HttpResponse& response);
    void remove(std::string_view key);
    void removeAll();

    const std::filesystem::path& folder() const { return folder_; }
    std::size_t memoryCapacity() const { return memoryCapacity_; }
    std::uint64_t diskCapacity() const { return diskCapacity_; }
    std::size_t memoryUsage() const;

    // The entry's file name: 32 hexadecimal digits of the key's hash.
    static std::string fileNameFor(std::string_view key);

    // An entry file's bytes for key and response, exactly as given (store() drops the cookie
    // headers first), and back: nullopt for bytes that are damaged, cut short, of another
    // version or of another key.
    static core::Bytes encodeEntry(std::string_view key, const HttpResponse& response);
    static std::optional<HttpResponse> decodeEntry(std::string_view bytes, std::string_view key);

private:
    struct MemoryEntry {
        std::string key;
        HttpResponse response;
        std::size_t size = 0;
    };

    std::filesystem::path fileFor(std::string_view key) const;
    void remember(std::string key, HttpResponse response);  // holds mutex_
    void forget(std::string_view key);                      // holds mutex_
    void trimDisk();                                        // holds mutex_

    std::filesystem::path folder_;
    std::size_t memoryCapacity_;
    std::uint64_t diskCapacity_;

    mutable std::mutex mutex_;
    std::list<MemoryEntry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<MemoryEntry>::iterator> byKey_;
    std::size_t memoryUsage_ = 0;
};

}  // namespace net
