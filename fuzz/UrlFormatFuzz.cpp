// Any bytes as an address template with up to three arguments of any kind, and as text to escape
// and addresses to parse. Nothing may crash; a template either fills or says why; escaping leaves
// only characters an address may carry and undoes exactly; a parsed address is whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Url.hpp"
#include "platform/net/UrlFormat.hpp"

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes our escaping; nullopt where a "%" is not followed by two upper-case hex digits.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

void checkEscaping(std::string_view text) {
    static constexpr std::string_view kDelimiters = ":/?#[]@!$&'()*+,;=";
    std::string component = net::UrlFormat::escapeComponent(text);
    for (char c : component) {
        if (!isUnreserved(static_cast<unsigned char>(c)) && c != '%') __builtin_trap();
    }
    std::string url = net::UrlFormat::escapeUrl(text);
    for (char c : url) {
        if (!isUnreserved(static_cast<unsigned char>(c)) && c != '%' &&
            kDelimiters.find(c) == std::string_view::npos) {
            __builtin_trap();
        }
    }
    if (unescape(component) != std::string(text) || unescape(url) != std::string(text)) {
        __builtin_trap();
    }
}

void checkParse(std::string_view text) {
    auto url = net::Url::parse(text);
    if (!url) return;
    if (url->scheme != "http" && url->scheme != "https") __builtin_trap();
    if (url->host.empty() || url->port <= 0 || url->port > 65535) __builtin_trap();
    if (url->path.empty()) __builtin_trap();
    (void)url->origin();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte: how many arguments (low two bits) and their kinds (two bits each).
    const unsigned shape = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // The template, then each text argument, separated by NUL bytes.
    std::vector<std::string_view> parts;
    while (!rest.empty() && parts.size() < 4) {
        std::size_t nul = rest.find('\0');
        parts.push_back(rest.substr(0, nul));
        rest = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
    }
    std::string_view pattern = parts.empty() ? std::string_view{} : parts[0];

    std::vector<net::UrlFormat::Arg> args;
    const unsigned count = shape & 3;
    for (unsigned i = 0; i < count; ++i) {
        std::string_view source = i + 1 < parts.size() ? parts[i + 1] : std::string_view{};
        switch ((shape >> (2 + 2 * i)) & 3) {
            case 0:
            case 3:
                args.emplace_back(source);
                break;
            case 1: {
                long long value = 0;
                // An empty part has no bytes, and memcpy may not be handed its null pointer.
                if (!source.empty())
                    std::memcpy(&value, source.data(), std::min(source.size(), sizeof value));
                args.emplace_back(value);
                break;
            }
            case 2: {
                double value = 0;
                if (!source.empty())
                    std::memcpy(&value, source.data(), std::min(source.size(), sizeof value));
                args.emplace_back(value);
                break;
            }
        }
    }
    std::string why;
    auto filled = net::UrlFormat::format(pattern, std::span<const net::UrlFormat::Arg>(args), &why);
    if (filled.has_value() == !why.empty()) __builtin_trap();
    if (pattern.find('%') == std::string_view::npos) {
        if (args.empty() != filled.has_value()) __builtin_trap();
        if (filled && *filled != pattern) __builtin_trap();
    }
    if (filled) {
        checkEscaping(*filled);
        checkParse(net::UrlFormat::escapeUrl(*filled));
    }
    checkEscaping(pattern);
    checkParse(pattern);
    return 0;
}
