#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Object.hpp"

namespace core {

class Value;
using ValueArray = std::vector<Value>;
using Bytes = std::vector<std::uint8_t>;

// A dictionary that keeps its keys in insertion order, as the form bodies and the dictionary
// forms of records need. Small dictionaries are searched in order; a large one (a hostile answer
// can hold hundreds of thousands of keys) gets a hash index, so filling it stays linear.
class Dictionary {
public:
    struct Entry;

    // Members that need a complete Entry are defined below it.
    Dictionary();
    Dictionary(std::initializer_list<std::pair<std::string, Value>> entries);
    Dictionary(const Dictionary& other);
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(const Dictionary& other);
    Dictionary& operator=(Dictionary&& other) noexcept;
    ~Dictionary();

    bool empty() const;
    std::size_t size() const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // The value under key, or nullptr when the key is absent.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Replaces the value of an existing key in place; a new key goes to the end.
    void set(std::string key, Value value);
    // Returns whether the key was there.
    bool remove(std::string_view key);
    void clear();

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(const Dictionary& other) const;

private:
    static constexpr std::size_t kIndexFrom = 16;
    std::size_t position(std::string_view key) const;  // size() when absent

    std::vector<Entry> entries_;
    // Key to position, kept only for large dictionaries; built on demand.
    mutable std::unique_ptr<std::unordered_map<std::string_view, std::size_t>> index_;
};

// One dynamic value for property-list values, user information and JSON. Arrays and dictionaries
// are held by value (copying copies them); objects are shared references, as in the platform.
class Value {
public:
    enum class Type { Null, Bool, Integer, Real, Text, Data, Array, Dictionary, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(long i) : v_(std::int64_t{i}) {}
    Value(long long i) : v_(std::int64_t{i}) {}
    Value(unsigned i) : v_(std::int64_t{i}) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Bytes d) : v_(std::move(d)) {}
    Value(ValueArray a) : v_(std::move(a)) {}
    Value(Dictionary d) : v_(std::move(d)) {}
    Value(ObjectPtr o) { if (o) v_ = std::move(o); }
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Value(std::shared_ptr<T> o) : Value(ObjectPtr(std::move(o))) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return type() == Type::Text; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }

    // Checked accessors: nullptr when the value is of another type.
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&v_); }
    const double* asReal() const { return std::get_if<double>(&v_); }
    const std::string* asText() const { return std::get_if<std::string>(&v_); }
    const Bytes* asData() const { return std::get_if<Bytes>(&v_); }
    const ValueArray* asArray() const { return std::get_if<ValueArray>(&v_); }
    ValueArray* asArray() { return std::get_if<ValueArray>(&v_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&v_); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&v_); }
    const ObjectPtr* asObject() const { return std::get_if<ObjectPtr>(&v_); }

    // The object held, when it is of class T (or derived from it).
    template <class T>
    std::shared_ptr<T> as() const {
        const ObjectPtr* o = asObject();
        return o ? std::dynamic_pointer_cast<T>(*o) : nullptr;
    }

    // Lenient readers, the way the platform's number and text classes answer them: numbers and
    // booleans convert to each other, numeric text is read as a number; anything else is nullopt.
    std::optional<std::int64_t> toInteger() const;
    std::optional<double> toReal() const;
    std::optional<bool> toBool() const;

    // Dictionary member, or a shared null value when this is not a dictionary or lacks the key.
    const Value& operator[](std::string_view key) const;

    // A text form close to the platform's description of the value: texts as they are, numbers as
    // digits, booleans as 1 or 0, containers in a bracketed form.
    std::string description() const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, ValueArray,
                 Dictionary, ObjectPtr>
        v_;
};

struct Dictionary::Entry {
    std::string key;
    Value value;
    bool operator==(const Entry& other) const = default;
};

inline Dictionary::Dictionary() = default;
inline Dictionary::Dictionary(const Dictionary& other) : entries_(other.entries_) {}
inline Dictionary::Dictionary(Dictionary&& other) noexcept = default;
inline Dictionary& Dictionary::operator=(Dictionary&& other) noexcept = default;
inline bool Dictionary::empty() const { return entries_.empty(); }
inline std::size_t Dictionary::size() const { return entries_.size(); }
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const {
    return entries_.begin();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const {
    return entries_.end();
}
inline bool Dictionary::operator==(const Dictionary& other) const {
    return entries_ == other.entries_;
}

// Reads a whole text as a number the way numeric text fields are read from the server: optional
// white space, sign, digits, an optional fraction and exponent, optional white space, nothing
// else. Returns nullopt for anything else (including an empty text).
std::optional<double> parseNumber(std::string_view text);
// A double as a 64-bit integer, cut toward zero; out-of-range values saturate and NaN is 0 (a
// plain conversion of those would be undefined behaviour).
std::int64_t saturateToInt64(double d);
// The text without ASCII white space at either end.
std::string_view trimAsciiSpace(std::string_view text);
// Like parseNumber, keeping integers exact; a fraction is cut toward zero, out of range saturates.
std::optional<std::int64_t> parseInteger(std::string_view text);

}  // namespace core
