/*
 * Little-endian building blocks for the binary files: varints, fixed 32- and 64-bit integers,
 * zig-zag signed integers and length-prefixed text. beginFrame writes the magic, the version and
 * zeroed length and CRC fields; the payload is appended after them, and endFrame fills in the
 * fields. framePayload checks a frame and returns its payload. Reader walks a byte range and
 * returns nullopt instead of reading past its end.
 */
#include "platform/core/BinaryFormat.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace core {

std::uint32_t BinaryFormat::crc32(const std::uint8_t* bytes, std::size_t size) {
    // zlib's is several times faster than a table a byte at a time, and the cache checks every hit.
    return static_cast<std::uint32_t>(::crc32_z(::crc32_z(0L, Z_NULL, 0), bytes, size));
}

// Seven bits per byte, low group first, with the high bit meaning "more follows": 300 becomes 0xAC
// 0x02.
void BinaryFormat::appendVarint(Bytes& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

void BinaryFormat::appendFixed32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void BinaryFormat::appendFixed64(Bytes& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void BinaryFormat::appendText(Bytes& out, std::string_view text) {
    appendVarint(out, text.size());
    appendBytes(out, text);
}

void BinaryFormat::beginFrame(Bytes& out, std::string_view magic, std::uint8_t version) {
    appendBytes(out, magic.substr(0, 4));
    out.push_back(version);
    appendFixed64(out, 0);
    appendFixed32(out, 0);
}

// Must follow beginFrame and the payload appends. The length covers everything after the head, and
// both fields overwrite the zero placeholders starting after magic and version.
void BinaryFormat::endFrame(Bytes& out) {
    std::size_t length = out.size() - kFrameHeadSize;
    Bytes fields;
    appendFixed64(fields, length);
    appendFixed32(fields, crc32(out.data() + kFrameHeadSize, length));
    std::copy(fields.begin(), fields.end(), out.begin() + 5);
}

std::optional<std::string_view> BinaryFormat::framePayload(std::string_view file,
                                                            std::string_view magic,
                                                            std::uint8_t version) {
    if (file.size() < kFrameHeadSize || file.substr(0, 4) != magic.substr(0, 4) ||
        static_cast<std::uint8_t>(file[4]) != version) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    Reader head(bytes + 5, kFrameHeadSize - 5);
    auto length = head.fixed64();
    auto crc = head.fixed32();
    // The stated length must equal the exact remainder of the file, and the CRC covers only the
    // payload.
    if (!length || !crc || *length != file.size() - kFrameHeadSize) return std::nullopt;
    if (crc32(bytes + kFrameHeadSize, *length) != *crc) return std::nullopt;
    return file.substr(kFrameHeadSize);
}

// Two 64-bit FNV-1a runs with different bases, printed as 32 lowercase hex digits; the 33rd char
// holds snprintf's terminator.
std::string BinaryFormat::hashedName(std::string_view key) {
    auto fnv1a = [key](std::uint64_t basis) {
        std::uint64_t h = basis;
        for (unsigned char c : key) {
            h ^= c;
            h *= 0x100000001b3ULL;
        }
        return h;
    };
    char name[33];
    std::snprintf(name, sizeof name, "%016llx%016llx",
                  static_cast<unsigned long long>(fnv1a(0xcbf29ce484222325ULL)),
                  static_cast<unsigned long long>(fnv1a(0x84222325cbf29ce4ULL)));
    return name;
}

void BinaryFormat::appendBytes(Bytes& out, std::string_view bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void BinaryFormat::appendBytes(Bytes& out, const Bytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::uint64_t BinaryFormat::zigzag(std::int64_t value) {
    // Shifts on the unsigned form: left-shifting a negative number is not portable.
    std::uint64_t u = static_cast<std::uint64_t>(value);
    // Negatives map to odd numbers and non-negatives to even ones: -2 becomes 3 and 2 becomes 4.
    return (u << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0);
}

std::int64_t BinaryFormat::unzigzag(std::uint64_t value) {
    // ~(value & 1) + 1 is all ones for odd input and 0 for even, undoing the sign fold: 3 gives
    // -2.
    return static_cast<std::int64_t>((value >> 1) ^ (~(value & 1) + 1));
}

std::optional<std::uint8_t> BinaryFormat::Reader::byte() {
    if (at_ == end_) return std::nullopt;
    return *at_++;
}

// Only the minimal encoding that appendVarint writes is accepted: more than 10 bytes, a tenth byte
// above 1, or a final zero group such as 0x80 0x00 is refused, while a lone 0x00 is read as 0.
std::optional<std::uint64_t> BinaryFormat::Reader::varint() {
    std::uint64_t value = 0;
    for (int i = 0; i < 10; ++i) {
        if (at_ == end_) return std::nullopt;
        std::uint8_t b = *at_++;
        // The tenth byte holds only the top bit of a 64-bit value.
        if (i == 9 && b > 1) return std::nullopt;
        value |= std::uint64_t{b & 0x7Fu} << (7 * i);
        if (!(b & 0x80)) {
            if (b == 0 && i > 0) return std::nullopt;  // padded with zero groups
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> BinaryFormat::Reader::fixed32() {
    if (remaining() < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{*at_++} << (8 * i);
    return value;
}

std::optional<std::uint64_t> BinaryFormat::Reader::fixed64() {
    if (remaining() < 8) return std::nullopt;
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= std::uint64_t{*at_++} << (8 * i);
    return value;
}

// The view aliases the reader's buffer and is valid only as long as that buffer is.
std::optional<std::string_view> BinaryFormat::Reader::bytes(std::uint64_t size) {
    if (size > remaining()) return std::nullopt;
    std::string_view view(reinterpret_cast<const char*>(at_), static_cast<std::size_t>(size));
    at_ += size;
    return view;
}

std::optional<std::string> BinaryFormat::Reader::text() {
    auto size = varint();
    if (!size) return std::nullopt;
    auto view = bytes(*size);
    if (!view) return std::nullopt;
    return std::string(*view);
}

}  // namespace core
