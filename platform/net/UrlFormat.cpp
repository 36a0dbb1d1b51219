/*
 * Fills address templates from typed arguments and escapes or unescapes address text. format walks
 * the pattern once, taking arguments left to right and checking each against its conversion, so
 * any mismatch returns nullopt with a reason. escapeUrl and escapeComponent share the unreserved
 * set and the uppercase "%XX" writer, and escapeUrl also lets the delimiters through. unescape
 * turns "%XX" back into bytes and, when asked, "+" into a space.
 */
#include "platform/net/UrlFormat.hpp"

#include <cstdio>
#include <limits>

namespace net {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool isDelimiter(unsigned char c) {
    static constexpr std::string_view kDelimiters = ":/?#[]@!$&'()*+,;=";
    return kDelimiters.find(static_cast<char>(c)) != std::string_view::npos;
}

// Writes the uppercase hex of each half-byte, so a space (0x20) becomes "%20" and byte 0xC3
// becomes "%C3".
void appendEscaped(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// This is what "%@" prints: text unchanged, integers in decimal and reals with "%g", so 0.5 prints
// "0.5" and 1e20 prints "1e+20".
std::string describe(const UrlFormat::Arg& arg) {
    switch (arg.kind()) {
        case UrlFormat::Arg::Kind::Text:
            return arg.text();
        case UrlFormat::Arg::Kind::Integer:
            return std::to_string(arg.integer());
        case UrlFormat::Arg::Kind::Real: {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%g", arg.real());
            return buffer;
        }
    }
    return {};
}

// Writes the reason only when the caller asked for one, and returns nullopt so each error path is
// a single return.
std::optional<std::string> fail(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> UrlFormat::format(std::string_view pattern, std::span<const Arg> args,
                                             std::string* why) {
    std::string out;
    // Allows sixteen bytes per argument as a first guess; the string grows past it as needed.
    out.reserve(pattern.size() + 16 * args.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        std::size_t start = i;
        ++i;
        // "%%" writes one "%" and uses no argument.
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            continue;
        }
        int longs = 0;
        // At most two "l" are taken, so a third is read as the conversion and rejected as unknown.
        while (i < pattern.size() && pattern[i] == 'l' && longs < 2) {
            ++longs;
            ++i;
        }
        if (i >= pattern.size()) {
            return fail(why, "incomplete conversion at " + std::to_string(start));
        }
        char conversion = pattern[i];
        // "%d", "%ld" and "%lld" are accepted, but "@" and "f" only without "l", so "%lf" fails.
        bool known =
            (conversion == 'd') || (longs == 0 && (conversion == '@' || conversion == 'f'));
        if (!known) {
            return fail(why, "unknown conversion \"" +
                                 std::string(pattern.substr(start, i - start + 1)) + "\"");
        }
        if (next >= args.size()) {
            return fail(why, "more conversions than the " + std::to_string(args.size()) +
                                 " arguments given");
        }
        // next is now this argument's 1-based number, which the messages below report.
        const Arg& arg = args[next++];
        switch (conversion) {
            case '@':
                out += describe(arg);
                break;
            case 'd':
                if (arg.kind() != Arg::Kind::Integer) {
                    return fail(why, "argument " + std::to_string(next) + " is not an integer");
                }
                // A bare "%d" is held to 32 bits, while "%ld" and "%lld" take the full 64-bit
                // value; 3000000000 fails "%d" but passes "%ld".
                if (longs == 0 && (arg.integer() < std::numeric_limits<std::int32_t>::min() ||
                                   arg.integer() > std::numeric_limits<std::int32_t>::max())) {
                    return fail(why, "argument " + std::to_string(next) + " does not fit \"%d\"");
                }
                out += std::to_string(arg.integer());
                break;
            case 'f': {
                if (arg.kind() == Arg::Kind::Text) {
                    return fail(why, "argument " + std::to_string(next) + " is not a number");
                }
                // Integers are printed as doubles, with the six decimals of "%f", so 3 becomes
                // "3.000000".
                double value =
                    arg.kind() == Arg::Kind::Real ? arg.real() : static_cast<double>(arg.integer());
                char buffer[400];  // the largest double printed with "%f" fits in 320 bytes
                std::snprintf(buffer, sizeof buffer, "%f", value);
                out += buffer;
                break;
            }
        }
    }
    // Leftover arguments are an error as well. format("/u/%@/p%d", {"bob", 3}) gives "/u/bob/p3",
    // but the same call with a third argument fails.
    if (next != args.size()) {
        return fail(why, std::to_string(args.size()) + " arguments for " + std::to_string(next) +
                             " conversions");
    }
    return out;
}

std::string UrlFormat::escapeUrl(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        // "%" is in neither set, so "50%" becomes "50%25", and an existing "%20" is escaped again
        // to "%2520".
        if (isUnreserved(c) || isDelimiter(c)) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

std::optional<std::string> UrlFormat::unescape(std::string_view text, Unescaping how) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && how.plusIsSpace) {
            out += ' ';
            continue;
        }
        if (c != '%') {
            out += c;
            continue;
        }
        // Each digit is read only inside the text, so a "%" in either of the last two positions
        // counts as missing a digit.
        const int high = i + 1 < text.size() ? hex(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hex(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            // When not strict, the "%" is copied and the characters after it are read normally, so
            // "%zz" stays "%zz".
            if (how.strict) return std::nullopt;
            out += c;
            continue;
        }
        // The decoded byte is not read again, so "%2541" becomes "%41", not "A"; the loop's own
        // increment then skips the second digit.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string UrlFormat::escapeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Only unreserved characters stay, so "a b/c" becomes "a%20b%2Fc".
        if (isUnreserved(c)) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

}  // namespace net
