/*
 * Keeps attributed text as one string plus runs of start, length and attributes, and converts a
 * small subset of HTML into it. append merges a piece into the last run when the attributes are
 * equal, so runs follow each other in order and cover the string. fromHtml scans once with
 * HtmlReader. Tags push and pop a stack of elements, each holding a style inherited from the one
 * around it; text and entities gather in pending_, and flush() appends them with the innermost
 * style whenever that style is about to change, and at the end. Only a span's style attribute
 * (color, font-size in px, font-family) affects the result.
 */
#include "platform/ui/AttributedString.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

#include "platform/core/Utf8.hpp"

namespace ui {

// Empty text leaves the string without runs.
AttributedString::AttributedString(std::string text, TextAttributes attributes) {
    append(text, attributes);
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
    if (text.empty()) return;
    // For example, appending "ab" with attributes A and then "cd" with A gives one run {0, 4}; "e"
    // with B then adds {4, 1}.
    if (!runs_.empty() && runs_.back().attributes == attributes) {
        runs_.back().length += text.size();
    } else {
        runs_.push_back(Run{string_.size(), text.size(), attributes});
    }
    string_.append(text);
}

// Outside every run, including on an empty string, the answer is default-constructed attributes.
TextAttributes AttributedString::attributesAt(std::size_t index) const {
    for (const Run& run : runs_) {
        if (index >= run.start && index < run.start + run.length) return run.attributes;
    }
    return {};
}

namespace {

// What the platform's HTML import gives text that no style reaches.
constexpr const char* kHtmlDefaultFamily = "Times New Roman";
constexpr double kHtmlDefaultSize = 12;

// One open element's style, each part inherited from the element around it when unset.
struct Style {
    std::optional<std::string> family;
    std::optional<double> size;
    std::optional<Color> color;
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be a number. "12px" and an empty string both fail, and a leading '+'
// is not accepted by from_chars.
std::optional<double> parseNumber(std::string_view s) {
    s = trim(s);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts a few lowercase names, #rgb, #rrggbb, rgb() and rgba(). With three digits each doubles:
// "#f80" gives 255, 136, 0. The rgb() channels are clamped to 0–255 and the alpha to 0–1, so
// "rgb(300, 0, -5)" gives 255, 0, 0.
std::optional<Color> parseColor(std::string_view value) {
    std::string v = lower(trim(value));
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNamed[] = {
        {"white", Color::whiteColor()},         {"black", Color::black()},
        {"red", Color::rgb(1, 0, 0)},           {"green", Color::rgb255(0, 128, 0)},
        {"blue", Color::rgb(0, 0, 1)},          {"yellow", Color::rgb(1, 1, 0)},
        {"orange", Color::rgb255(255, 165, 0)}, {"gray", Color::rgb255(128, 128, 128)},
        {"grey", Color::rgb255(128, 128, 128)}, {"silver", Color::rgb255(192, 192, 192)},
        {"transparent", Color::clear()},
    };
    for (const Named& named : kNamed) {
        if (v == named.name) return named.color;
    }
    if (!v.empty() && v[0] == '#') {
        std::string_view hex = std::string_view(v).substr(1);
        if (!std::all_of(hex.begin(), hex.end(), [](char c) { return hexDigit(c) >= 0; })) {
            return std::nullopt;
        }
        if (hex.size() == 3) {
            return Color::rgb255(hexDigit(hex[0]) * 17, hexDigit(hex[1]) * 17,
                                 hexDigit(hex[2]) * 17);
        }
        if (hex.size() == 6) {
            auto byte = [&](int i) { return hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]); };
            return Color::rgb255(byte(0), byte(1), byte(2));
        }
        // Lengths other than 3 or 6, including a bare "#", are no colour.
        return std::nullopt;
    }
    bool rgba = v.starts_with("rgba(");
    // starts_with has already ensured v is not empty when back() is read.
    if ((v.starts_with("rgb(") || rgba) && v.back() == ')') {
        std::string_view inner = std::string_view(v).substr(rgba ? 5 : 4);
        inner.remove_suffix(1);
        std::vector<double> parts;
        while (true) {
            std::size_t comma = inner.find(',');
            std::optional<double> n = parseNumber(inner.substr(0, comma));
            if (!n) return std::nullopt;
            parts.push_back(*n);
            if (comma == std::string_view::npos) break;
            inner.remove_prefix(comma + 1);
        }
        // The exact count is required: an rgb() with four numbers or an rgba() with three is
        // refused.
        if (parts.size() != (rgba ? 4u : 3u)) return std::nullopt;
        auto channel = [](double c) { return std::clamp(c, 0.0, 255.0); };
        return Color::rgb255(channel(parts[0]), channel(parts[1]), channel(parts[2]),
                             rgba ? std::clamp(parts[3], 0.0, 1.0) : 1.0);
    }
    return std::nullopt;
}

// Declarations are read in order, so a later one overrides an earlier one. A value that does not
// parse leaves the inherited part unchanged.
void applyStyleAttribute(std::string_view css, Style& style) {
    while (!css.empty()) {
        std::size_t semicolon = css.find(';');
        std::string_view declaration = css.substr(0, semicolon);
        css.remove_prefix(semicolon == std::string_view::npos ? css.size() : semicolon + 1);
        std::size_t colon = declaration.find(':');
        // Skips fragments without a colon, such as the empty piece after a trailing ';'.
        if (colon == std::string_view::npos) continue;
        std::string property = lower(trim(declaration.substr(0, colon)));
        std::string_view value = trim(declaration.substr(colon + 1));
        if (property == "color") {
            if (auto color = parseColor(value)) style.color = color;
        } else if (property == "font-size") {
            // Only pixel sizes count: "14px" gives 14, while "1.2em" or "0px" leave the size
            // inherited.
            if (lower(value).ends_with("px")) {
                std::optional<double> size = parseNumber(value.substr(0, value.size() - 2));
                if (size && *size > 0) style.size = size;
            }
        } else if (property == "font-family") {
            // Only the first family of a list is used, without its quotes: "'Helvetica Neue',
            // Arial" gives Helvetica Neue.
            std::string_view family = trim(value.substr(0, value.find(',')));
            if (family.size() >= 2 && (family.front() == '\'' || family.front() == '"') &&
                family.back() == family.front()) {
                family = trim(family.substr(1, family.size() - 2));
            }
            if (!family.empty()) style.family = std::string(family);
        }
    }
}

// The value of attribute `name` in the inside of a start tag ("span style='...'"), if present.
std::optional<std::string_view> attributeValue(std::string_view tag, std::string_view name) {
    // Skips the tag name, then reads name and optional value pairs. A value may be quoted, and an
    // unclosed quote takes the rest of the tag, or it may run to the next space. Attribute names
    // are lowered, so name must be given in lowercase.
    std::size_t pos = 0;
    while (pos < tag.size() && !std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
    while (pos < tag.size()) {
        while (pos < tag.size() &&
               (std::isspace(static_cast<unsigned char>(tag[pos])) || tag[pos] == '/')) {
            ++pos;
        }
        std::size_t nameStart = pos;
        while (pos < tag.size() && tag[pos] != '=' &&
               !std::isspace(static_cast<unsigned char>(tag[pos]))) {
            ++pos;
        }
        std::string attribute = lower(tag.substr(nameStart, pos - nameStart));
        while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
        std::string_view value;
        if (pos < tag.size() && tag[pos] == '=') {
            ++pos;
            while (pos < tag.size() && std::isspace(static_cast<unsigned char>(tag[pos]))) ++pos;
            if (pos < tag.size() && (tag[pos] == '\'' || tag[pos] == '"')) {
                char quote = tag[pos++];
                std::size_t end = tag.find(quote, pos);
                if (end == std::string_view::npos) end = tag.size();
                value = tag.substr(pos, end - pos);
                pos = std::min(end + 1, tag.size());
            } else {
                std::size_t start = pos;
                while (pos < tag.size() && !std::isspace(static_cast<unsigned char>(tag[pos]))) {
                    ++pos;
                }
                value = tag.substr(start, pos - start);
            }
        }
        if (attribute == name) return value;
        // An empty attribute name means the end of the tag, or a stray '=', was reached, so the
        // scan stops rather than looping.
        if (attribute.empty()) break;
    }
    return std::nullopt;
}

// Decodes the entity at html[pos] ('&'); on success appends it and moves pos past it.
bool decodeEntity(std::string_view html, std::size_t& pos, std::string& out) {
    // The ';' must lie within 10 characters of the '&'. Unknown names, or digits that do not
    // parse, return false so the '&' is kept as text; "&#38;" decodes to '&'.
    std::size_t semicolon = html.find(';', pos);
    if (semicolon == std::string_view::npos || semicolon - pos > 10) return false;
    std::string_view name = html.substr(pos + 1, semicolon - pos - 1);
    char32_t codePoint = 0;
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t value = 0;
        auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
            return false;
        }
        // Surrogates, nothing and numbers beyond Unicode read as the replacement character.
        bool valid = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        codePoint = valid ? value : 0xFFFD;
    } else if (name == "amp") {
        codePoint = '&';
    } else if (name == "lt") {
        codePoint = '<';
    } else if (name == "gt") {
        codePoint = '>';
    } else if (name == "quot") {
        codePoint = '"';
    } else if (name == "apos") {
        codePoint = '\'';
    } else if (name == "nbsp") {
        codePoint = 0xA0;
    } else {
        return false;
    }
    core::utf8::append(out, codePoint);
    pos = semicolon + 1;
    return true;
}

class HtmlReader {
public:
    explicit HtmlReader(std::string_view html) : html_(html) {}

