#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.hpp"

namespace core {

// The building blocks of our binary files: little-endian fixed-width numbers, LEB128 varints and
// the CRC-32 (IEEE) checksum. The reader never reads past its buffer and answers nullopt instead.
class BinaryFormat {
public:
    static std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size);

    static void appendVarint(Bytes& out, std::uint64_t value);
    static void appendFixed32(Bytes& out, std::uint32_t value);
    static void appendFixed64(Bytes& out, std::uint64_t value);
    static void appendBytes(Bytes& out, std::string_view bytes);
    static void appendBytes(Bytes& out, const Bytes& bytes);
    // A varint length, then the bytes.
    static void appendText(Bytes& out, std::string_view text);

    // A checked frame, the form of our cache files: a 4-byte magic, a version byte, the payload's
    // length (fixed64) and CRC-32 (fixed32), then the payload. beginFrame starts out (empty) with
    // the head, its length and checksum still open; endFrame fills them in once the payload has
    // been appended, so the payload is written once, in place.
    static constexpr std::size_t kFrameHeadSize = 4 + 1 + 8 + 4;
    static void beginFrame(Bytes& out, std::string_view magic, std::uint8_t version);
    static void endFrame(Bytes& out);
    // The payload of a frame of this magic and version whose length and checksum hold.
    static std::optional<std::string_view> framePayload(std::string_view file,
                                                        std::string_view magic,
                                                        std::uint8_t version);

    // 32 hexadecimal digits from two 64-bit FNV-1a hashes of key: a file name for a cache entry
    // that no key can steer (no separators, no dots, always the same length).
    static std::string hashedName(std::string_view key);

    // Zig-zag mapping, so that small negative integers stay short as varints.
    static std::uint64_t zigzag(std::int64_t value);
    static std::int64_t unzigzag(std::uint64_t value);

    // Reads forward through a buffer it does not own.
    class Reader {
    public:
        Reader(const std::uint8_t* bytes, std::size_t size) : at_(bytes), end_(bytes + size) {}

        std::size_t remaining() const { return static_cast<std::size_t>(end_ - at_); }
        bool atEnd() const { return at_ == end_; }

        std::optional<std::uint8_t> byte();
        // Only the shortest encoding of a value is accepted, so every value has one form.
        std::optional<std::uint64_t> varint();
        std::optional<std::uint32_t> fixed32();
        std::optional<std::uint64_t> fixed64();
        // A view of the next size bytes, valid as long as the buffer.
        std::optional<std::string_view> bytes(std::uint64_t size);
        // What appendText wrote.
        std::optional<std::string> text();

    private:
        const std::uint8_t* at_;
        const std::uint8_t* end_;
    };
};

}  // namespace core
