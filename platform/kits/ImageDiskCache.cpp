/*
 * Keeps one framed file per image address in the cache folder, named by the address's hash. store
 * refuses bodies over kMostBodyBytes, frames the address, validators, content type and body in
 * that order, and writes the file atomically; lookup reads the whole file within a size bound,
 * decodes it in the same order and deletes any file that fails to decode. lookup, store and remove
 * first call open, which prepares the folder once per object; removeAll and size do not call it.
 */
#include "platform/kits/ImageDiskCache.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/core/AtomicFile.hpp"
#include "platform/core/BinaryFormat.hpp"
#include "platform/net/ResponseCache.hpp"

namespace kits {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "VRKI";
constexpr std::uint8_t kVersion = 1;
// Room for the address, the validators and the content type beside the body.
constexpr std::size_t kMostFileBytes = ImageDiskCache::kMostBodyBytes + (std::size_t{1} << 20);

core::Bytes encodeEntry(std::string_view url, const ImageDiskCache::Entry& entry) {
    core::Bytes out;
    out.reserve(core::BinaryFormat::kFrameHeadSize + entry.body.size() + url.size() + 64);
    core::BinaryFormat::beginFrame(out, kMagic, kVersion);
    core::BinaryFormat::appendText(out, url);
    core::BinaryFormat::appendText(out, entry.validators.etag);
    core::BinaryFormat::appendText(out, entry.validators.lastModified);
    core::BinaryFormat::appendText(out, entry.contentType);
    core::BinaryFormat::appendText(out, entry.body);
    core::BinaryFormat::endFrame(out);
    return out;
}

std::optional<ImageDiskCache::Entry> decodeEntry(const std::string& file, std::string_view url) {
    auto payload = core::BinaryFormat::framePayload(file, kMagic, kVersion);
    if (!payload) return std::nullopt;
    core::BinaryFormat::Reader reader(reinterpret_cast<const std::uint8_t*>(payload->data()),
                                      payload->size());
    // The stored address must match exactly; a different address under the same hashed name is a
    // miss, and lookup then deletes that file.
    auto storedUrl = reader.text();
    if (!storedUrl || *storedUrl != url) return std::nullopt;
    ImageDiskCache::Entry entry;
    auto etag = reader.text();
    // Each field is read only if the one before it was read, so one missing field leaves body
    // empty; bytes left over after the body also reject the entry.
    auto lastModified = etag ? reader.text() : std::nullopt;
    auto contentType = lastModified ? reader.text() : std::nullopt;
    auto body = contentType ? reader.text() : std::nullopt;
    if (!body || !reader.atEnd()) return std::nullopt;
    entry.validators = {std::move(*etag), std::move(*lastModified)};
    entry.contentType = std::move(*contentType);
    entry.body = std::move(*body);
    return entry;
}

// The file's bytes; nullopt when it is missing, unreadable or larger than any entry we write.
std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives -1 on failure; checking the size before allocating means a 40 MiB file is turned
    // away unread, since the bound is 33 MiB.
    if (size < 0 || static_cast<std::uint64_t>(size) > kMostFileBytes) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

}  // namespace

ImageDiskCache::ImageDiskCache(fs::path folder) : folder_(std::move(folder)) {}

std::string ImageDiskCache::fileNameFor(std::string_view url) {
    return core::BinaryFormat::hashedName(url);
}

fs::path ImageDiskCache::fileFor(std::string_view url) const {
    return folder_ / fileNameFor(url);
}

void ImageDiskCache::open() {
    std::call_once(opened_, [this] {
        struct stat info {};
        // lstat does not follow a symbolic link, so a link standing in the folder's place is not
        // treated as the folder; when the folder is missing or not a directory nothing is done,
        // and call_once keeps later calls from trying again.
        if (::lstat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
        // A folder an earlier version made readable to others becomes the owner's alone.
        if ((info.st_mode & 0077) != 0 && info.st_uid == ::geteuid()) {
            ::chmod(folder_.c_str(), 0700);
        }
        core::AtomicFile::sweepStaleTemporaries(folder_);
    });
}

std::optional<ImageDiskCache::Entry> ImageDiskCache::lookup(std::string_view url) {
    open();
    fs::path path = fileFor(url);
    auto bytes = readWhole(path);
    if (!bytes) return std::nullopt;
    auto entry = decodeEntry(*bytes, url);
    if (!entry) {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    return entry;
}

bool ImageDiskCache::store(std::string_view url, const Entry& entry) {
    if (entry.body.size() > kMostBodyBytes) return false;
    open();
    core::Bytes bytes = encodeEntry(url, entry);
    return core::AtomicFile::write(fileFor(url), std::span<const std::uint8_t>(bytes));
}

void ImageDiskCache::remove(std::string_view url) {
    open();
    std::error_code ignored;
    fs::remove(fileFor(url), ignored);
}

void ImageDiskCache::removeAll() {
    std::error_code error;
    // The error_code overload makes a missing folder an empty loop; remove_all also takes
    // subfolders.
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

std::uint64_t ImageDiskCache::size() const {
    return net::ResponseCache::diskSizeOf(folder_);
}

}  // namespace kits
