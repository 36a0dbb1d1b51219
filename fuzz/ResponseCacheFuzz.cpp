// Any bytes as a response-cache entry file, and any bytes as the inside of an entry whose frame
// (magic, version, length, checksum) is right, as a file of ours could hold after a bad write.
// Nothing may crash, and whatever decodes must encode back to the very same bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/BinaryFormat.hpp"
#include "platform/net/ResponseCache.hpp"

namespace {

constexpr std::string_view kKey = "GET http://127.0.0.1/api/list?catid=3&type=0\n";

void checkRoundTrip(std::string_view file) {
    auto response = net::ResponseCache::decodeEntry(file, kKey);
    if (!response) return;
    if (!response->fromCache || response->status < 0 || response->status > 999) __builtin_trap();
    core::Bytes again = net::ResponseCache::encodeEntry(kKey, *response);
    if (std::string_view(reinterpret_cast<const char*>(again.data()), again.size()) != file) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkRoundTrip(bytes);

    // The frame of the current format, taken from an entry the cache writes itself.
    static const core::Bytes empty = net::ResponseCache::encodeEntry(kKey, net::HttpResponse{});
    core::Bytes payload;
    core::BinaryFormat::appendVarint(payload, kKey.size());
    core::BinaryFormat::appendBytes(payload, kKey);
    core::BinaryFormat::appendBytes(payload, bytes);
    core::Bytes file(empty.begin(), empty.begin() + 5);
    core::BinaryFormat::appendFixed64(file, payload.size());
    core::BinaryFormat::appendFixed32(file,
                                      core::BinaryFormat::crc32(payload.data(), payload.size()));
    file.insert(file.end(), payload.begin(), payload.end());
    checkRoundTrip(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    return 0;
}
