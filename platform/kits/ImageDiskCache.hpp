#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kits/ImageValidators.hpp"

namespace kits {

// The downloaded bytes of images, one file for each address in a folder of the owner's alone.
// Files are named after a hash of the address, never after the address itself, and hold the
// address again, so a hash collision is a miss; a checksum makes a damaged or cut-short file a
// miss too (and it is removed). Every file is written whole (core::AtomicFile): a crash leaves the
// old entry or the new one, and the temporaries of writers that died are swept when the folder is
// first used. Safe to use from any thread.
class ImageDiskCache {
public:
    struct Entry {
        std::string body;
        ImageValidators validators;
        std::string contentType;
    };

    // Bodies over this are neither kept nor read back.
    static constexpr std::size_t kMostBodyBytes = std::size_t{32} << 20;

    explicit ImageDiskCache(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    std::optional<Entry> lookup(std::string_view url);
    // False when it could not be written, or the body is over kMostBodyBytes.
    bool store(std::string_view url, const Entry& entry);
    void remove(std::string_view url);
    void removeAll();
    // Bytes on disk below the folder, measured as every cache folder is
    // (ResponseCache::diskSizeOf).
    std::uint64_t size() const;

    // The entry's file name: 32 hexadecimal digits of the address's hash.
    static std::string fileNameFor(std::string_view url);

private:
    std::filesystem::path fileFor(std::string_view url) const;
    // Makes the folder the owner's alone and sweeps what dead writers left; once.
    void open();

    std::filesystem::path folder_;
    std::once_flag opened_;
};

}  // namespace kits
