/*
 * Turns one script line into a Command or an error message, and turns script text into something a
 * terminal can show. parseLine runs a Reader over the line. It takes the verb, then reads that
 * verb's arguments with quoted, word or remainder, and checks them with number, seconds, point and
 * isShotName. Last, it requires that only spaces or a comment remain. Every failure returns at
 * once through bad, so the first problem found is the one reported. printable walks the text one
 * UTF-8 code point at a time and rewrites control characters and undecodable bytes as escapes.
 */
#include "app/runner/Command.hpp"

#include <charconv>
#include <cmath>

#include "platform/core/Json.hpp"
#include "platform/core/Utf8.hpp"

namespace runner {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads a line word by word; the first failure is kept and ends the reading.
class Reader {
public:
    explicit Reader(std::string_view line) : rest_(line) {}

    void skipSpace() {
        while (!rest_.empty() && isSpace(rest_.front())) rest_.remove_prefix(1);
    }
    // Nothing but spaces or a comment remains.
    bool atEnd() {
        skipSpace();
        // A '#' ends the line only where a word would start; inside a word it is just a character,
        // so "tap 1,2#x" reads "1,2#x" as the point and fails there.
        return rest_.empty() || rest_.front() == '#';
    }
    bool atQuote() {
        skipSpace();
        return !rest_.empty() && rest_.front() == '"';
    }
    std::string_view word() {
        skipSpace();
        std::size_t n = 0;
        while (n < rest_.size() && !isSpace(rest_[n])) ++n;
        std::string_view w = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return w;
    }
    // Everything left, without the spaces around it.
    std::string_view remainder() {
        skipSpace();
        std::string_view r = rest_;
        while (!r.empty() && isSpace(r.back())) r.remove_suffix(1);
        rest_ = {};
        return r;
    }

