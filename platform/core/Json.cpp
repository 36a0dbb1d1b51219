/*
 * Converts between JSON text and Value. Parsing goes through one simdjson parser per thread; when
 * the parser rejects a number, it retries once on a copy whose over-long integer literals were
 * given a fraction. fromElement then copies the DOM into Values, recursing through arrays and
 * objects. Writing walks a Value recursively into one string, escaping texts and formatting
 * numbers so they read back as the same kind.
 */
#include "platform/core/Json.hpp"

#include "platform/core/JsonDom.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace core {

namespace {

// Recursion depth follows the document's nesting. A repeated key in an object goes through
// Dictionary::set in document order.
Value fromElement(simdjson::dom::element e) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::NULL_VALUE: return Value();
        case element_type::BOOL: return Value(bool(e.get_bool().value_unsafe()));
        case element_type::INT64: return Value(static_cast<long long>(e.get_int64().value_unsafe()));
        case element_type::UINT64: {
            // Only integers above the signed range land here.
            return Value(static_cast<double>(e.get_uint64().value_unsafe()));
        }
        case element_type::DOUBLE: return Value(e.get_double().value_unsafe());
        case element_type::STRING: return Value(e.get_string().value_unsafe());
        case element_type::ARRAY: {
            ValueArray out;
            simdjson::dom::array a = e.get_array().value_unsafe();
            out.reserve(a.size());
            for (simdjson::dom::element child : a) out.push_back(fromElement(child));
            return Value(std::move(out));
        }
        case element_type::OBJECT: {
            Dictionary out;
            simdjson::dom::object o = e.get_object().value_unsafe();
            for (auto field : o) {
                out.set(std::string(field.key), fromElement(field.value));
            }
            return Value(std::move(out));
        }
    }
    return Value();
}

void writeString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xf];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void writeNumber(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";  // JSON cannot carry infinities or NaN
        return;
    }
    char buf[32];
    // Whole reals beyond the 64-bit range keep an exponent, so they read back as reals rather than
    // as integer literals no parser takes.
    auto format = std::fabs(d) >= 9.2e18 ? std::chars_format::scientific : std::chars_format{};
    auto [end, ec] = format == std::chars_format{} ? std::to_chars(buf, buf + sizeof buf, d)
                                                  : std::to_chars(buf, buf + sizeof buf, d, format);
    // On success the text runs from buf to end; on failure the range is empty and nothing is
    // appended.
    out.append(buf, ec == std::errc() ? end : buf);
}

