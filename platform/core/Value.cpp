/*
 * Implements the insertion-ordered Dictionary and the lenient number readers behind Value. Every
 * Dictionary lookup goes through position(), which scans small dictionaries and, from kIndexFrom
 * entries on, uses a lazily built hash index of string views into the entries; any step that can
 * move or shift those strings drops the index, and the next lookup rebuilds it. parseInteger falls
 * back to parseNumber, both feed toInteger, toReal and toBool, and saturateToInt64 bounds every
 * double-to-integer step.
 */
#include "platform/core/Value.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace core {

Dictionary::Dictionary(std::initializer_list<std::pair<std::string, Value>> entries) {
    // Goes through set, so a repeated key keeps its first position and takes the last value:
    // {{"a",1},{"b",2},{"a",3}} gives a = 3, b = 2.
    for (const auto& [key, value] : entries) set(key, value);
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
    if (this != &other) {
        entries_ = other.entries_;
        // The old index views this object's previous strings, which the assignment has just freed.
        index_.reset();
    }
    return *this;
}

Dictionary::~Dictionary() = default;

void Dictionary::clear() {
    entries_.clear();
    index_.reset();
}

std::size_t Dictionary::position(std::string_view key) const {
    // Below 16 entries a linear scan; in both branches size() is the mark for an absent key.
    if (entries_.size() < kIndexFrom) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].key == key) return i;
        }
        return entries_.size();
    }
    if (!index_) {
        // The index's keys view the entries' own strings; any change to the entries that could
        // move them drops the index.
        index_ = std::make_unique<std::unordered_map<std::string_view, std::size_t>>();
        index_->reserve(entries_.size() * 2);
        for (std::size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].key, i);
    }
    auto found = index_->find(key);
    return found == index_->end() ? entries_.size() : found->second;
}

const Value* Dictionary::find(std::string_view key) const {
    std::size_t i = position(key);
    return i < entries_.size() ? &entries_[i].value : nullptr;
}

Value* Dictionary::find(std::string_view key) {
    std::size_t i = position(key);
    return i < entries_.size() ? &entries_[i].value : nullptr;
}

void Dictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    // A full vector reallocates on push_back, so capacity has to be checked before the push.
    bool mayMove = entries_.size() == entries_.capacity();
    entries_.push_back(Entry{std::move(key), std::move(value)});
    // A reallocation moves the strings (short ones live inside the entry), so the index goes.
    if (mayMove) {
        index_.reset();
    } else if (index_) {
        index_->emplace(entries_.back().key, entries_.size() - 1);
    }
}

bool Dictionary::remove(std::string_view key) {
    std::size_t i = position(key);
    if (i == entries_.size()) return false;
    // Erasing shifts every later entry down one position, so the stored positions would be stale.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    index_.reset();
    return true;
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view trimAsciiSpace(std::string_view s) { return trim(s); }

std::int64_t saturateToInt64(double d) {
    if (std::isnan(d)) return 0;
    // 9223372036854775807.0 rounds to 2^63, one past the largest int64, so >= catches every double
    // that would overflow; 1e19 gives the maximum and -3.7 falls through to -3.
    if (d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);  // cuts toward zero
}

std::optional<double> parseNumber(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    // from_chars refuses a leading '+', so one is stripped here and a second, as in "++1", is then
    // refused.
    if (digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    // from_chars accepts "inf" and "nan"; numeric text from the server never means those.
    for (char c : digits) {
        // A sign inside the text, as in "1-2", passes this filter; from_chars stops at it and the
        // end check below fails the read.
        if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') {
            return std::nullopt;
        }
    }
    double d = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    // Trailing text fails the whole read: "1e" parses only "1", so it is nullopt.
    if (end != digits.data() + digits.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // d was not written; it becomes an infinity signed by a leading '-', so "1e999" gives +inf
        // and "-1e999" gives -inf.
        d = digits.front() == '-' ? -std::numeric_limits<double>::infinity()
                                  : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return d;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::string_view t = trim(text);
    std::string_view digits = t;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t i = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
    // Exact path for plain integers; "12.9", "1e3" and the overflowing "9223372036854775808" fail
    // here and go through parseNumber, giving 12, 1000 and the int64 maximum.
    if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty()) return i;
    std::optional<double> d = parseNumber(t);
    if (!d) return std::nullopt;
    return saturateToInt64(*d);
}

std::optional<std::int64_t> Value::toInteger() const {
    switch (type()) {
        case Type::Bool: return *asBool() ? 1 : 0;
        case Type::Integer: return *asInteger();
        case Type::Real: return saturateToInt64(*asReal());
        case Type::Text: return parseInteger(*asText());
        default: return std::nullopt;
    }
}

std::optional<double> Value::toReal() const {
    switch (type()) {
        case Type::Bool: return *asBool() ? 1.0 : 0.0;
        case Type::Integer: return static_cast<double>(*asInteger());
        case Type::Real: return *asReal();
        case Type::Text: return parseNumber(*asText());
        default: return std::nullopt;
    }
}

std::optional<bool> Value::toBool() const {
    switch (type()) {
        case Type::Bool: return *asBool();
        case Type::Integer: return *asInteger() != 0;
        case Type::Real: return *asReal() != 0.0 && !std::isnan(*asReal());
        case Type::Text: {
            std::string_view t = trim(*asText());
            // Only these exact spellings count as words; "True" falls to the number read and
            // yields nullopt, while " 0.5 " is trimmed and yields true.
            if (t == "true" || t == "YES" || t == "yes") return true;
            if (t == "false" || t == "NO" || t == "no") return false;
            std::optional<double> d = parseNumber(t);
            if (!d) return std::nullopt;
            return *d != 0.0;
        }
        default: return std::nullopt;
    }
}

const Value& Value::operator[](std::string_view key) const {
    static const Value null;
    const Dictionary* d = asDictionary();
    if (!d) return null;
    const Value* v = d->find(key);
    return v ? *v : null;
}

namespace {

std::string formatReal(double d) {
    // Whole numbers under 1e15 print without a fraction: 3.0 gives "3" and -0.0 gives "0", while
    // 2.5 goes to to_chars and gives "2.5".
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
        return std::to_string(static_cast<std::int64_t>(d));
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

std::string Value::description() const {
    switch (type()) {
        case Type::Null: return "<null>";
        case Type::Bool: return *asBool() ? "1" : "0";
        case Type::Integer: return std::to_string(*asInteger());
        case Type::Real: return formatReal(*asReal());
        case Type::Text: return *asText();
        case Type::Data: return "<" + std::to_string(asData()->size()) + " bytes>";
        case Type::Array: {
            std::string out = "(";
            bool first = true;
            for (const Value& v : *asArray()) {
                out += first ? "" : ", ";
                out += v.description();
                first = false;
            }
            return out + ")";
        }
        case Type::Dictionary: {
            std::string out = "{";
            for (const auto& e : *asDictionary()) {
                out += e.key + " = " + e.value.description() + "; ";
            }
            return out + "}";
        }
        case Type::Object: return "<object>";
    }
    return {};
}

// Variant equality: Integer 1 and Real 1.0 differ, dictionaries compare entry by entry in order,
// and objects compare by the pointer held.
bool Value::operator==(const Value& other) const { return v_ == other.v_; }

}  // namespace core
