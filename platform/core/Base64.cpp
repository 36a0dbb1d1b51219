/*
 * Standard Base64. encode maps each 3-byte group to 4 characters and pads the tail with "=".
 * decode strips trailing "=", shifts 6 bits per character into an accumulator, and emits a byte
 * whenever at least 8 bits are pending.
 */
#include "platform/core/Base64.hpp"

#include <array>
#include <cstdint>

namespace core::base64 {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time: each alphabet character maps to its 6-bit value, and every other byte
// maps to -1.
constexpr std::array<int, 256> reverseAlphabet() {
    std::array<int, 256> table{};
    for (int& entry : table) entry = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return table;
}

}  // namespace

std::string encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byte = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[group >> shift & 63];
    }
    // A 1-byte tail gives 2 characters and "=="; a 2-byte tail gives 3 characters and "=".
    // Example: "M" becomes "TQ==".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = byte(i) << 16;
        if (rest == 2) group |= byte(i + 1) << 8;
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::string> decode(std::string_view text) {
    static constexpr std::array<int, 256> kReverse = reverseAlphabet();
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // One character left over carries fewer than 8 bits: no encoder ends that way.
    if (text.size() % 4 == 1) return std::nullopt;
    // bits is 32-bit, so older bits shift out harmlessly; only the low count bits are still
    // pending.
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const int value = kReverse[static_cast<unsigned char>(c)];
        if (value < 0) return std::nullopt;
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        count += 6;
        // Example: "TWE" supplies 18 bits, enough for 2 bytes; the last 2 bits are dropped.
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>(bits >> count & 0xff);
        }
    }
    return bytes;
}

}  // namespace core::base64