// Compact output gets no line breaks at all.
void newline(std::string& out, bool pretty, int depth) {
    if (!pretty) return;
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// Pretty output of [1,[]] at depth 0 is "[", newline, two spaces, "1,", newline, two spaces, "[]",
// newline, "]"; empty containers stay on one line.
void writeValue(std::string& out, const Value& v, bool pretty, int depth) {
    switch (v.type()) {
        case Value::Type::Null:
        case Value::Type::Object: out += "null"; break;
        case Value::Type::Bool: out += *v.asBool() ? "true" : "false"; break;
        // Integers go through to_string, so they carry no fraction or exponent.
        case Value::Type::Integer: out += std::to_string(*v.asInteger()); break;
        case Value::Type::Real: writeNumber(out, *v.asReal()); break;
        case Value::Type::Text: writeString(out, *v.asText()); break;
        case Value::Type::Data: writeString(out, ""); break;
        case Value::Type::Array: {
            const ValueArray& a = *v.asArray();
            out += '[';
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (i) out += ',';
                newline(out, pretty, depth + 1);
                writeValue(out, a[i], pretty, depth + 1);
            }
            if (!a.empty()) newline(out, pretty, depth);
            out += ']';
            break;
        }
        case Value::Type::Dictionary: {
            const Dictionary& d = *v.asDictionary();
            out += '{';
            bool first = true;
            for (const auto& e : d) {
                if (!first) out += ',';
                first = false;
                newline(out, pretty, depth + 1);
                writeString(out, e.key);
                out += pretty ? " : " : ":";
                writeValue(out, e.value, pretty, depth + 1);
            }
            if (!d.empty()) newline(out, pretty, depth);
            out += '}';
            break;
        }
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Called only with at least two characters, so front() is safe. from_chars reports out_of_range
// past the type's limit; for example 18446744073709551615 fits the unsigned path, but
// 18446744073709551616 does not.
bool fitsInteger(std::string_view token) {
    const char* end = token.data() + token.size();
    if (token.front() == '-') {
        std::int64_t i = 0;
        return std::from_chars(token.data(), end, i).ec == std::errc();
    }
    std::uint64_t u = 0;
    return std::from_chars(token.data(), end, u).ec == std::errc();
}

// The parser refuses integer literals beyond 64 bits, which would cost the whole answer. Giving
// them a fraction makes them reals, which the fields then saturate. nullopt when there are none.
std::optional<std::string> widenLongIntegers(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 16);
    bool changed = false;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    // Copies every byte. Strings are copied whole, so digits inside them are never touched;
    // numbers are copied token by token; any other byte is copied one at a time.
    while (i < n) {
        char c = bytes[i];
        if (c == '"') {
            std::size_t start = i++;
            while (i < n && bytes[i] != '"') i += bytes[i] == '\\' ? 2 : 1;
            // Clamped so that an unterminated string, or an escape at the very end, does not step
            // past n.
            i = std::min(i + 1, n);
            out.append(bytes.substr(start, i - start));
        } else if (c == '-' || isDigit(c)) {
            std::size_t start = i;
            if (c == '-') ++i;
            while (i < n && isDigit(bytes[i])) ++i;
            std::string_view integer = bytes.substr(start, i - start);
            bool plain = true;
            if (i < n && bytes[i] == '.') {
                plain = false;
                for (++i; i < n && isDigit(bytes[i]);) ++i;
            }
            if (i < n && (bytes[i] == 'e' || bytes[i] == 'E')) {
                plain = false;
                ++i;
                if (i < n && (bytes[i] == '+' || bytes[i] == '-')) ++i;
                while (i < n && isDigit(bytes[i])) ++i;
            }
            out.append(bytes.substr(start, i - start));
            // Only plain integers of at least two characters that fail fitsInteger are widened,
            // e.g. 123456789012345678901 becomes 123456789012345678901.0. A lone "-" or one digit
            // never qualifies.
            if (plain && integer.size() > 1 && isDigit(integer.back()) && !fitsInteger(integer)) {
                out += ".0";
                changed = true;
            }
        } else {
            out += c;
            ++i;
        }
    }
    if (!changed) return std::nullopt;
    return out;
}

// The DOM of the last answer parsed on this thread; valid until the next parse. The parser copies
// the bytes into its own padded buffer.
std::optional<simdjson::dom::element> parseDomOnThisThread(std::string_view bytes) {
    // One parser per thread keeps its buffers between calls. Every element it returns points into
    // it, so the next parse on the thread ends their validity.
    thread_local simdjson::dom::parser parser;
    if (bytes.empty()) return std::nullopt;
    simdjson::dom::element root;
    simdjson::error_code error = parser.parse(bytes.data(), bytes.size()).get(root);
    // Only a number error gets the retry. When widenLongIntegers changes nothing, the first error
    // stands.
    if (error == simdjson::NUMBER_ERROR) {
        if (std::optional<std::string> widened = widenLongIntegers(bytes)) {
            // The widened string may die at the end of this block: the DOM refers to the parser's
            // own copy.
            error = parser.parse(widened->data(), widened->size()).get(root);
        }
    }
    if (error != simdjson::SUCCESS) return std::nullopt;
    return root;
}

}  // namespace

std::optional<simdjson::dom::element> parseJsonDom(std::string_view bytes) {
    return parseDomOnThisThread(bytes);
}

bool Json::isWellFormed(std::string_view bytes) {
    return parseDomOnThisThread(bytes).has_value();
}

std::optional<Value> Json::parse(std::string_view bytes) {
    std::optional<simdjson::dom::element> root = parseDomOnThisThread(bytes);
    if (!root) return std::nullopt;
    return fromElement(*root);
}

std::string Json::write(const Value& value, bool pretty) {
    std::string out;
    writeValue(out, value, pretty, 0);
    return out;
}

}  // namespace core