    AttributedString read() {
        std::size_t pos = 0;
        while (pos < html_.size()) {
            char c = html_[pos];
            // A '<' that starts no tag falls through and is appended as text.
            if (c == '<' && readTag(pos)) continue;
            if (c == '&' && decodeEntity(html_, pos, pending_)) {
                lastWasSpace_ = false;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c))) {
                // Runs of white space show as one space, and none at the very start.
                if (!lastWasSpace_ && !(result_.empty() && pending_.empty())) pending_ += ' ';
                lastWasSpace_ = true;
                ++pos;
                continue;
            }
            pending_ += c;
            lastWasSpace_ = false;
            ++pos;
        }
        flush();
        // Nor any at the very end.
        AttributedString trimmed;
        std::string_view text = result_.string();
        std::size_t length = text.size();
        // White space is collapsed, so at most one space remains at the end; a run made only of
        // that space is dropped when the runs are rebuilt.
        if (length > 0 && text.back() == ' ') --length;
        for (const AttributedString::Run& run : result_.runs()) {
            std::size_t end = std::min(run.start + run.length, length);
            if (end > run.start)
                trimmed.append(text.substr(run.start, end - run.start), run.attributes);
        }
        return trimmed;
    }

private:
    struct Element {
        std::string name;
        Style style;
    };

    // Reads the tag at html_[pos] ('<'); false when it is no tag, so the '<' is text.
    bool readTag(std::size_t& pos) {
        // An unclosed comment swallows the rest of the input.
        if (html_.compare(pos, 4, "<!--") == 0) {
            std::size_t end = html_.find("-->", pos + 4);
            pos = end == std::string_view::npos ? html_.size() : end + 3;
            return true;
        }
        // A '<' as the last character is text.
        if (pos + 1 >= html_.size()) return false;
        char next = html_[pos + 1];
        bool closing = next == '/';
        if (!closing && next != '!' && next != '?' &&
            !std::isalpha(static_cast<unsigned char>(next))) {
            return false;
        }
        std::size_t end = findTagEnd(pos + 1);
        if (end == std::string_view::npos) return false;
        std::string_view inside = html_.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (next == '!' || next == '?') return true;  // doctype, processing instruction

        if (closing) {
            // An unmatched closing tag is ignored. A matched one flushes pending text with the
            // inner style, then pops that element and everything opened after it, so
            // "<b><span>x</b>" closes both.
            std::string name = tagName(inside.substr(1));
            auto open = std::find_if(stack_.rbegin(), stack_.rend(),
                                     [&](const Element& e) { return e.name == name; });
            if (open != stack_.rend()) {
                flush();
                stack_.erase(std::prev(open.base()), stack_.end());
            }
            return true;
        }
        std::string name = tagName(inside);
        bool selfClosing = !inside.empty() && inside.back() == '/';
        // Void and self-closing elements add no element and flush nothing, so the text on either
        // side of a <br> joins in one pending piece.
        if (selfClosing || isVoidElement(name)) return true;
        // Text read so far belongs to the outer style, so it is appended before the new element
        // changes the style.
        flush();
        Element element{name, stack_.empty() ? Style{} : stack_.back().style};
        if (name == "span") {
            if (auto css = attributeValue(inside, "style"))
                applyStyleAttribute(*css, element.style);
        }
        stack_.push_back(std::move(element));
        return true;
    }

    // The '>' that ends the tag starting at from, skipping quoted attribute values.
    std::size_t findTagEnd(std::size_t from) const {
        char quote = 0;
        for (std::size_t i = from; i < html_.size(); ++i) {
            char c = html_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '>') {
                return i;
            }
        }
        return std::string_view::npos;
    }

    // The leading letters and digits, lowered; for a closing tag the caller drops the '/' first.
    static std::string tagName(std::string_view inside) {
        std::size_t end = 0;
        while (end < inside.size() && std::isalnum(static_cast<unsigned char>(inside[end]))) ++end;
        return lower(inside.substr(0, end));
    }

    static bool isVoidElement(const std::string& name) {
        static const char* const kVoid[] = {"br", "img", "hr", "meta", "link", "input", "wbr"};
        return std::any_of(std::begin(kVoid), std::end(kVoid),
                           [&](const char* v) { return name == v; });
    }

    void flush() {
        if (pending_.empty()) return;
        // Text outside every element gets the import defaults: the default family and size, and
        // black.
        Style style = stack_.empty() ? Style{} : stack_.back().style;
        TextAttributes attributes;
        attributes.font =
            Font{style.family.value_or(kHtmlDefaultFamily), style.size.value_or(kHtmlDefaultSize)};
        attributes.foregroundColor = style.color.value_or(Color::black());
        result_.append(pending_, attributes);
        pending_.clear();
    }

    std::string_view html_;
    std::vector<Element> stack_;
    std::string pending_;
    // Tags do not reset this, so "a <b> b" keeps a single space. A decoded entity, even a
    // non-breaking space, clears it.
    bool lastWasSpace_ = false;
    AttributedString result_;
};

}  // namespace

AttributedString AttributedString::fromHtml(std::string_view html) {
    return HtmlReader(html).read();
}

}  // namespace ui
