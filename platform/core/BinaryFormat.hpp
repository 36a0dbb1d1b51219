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