    // When no quote comes next this returns nullopt and leaves error empty. Callers use this to
    // tell "no text given" apart from a badly written text. For example, "a\"b" reads as a"b.
    std::optional<std::string> quoted(std::string& error) {
        if (!atQuote()) return std::nullopt;
        rest_.remove_prefix(1);
        std::string text;
        while (!rest_.empty()) {
            char c = rest_.front();
            rest_.remove_prefix(1);
            if (c == '"') {
                // Text glued to the closing quote, as in "abc"x or "abc"#, is rejected rather than
                // read as a separate word or comment.
                if (!rest_.empty() && !isSpace(rest_.front())) {
                    error = "a space must follow the closing quote";
                    return std::nullopt;
                }
                return text;
            }
            if (c != '\\') {
                text += c;
                continue;
            }
            // A backslash as the very last character ends the loop, so it reports the missing
            // closing quote.
            if (rest_.empty()) break;
            char e = rest_.front();
            rest_.remove_prefix(1);
            switch (e) {
                case '"':
                    text += '"';
                    break;
                case '\\':
                    text += '\\';
                    break;
                case 'n':
                    text += '\n';
                    break;
                case 't':
                    text += '\t';
                    break;
                case 'b':
                    text += '\b';
                    break;
                default:
                    error = std::string("unknown escape \\") + e;
                    return std::nullopt;
            }
        }
        error = "the text has no closing quote";
        return std::nullopt;
    }

private:
    std::string_view rest_;
};

std::optional<double> number(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // from_chars must use the whole word, so "1.5s" fails at the 's'. It takes no leading '+', and
    // it reports values too large for a double as errors. isfinite also rejects "inf" and "nan".
    if (word.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> seconds(std::string_view word, std::string& error) {
    std::optional<double> value = number(word);
    if (!value || *value < 0) {
        error = "\"" + std::string(word) + "\" is not a number of seconds";
        return std::nullopt;
    }
    // The limit is inclusive: 3600 passes and 3600.5 fails. The message shows the limit as a whole
    // number.
    if (*value > Command::kMaximumSeconds) {
        error =
            "at most " + std::to_string(static_cast<int>(Command::kMaximumSeconds)) + " seconds";
        return std::nullopt;
    }
    return value;
}

std::optional<ui::Point> point(std::string_view word, std::string& error) {
    auto comma = word.find(',');
    std::optional<double> x, y;
    // The split is at the first comma, so "1,2,3" fails because "2,3" is not one number. A word
    // with no comma leaves both x and y empty and falls through to the error.
    if (comma != std::string_view::npos) {
        x = number(word.substr(0, comma));
        y = number(word.substr(comma + 1));
    }
    if (!x || !y) {
        error = "\"" + std::string(word) + "\" is not a point X,Y";
        return std::nullopt;
    }
    return ui::Point{*x, *y};
}

// Shots are written under the shots folder only: a name is one plain file name.
bool isShotName(std::string_view name) {
    // A leading dot rules out hidden names and "..". Since neither '/' nor '\' is allowed, a name
    // cannot reach outside the shots folder.
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

ParsedLine bad(std::string error) {
    return ParsedLine{std::nullopt, std::move(error)};
}

}  // namespace

ParsedLine parseLine(std::string_view line) {
    Reader reader(line);
    // A blank or comment-only line gives no command and no error, which the caller takes as a line
    // to skip.
    if (reader.atEnd()) return {};
    std::string verb(reader.word());
    Command command;
    std::string error;

    if (verb == "tap") {
        // Whether the next character is a quote decides between tapping a text and tapping a
        // point.
        if (reader.atQuote()) {
            command.kind = Command::Kind::TapText;
            auto text = reader.quoted(error);
            if (!text) return bad(error);
            if (text->empty()) return bad("tap needs a text that is not empty");
            command.text = std::move(*text);
        } else {
            // This check comes before word() because an empty rest would give "" and produce a
            // less helpful "is not a point" message.
            if (reader.atEnd()) return bad("tap needs \"TEXT\" or X,Y");
            command.kind = Command::Kind::TapPoint;
            auto at = point(reader.word(), error);
            if (!at) return bad(error);
            command.from = *at;
        }
    } else if (verb == "swipe") {
        command.kind = Command::Kind::Swipe;
        if (reader.atEnd()) return bad("swipe needs two points: X,Y X,Y");
        auto from = point(reader.word(), error);
        if (!from) return bad(error);
        if (reader.atEnd()) return bad("swipe needs two points: X,Y X,Y");
        auto to = point(reader.word(), error);
        if (!to) return bad(error);
        command.from = *from;
        command.to = *to;
        // The default is set before the optional duration is read, so "swipe 0,0 10,10" takes 0.3
        // seconds.
        command.seconds = Command::kSwipeSeconds;
        if (!reader.atEnd()) {
            auto duration = seconds(reader.word(), error);
            if (!duration) return bad(error);
            command.seconds = *duration;
        }
    } else if (verb == "type") {
        command.kind = Command::Kind::Type;
        auto text = reader.quoted(error);
        // quoted left error empty, meaning there was no opening quote, so a usage message takes
        // its place.
        if (!text) return bad(error.empty() ? "type needs \"TEXT\"" : error);
        if (text->empty()) return bad("type needs a text that is not empty");
        command.text = std::move(*text);
    } else if (verb == "wait") {
        if (reader.atQuote()) {
            command.kind = Command::Kind::WaitForText;
            auto text = reader.quoted(error);
            if (!text) return bad(error);
            if (text->empty()) return bad("wait needs a text that is not empty");
            command.text = std::move(*text);
            // The 10-second default may be replaced by the shared duration step below. Plain
            // "wait" also gets its required seconds from that step, which is why the atEnd check
            // above is enough.
            command.seconds = Command::kWaitForTextSeconds;
        } else {
            command.kind = Command::Kind::Wait;
            if (reader.atEnd()) return bad("wait needs SECONDS or \"TEXT\"");
        }
        if (!reader.atEnd()) {
            auto duration = seconds(reader.word(), error);
            if (!duration) return bad(error);
            command.seconds = *duration;
        }
    } else if (verb == "shot") {
        command.kind = Command::Kind::Shot;
        if (reader.atEnd()) return bad("shot needs a NAME");
        std::string_view name = reader.word();
        if (!isShotName(name)) {
            return bad("\"" + std::string(name) +
                       "\" is not a shot name (letters, digits, '-', '_' and '.')");
        }
        command.text = std::string(name);
    } else if (verb == "push") {
        command.kind = Command::Kind::Push;
        // The payload runs to the end of the line: a "#" in it is part of the JSON.
        std::string_view json = reader.remainder();
        std::optional<core::Value> value = core::Json::parse(json);
        // Valid JSON that is not an object, such as [1] or "x", is rejected as well.
        if (!value || !value->isDictionary()) return bad("push needs a JSON object");
        command.payload = *value->asDictionary();
    } else if (verb == "pick") {
        command.kind = Command::Kind::Pick;
        auto text = reader.quoted(error);
        if (!text) return bad(error.empty() ? "pick needs \"FILE\"" : error);
        if (text->empty()) return bad("pick needs a file name that is not empty");
        command.text = std::move(*text);
    } else if (verb == "dump") {
        command.kind = Command::Kind::Dump;
    } else if (verb == "background") {
        command.kind = Command::Kind::Background;
    } else if (verb == "foreground") {
        command.kind = Command::Kind::Foreground;
    } else if (verb == "quit") {
        command.kind = Command::Kind::Quit;
    } else {
        return bad("unknown command \"" + verb +
                   "\" (tap, swipe, type, wait, dump, shot, push, background, foreground, quit, "
                   "pick)");
    }

    // This runs for every verb, so "dump now" or "quit 0" fails with: unexpected "now" or "0".
    if (!reader.atEnd()) return bad("unexpected \"" + std::string(reader.word()) + "\"");
    return ParsedLine{std::move(command), {}};
}

std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t begin = pos;
        // next moves pos past one code point, so begin..pos are exactly its bytes.
        const char32_t c = core::utf8::next(text, pos);
        // An invalid sequence is one U+FFFD for its first byte alone; a U+FFFD written out takes
        // three.
        const bool invalid = c == 0xFFFD && pos - begin == 1;
        if (invalid || c < 0x20 || c == 0x7F) {
            // An invalid byte is mapped to U'\0' so that it reaches the default case and is
            // written as \xNN; a stray 0xC3 prints \xc3 and decoding resumes at the next byte.
            // Other single-byte controls go the same way, so ESC prints \x1b.
            switch (invalid ? U'\0' : c) {
                case U'\n':
                    out += "\\n";
                    break;
                case U'\t':
                    out += "\\t";
                    break;
                case U'\b':
                    out += "\\b";
                    break;
                case U'\r':
                    out += "\\r";
                    break;
                default: {
                    const auto byte = static_cast<unsigned char>(text[begin]);
                    out += "\\x";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                }
            }
        } else if (c >= 0x80 && c <= 0x9F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            // Everything else is copied byte for byte, including a U+FFFD that was really written
            // in the text.
            out.append(text.substr(begin, pos - begin));
        }
    }
    return out;
}

}  // namespace runner
