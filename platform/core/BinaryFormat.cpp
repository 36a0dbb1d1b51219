#include "platform/core/BinaryFormat.hpp"

#include <array>

namespace core {

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

}  // namespace

std::uint32_t BinaryFormat::crc32(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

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

void BinaryFormat::appendBytes(Bytes& out, std::string_view bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void BinaryFormat::appendBytes(Bytes& out, const Bytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::uint64_t BinaryFormat::zigzag(std::int64_t value) {
    // Shifts on the unsigned form: left-shifting a negative number is not portable.
    std::uint64_t u = static_cast<std::uint64_t>(value);
    return (u << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0);
}

std::int64_t BinaryFormat::unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>((value >> 1) ^ (~(value & 1) + 1));
}

std::optional<std::uint8_t> BinaryFormat::Reader::byte() {
    if (at_ == end_) return std::nullopt;
    return *at_++;
}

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

std::optional<std::string_view> BinaryFormat::Reader::bytes(std::uint64_t size) {
    if (size > remaining()) return std::nullopt;
    std::string_view view(reinterpret_cast<const char*>(at_), static_cast<std::size_t>(size));
    at_ += size;
    return view;
}

}  // namespace core
