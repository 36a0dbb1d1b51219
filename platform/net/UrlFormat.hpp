#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace net {

// Fills the strings table's address templates and escapes addresses. The templates use the
// printf conversions "%@", "%d", "%ld", "%lld", "%f" and "%%", but every argument carries its
// kind, so a template that does not match its arguments is an error instead of undefined
// behaviour.
class UrlFormat {
public:
    class Arg {
    public:
        enum class Kind { Text, Integer, Real };

        Arg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
        Arg(std::string_view text) : kind_(Kind::Text), text_(text) {}
        Arg(const std::string& text) : kind_(Kind::Text), text_(text) {}
        Arg(int value) : kind_(Kind::Integer), integer_(value) {}
        Arg(long value) : kind_(Kind::Integer), integer_(value) {}
        Arg(long long value) : kind_(Kind::Integer), integer_(value) {}
        Arg(double value) : kind_(Kind::Real), real_(value) {}

        Kind kind() const { return kind_; }
        const std::string& text() const { return text_; }
        std::int64_t integer() const { return integer_; }
        double real() const { return real_; }

    private:
        Kind kind_;
        std::string text_;
        std::int64_t integer_ = 0;
        double real_ = 0;
    };

    // nullopt when the template has an unknown conversion, more or fewer conversions than
    // arguments, an argument of the wrong kind, or a "%d" argument outside 32 bits; why (when
    // given) receives the reason. "%@" takes any argument; "%f" takes numbers.
    static std::optional<std::string> format(std::string_view pattern, std::span<const Arg> args,
                                             std::string* why = nullptr);
    static std::optional<std::string> format(std::string_view pattern,
                                             std::initializer_list<Arg> args,
                                             std::string* why = nullptr) {
        return format(pattern, std::span<const Arg>(args.begin(), args.size()), why);
    }

    // A whole address made fit to send, as UTF-8: spaces, controls, non-ASCII bytes and the
    // characters that may not stand in an address are escaped; the delimiters
    // (":/?#[]@!$&'()*+,;="), letters, digits and "-._~" stay. "%" is escaped too, like the
    // platform does.
    static std::string escapeUrl(std::string_view url);
    // One query key or value, or one path segment: everything but letters, digits and "-._~"
    // is escaped.
    static std::string escapeComponent(std::string_view text);

    // How unescape reads what escaping did not write.
    struct Unescaping {
        // A form field's "+" is a space.
        bool plusIsSpace = false;
        // A "%" without two hexadecimal digits after it makes the whole text invalid (nullopt);
        // otherwise it stays as it is.
        bool strict = true;
    };
    // Each "%XX" back to its byte, decoded once. The bytes are returned as they are, valid
    // UTF-8 or not.
    static std::optional<std::string> unescape(std::string_view text, Unescaping how);
};

}  // namespace net
