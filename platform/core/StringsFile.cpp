#include "platform/core/StringsFile.hpp"

#include "platform/core/Utf8.hpp"

namespace core {

namespace {

// UTF-16 with a byte-order mark becomes UTF-8; unpaired surrogates become U+FFFD.
std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    auto unit = [&](std::size_t i) -> char16_t {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? char16_t(b0 << 8 | b1) : char16_t(b1 << 8 | b0);
    };
    // Starts at 2 to pass over the byte-order mark; each step reads one two-byte unit, and a
    // trailing odd byte is never read.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and i then skips the low unit. A high surrogate without
        // a partner is passed on as is, and append turns it into U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        utf8::append(out, c);
    }
    return out;
}

class Parser {
public:
    Parser(std::string_view text, StringsFile::Error* error) : s_(text), error_(error) {}

    std::optional<StringsFile::Table> run() {
        StringsFile::Table table;
        for (;;) {
            if (!skipSpaceAndComments()) return std::nullopt;
            if (pos_ >= s_.size()) return table;
            std::optional<std::string> key = token();
            if (!key) return std::nullopt;
            if (!skipSpaceAndComments()) return std::nullopt;
            std::string value;
            // The short form `"key";` maps the key to itself.
            if (peek() == ';') {
                value = *key;
            } else {
                if (peek() != '=') return fail("expected '=' after a key");
                ++pos_;
                if (!skipSpaceAndComments()) return std::nullopt;
                std::optional<std::string> v = token();
                if (!v) return std::nullopt;
                value = std::move(*v);
                if (!skipSpaceAndComments()) return std::nullopt;
                if (peek() != ';') return fail("expected ';' after a value");
            }
            // Consumes the ';' in both forms; insert_or_assign lets a later duplicate key replace
            // the earlier one.
            ++pos_;
            table.insert_or_assign(std::move(*key), std::move(value));
        }
    }

private:
    char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }

    // Returns nullopt_t so that any optional-returning caller can write return fail(...). The line
    // is 1 plus the newlines before pos_.
    std::nullopt_t fail(const char* message) {
        if (error_) {
            error_->line = 1;
            for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) error_->line += s_[i] == '\n';
            error_->message = message;
        }
        return std::nullopt;
    }

    bool skipSpaceAndComments() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (s_.substr(pos_, 2) == "//") {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else if (s_.substr(pos_, 2) == "/*") {
                std::size_t end = s_.find("*/", pos_ + 2);
                // The comma expression records the error and still yields false for this bool
                // function.
                if (end == std::string_view::npos) return fail("unterminated comment"), false;
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    static bool isBareChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '$' || c == '/' || c == ':' || c == '-';
    }

    // A quote starts quoted text; otherwise a run of bare characters such as en.title or a-b:c is
    // taken as is, and an empty run is an error.
    std::optional<std::string> token() {
        if (peek() == '"') return quoted();
        std::size_t start = pos_;
        while (pos_ < s_.size() && isBareChar(s_[pos_])) ++pos_;
        if (pos_ == start) return fail("expected a quoted text");
        return std::string(s_.substr(start, pos_ - start));
    }

    // Reads exactly digits hex characters, so "00e9" gives 0xE9; pos_ moves only on success.
    std::optional<std::uint32_t> hex(std::size_t digits) {
        if (pos_ + digits > s_.size()) return std::nullopt;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            char c = s_[pos_ + i];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        pos_ += digits;
        return v;
    }

    std::optional<std::string> quoted() {
        ++pos_;  // opening quote
        std::string out;
        char16_t pendingHigh = 0;
        auto flushHigh = [&] {
            if (pendingHigh) utf8::append(out, 0xFFFD);
            pendingHigh = 0;
        };
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') {
                flushHigh();
                return out;
            }
            if (c != '\\') {
                flushHigh();
                out += c;
                continue;
            }
            // A backslash as the last byte ends the loop and is reported as unterminated text.
            if (pos_ >= s_.size()) break;
            char e = s_[pos_++];
            // \U takes exactly four hex digits as well.
            if (e == 'u' || e == 'U') {
                std::optional<std::uint32_t> v = hex(4);
                if (!v) return fail("bad \\u escape");
                if (*v >= 0xD800 && *v <= 0xDBFF) {
                    flushHigh();
                    pendingHigh = static_cast<char16_t>(*v);
                } else if (*v >= 0xDC00 && *v <= 0xDFFF && pendingHigh) {
                    utf8::append(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (*v - 0xDC00));
                    pendingHigh = 0;
                } else {
                    flushHigh();
                    utf8::append(out, *v);
                }
                continue;
            }
            flushHigh();
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'v': out += '\v'; break;
                default: out += e; break;  // \" \\ \' and any other character stand for themselves
            }
        }
        return fail("unterminated quoted text");
    }

    std::string_view s_;
    StringsFile::Error* error_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<StringsFile::Table> StringsFile::parse(std::string_view bytes, Error* error) {
    // converted owns the decoded text that bytes then views, so it must live until the parser is
    // done.
    std::string converted;
    // FF FE marks little-endian UTF-16, FE FF big-endian.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        converted = decodeUtf16(bytes, false);
        bytes = converted;
    } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
               static_cast<unsigned char>(bytes[1]) == 0xFF) {
        converted = decodeUtf16(bytes, true);
        bytes = converted;
    } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return Parser(bytes, error).run();
}

}  // namespace core
