/*
 * Fills records from two kinds of source: a JSON answer's simdjson DOM, and dictionary Values read
 * back from settings. It can also turn records back into dictionaries. JsonSource and ValueSource
 * expose the same static interface, so makeRecord, fill and assign are written once as templates
 * over them. fill gathers the members that match a RecordClass field, then assign converts each
 * one through a Scalar by the field's kind. Numeric conversions saturate instead of failing, and a
 * value that cannot be read leaves the field as create() made it. dictionaryOf runs the other way,
 * recursing through nested records and record lists.
 */
#include "platform/core/Mapper.hpp"

#include "platform/core/Json.hpp"
#include "platform/core/JsonDom.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace core {

namespace {

// A scalar as the source holds it, before a field's rules read it.
struct Scalar {
    // Only the member that matches kind holds a value. None stands for null, arrays, objects and
    // any type the source does not map.
    enum class Kind { None, Int, UInt, Real, Bool, Text };
    Kind kind = Kind::None;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    bool b = false;
    // Borrowed from the source element, so it lives only as long as that DOM or Value does.
    std::string_view text;
};

// NaN and non-positive values give 0, and the fraction is truncated, so 3.9 gives 3. The limit is
// 2^64 exactly, the first double past the range, so every smaller double converts safely.
std::uint64_t saturateToUInt64(double d) {
    if (std::isnan(d) || d <= 0) return 0;
    if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(d);
}

// Numeric text for an unsigned field: exact when it is a plain integer (which may exceed the
// signed range), otherwise read as a number and clamped.
std::optional<std::uint64_t> parseUnsigned(std::string_view text) {
    std::string_view digits = trimAsciiSpace(text);
    // from_chars takes no '+' sign, so it is dropped before the exact attempt.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::uint64_t u = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), u);
    // The exact path needs the whole text consumed, so "12abc" or "1.5" fall through to
    // parseNumber on the original text.
    if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size()) return u;
    std::optional<double> d = parseNumber(text);
    if (!d) return std::nullopt;
    return saturateToUInt64(*d);
}

std::optional<std::int64_t> toInt64(const Scalar& s) {
    switch (s.kind) {
        case Scalar::Kind::Int:
            return s.i;
        case Scalar::Kind::UInt:
            // Unsigned values above the signed maximum clamp to it instead of wrapping to a
            // negative.
            return s.u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(s.u);
        case Scalar::Kind::Real:
            return saturateToInt64(s.d);
        case Scalar::Kind::Bool:
            return s.b ? 1 : 0;
        case Scalar::Kind::Text:
            return parseInteger(s.text);
        case Scalar::Kind::None:
            break;
    }
    // None yields nullopt, which leaves the field untouched.
    return std::nullopt;
}

std::optional<std::uint64_t> toUInt64(const Scalar& s) {
    switch (s.kind) {
        case Scalar::Kind::Int:
            // Negative integers clamp to 0, so -5 gives 0.
            return s.i < 0 ? 0 : static_cast<std::uint64_t>(s.i);
        case Scalar::Kind::UInt:
            return s.u;
        case Scalar::Kind::Real:
            return saturateToUInt64(s.d);
        case Scalar::Kind::Bool:
            return s.b ? 1 : 0;
        case Scalar::Kind::Text:
            return parseUnsigned(s.text);
        case Scalar::Kind::None:
            break;
    }
    return std::nullopt;
}

std::optional<std::int32_t> toInt32(const Scalar& s) {
    std::optional<std::int64_t> i = toInt64(s);
    if (!i) return std::nullopt;
    // Clamped at both ends, e.g. 5000000000 gives 2147483647.
    if (*i > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (*i < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(*i);
}

std::optional<bool> toFlag(const Scalar& s) {
    switch (s.kind) {
        case Scalar::Kind::Int:
            // Any non-zero number is true, including 0.5.
            return s.i != 0;
        case Scalar::Kind::UInt:
            return s.u != 0;
        case Scalar::Kind::Real:
            return s.d != 0.0;
        case Scalar::Kind::Bool:
            return s.b;
        // Flag text ("true", "YES", "1") reads exactly as the settings' values do.
        case Scalar::Kind::Text:
            return Value(s.text).toBool();
        case Scalar::Kind::None:
            break;
    }
    return std::nullopt;
}

template <class T>
T& member(Record& record, const FieldDescriptor& field) {
    // locate() gives the address of the field's storage. T must match the storage that field.kind
    // implies, since nothing checks it.
    return *static_cast<T*>(field.locate(record));
}

// Reading only: locate() needs a mutable record but nothing is written through it.
template <class T>
const T& member(const Record& record, const FieldDescriptor& field) {
    return *static_cast<const T*>(field.locate(const_cast<Record&>(record)));
}

// --- Sources ---
// The field rules below are written once over these two: the simdjson DOM of an answer, and the
// dynamic values of a dictionary form read back from the settings.

using simdjson::dom::element_type;

// Mirrors Json.cpp's element conversion. It is used for plain lists and for kept elements of
// custom lists.
Value plainValue(simdjson::dom::element e) {
    switch (e.type()) {
        case element_type::NULL_VALUE:
            return Value();
        case element_type::BOOL:
            return Value(bool(e.get_bool().value_unsafe()));
        case element_type::INT64:
            return Value(static_cast<long long>(e.get_int64().value_unsafe()));
        // Only integers above the signed range land here.
        case element_type::UINT64:
            return Value(static_cast<double>(e.get_uint64().value_unsafe()));
        case element_type::DOUBLE:
            return Value(e.get_double().value_unsafe());
        case element_type::STRING:
            return Value(e.get_string().value_unsafe());
        case element_type::ARRAY: {
            simdjson::dom::array a = e.get_array().value_unsafe();
            ValueArray out;
            out.reserve(a.size());
            for (simdjson::dom::element child : a) out.push_back(plainValue(child));
            return Value(std::move(out));
        }
        case element_type::OBJECT: {
            Dictionary out;
            simdjson::dom::object object = e.get_object().value_unsafe();
            for (auto field : object) {
                out.set(std::string(field.key), plainValue(field.value));
            }
            return Value(std::move(out));
        }
    }
    return Value();
}

// Elements point into the thread's current DOM. A record must be built fully within one Mapper
// call, before any other parse on the thread.
struct JsonSource {
    using Element = simdjson::dom::element;

    static bool isNull(Element e) { return e.type() == element_type::NULL_VALUE; }
    static bool isObject(Element e) { return e.type() == element_type::OBJECT; }
    static bool isArray(Element e) { return e.type() == element_type::ARRAY; }

    static Scalar scalar(Element e) {
        Scalar s;
        switch (e.type()) {
            case element_type::INT64:
                s.kind = Scalar::Kind::Int;
                s.i = e.get_int64().value_unsafe();
                break;
            case element_type::UINT64:
                s.kind = Scalar::Kind::UInt;
                s.u = e.get_uint64().value_unsafe();
                break;
            case element_type::DOUBLE:
                s.kind = Scalar::Kind::Real;
                s.d = e.get_double().value_unsafe();
                break;
            case element_type::BOOL:
                s.kind = Scalar::Kind::Bool;
                s.b = e.get_bool().value_unsafe();
                break;
            case element_type::STRING:
                s.kind = Scalar::Kind::Text;
                s.text = e.get_string().value_unsafe();
                break;
            // Null, arrays and objects stay None.
            default:
                break;
        }
        return s;
    }

    // Only strings are text; a number in a text field is ignored, not converted.
    static std::optional<std::string_view> text(Element e) {
        if (e.type() != element_type::STRING) return std::nullopt;
        return e.get_string().value_unsafe();
    }

    template <class F>
    static void forEachMember(Element object, F&& f) {
        // Copied out first: iterating the result's value directly would outlive the result.
        simdjson::dom::object members = object.get_object().value_unsafe();
        for (auto field : members) f(field.key, field.value);
    }

    template <class F>
    static void forEachElement(Element array, F&& f) {
        simdjson::dom::array elements = array.get_array().value_unsafe();
        for (Element e : elements) f(e);
    }

    static std::size_t count(Element array) { return array.get_array().value_unsafe().size(); }

    // plainValue of an array always yields an array, so asArray() is not null here.
    static ValueArray plainList(Element array) { return std::move(*plainValue(array).asArray()); }

    // JSON holds no records.
    static RecordPtr existingRecord(Element, const RecordClass&) { return nullptr; }

    // JSON elements that are not objects, kept for a list setter.
    static Value kept(Element e) { return plainValue(e); }
};

// Elements are pointers into the caller's Value, which must outlive the fill.
struct ValueSource {
    using Element = const Value*;

    static bool isNull(Element v) { return v->isNull(); }
    static bool isObject(Element v) { return v->isDictionary(); }
    static bool isArray(Element v) { return v->isArray(); }

    // Values hold signed integers only, so no UInt case arises; data and other types stay None.
    static Scalar scalar(Element v) {
        Scalar s;
        switch (v->type()) {
            case Value::Type::Integer:
                s.kind = Scalar::Kind::Int;
                s.i = *v->asInteger();
                break;
            case Value::Type::Real:
                s.kind = Scalar::Kind::Real;
                s.d = *v->asReal();
                break;
            case Value::Type::Bool:
                s.kind = Scalar::Kind::Bool;
                s.b = *v->asBool();
                break;
            case Value::Type::Text:
                s.kind = Scalar::Kind::Text;
                s.text = *v->asText();
                break;
            default:
                break;
        }
        return s;
    }

    static std::optional<std::string_view> text(Element v) {
        const std::string* t = v->asText();
        if (!t) return std::nullopt;
        return std::string_view(*t);
    }

    template <class F>
    static void forEachMember(Element dictionary, F&& f) {
        for (const Dictionary::Entry& e : *dictionary->asDictionary()) f(e.key, &e.value);
    }

    template <class F>
    static void forEachElement(Element array, F&& f) {
        for (const Value& v : *array->asArray()) f(&v);
    }

    static std::size_t count(Element array) { return array->asArray()->size(); }

    // Copies the array; the source Value is left intact.
    static ValueArray plainList(Element array) { return *array->asArray(); }

    // A record already built (by code, not from stored data) is taken over when of the class.
    static RecordPtr existingRecord(Element v, const RecordClass& recordClass) {
        // Only records of the field's class or a subclass are taken; anything else yields nullptr.
        RecordPtr record = v->as<Record>();
        return record && record->recordClass().isKindOf(recordClass) ? record : nullptr;
    }

    static Value kept(Element v) { return *v; }
};

template <class Source>
RecordPtr makeRecord(const RecordClass& recordClass, typename Source::Element object);

template <class Source>
RecordPtr toRecord(typename Source::Element e, const RecordClass& recordClass) {
    // Objects are always built anew; other elements are accepted only when the source already
    // holds a suitable record.
    if (Source::isObject(e)) return makeRecord<Source>(recordClass, e);
    return Source::existingRecord(e, recordClass);
}

template <class Source>
void assign(Record& record, const FieldDescriptor& field, typename Source::Element v) {
    // Null leaves the field at its default, as does any value that fails its kind's conversion
    // below.
    if (Source::isNull(v)) return;
    switch (field.kind) {
        case FieldKind::Int64:
            if (auto i = toInt64(Source::scalar(v))) member<std::int64_t>(record, field) = *i;
            break;
        case FieldKind::UInt64:
            if (auto u = toUInt64(Source::scalar(v))) member<std::uint64_t>(record, field) = *u;
            break;
        case FieldKind::Int32:
            if (auto i = toInt32(Source::scalar(v))) member<std::int32_t>(record, field) = *i;
            break;
        case FieldKind::Flag:
            if (auto b = toFlag(Source::scalar(v))) member<bool>(record, field) = *b;
            break;
        case FieldKind::Text:
            if (auto t = Source::text(v)) member<TextField>(record, field) = std::string(*t);
            break;
        case FieldKind::List:
            if (Source::isArray(v)) member<ListField>(record, field) = Source::plainList(v);
            break;
        case FieldKind::RecordList: {
            if (!Source::isArray(v)) break;
            const RecordClass& elementClass = field.elementClass();
            ValueArray list;
            list.reserve(Source::count(v));
            Source::forEachElement(v, [&](typename Source::Element e) {
                // Elements that yield no record are dropped, so [{…}, 3, {…}] gives two records.
                if (RecordPtr r = toRecord<Source>(e, elementClass))
                    list.emplace_back(std::move(r));
            });
            member<ListField>(record, field) = std::move(list);
            break;
        }
        case FieldKind::CustomList: {
            if (!Source::isArray(v)) break;
            // The setter gets the array as it came. Objects of an answer are made records here,
            // which is what the setter would make of them; values read back are left to it.
            constexpr bool fromAnswer = std::is_same_v<Source, JsonSource>;
            const RecordClass& elementClass = field.elementClass();
            ValueArray list;
            list.reserve(Source::count(v));
            Source::forEachElement(v, [&](typename Source::Element e) {
                if (fromAnswer && Source::isObject(e)) {
                    list.emplace_back(makeRecord<Source>(elementClass, e));
                } else {
                    list.push_back(Source::kept(e));
                }
            });
            // The setter gets the whole converted array even when it is empty.
            field.setList(record, std::move(list));
            break;
        }
        case FieldKind::Nested:
            if (RecordPtr r = toRecord<Source>(v, field.elementClass())) {
                // Assigned only when a record results; a non-object that is not an existing record
                // leaves the field as it was.
                field.setRecord(record, std::move(r));
            }
            break;
    }
}

template <class Source>
void fill(Record& record, const RecordClass& recordClass, typename Source::Element object) {
    // Collect first and assign in field order: a repeated key counts once, with its last value,
    // as it would in a dictionary.
    // Left uninitialised: only the slots marked in seen are ever read.
    union Slot {
        Slot() {}
        // A union keeps the element unconstructed until a member of that index is seen.
        typename Source::Element element;
    };
    std::array<Slot, RecordClass::kMaxFields> found;
    std::uint64_t seen = 0;
    Source::forEachMember(object, [&](std::string_view key, typename Source::Element value) {
        // Keys that name no field are ignored.
        int index = recordClass.fieldIndex(key);
        if (index < 0) return;
        // A repeated key overwrites the slot, so its last value wins.
        std::construct_at(&found[static_cast<std::size_t>(index)].element, value);
        // Marks the slot as filled; a field index must stay below 64 for this bit to exist.
        seen |= std::uint64_t{1} << index;
    });
    std::span<const FieldDescriptor> fields = recordClass.fields();
    while (seen != 0) {
        // countr_zero picks the lowest set bit, and seen &= seen - 1 clears it. For example, seen
        // = 0b1010 assigns field 1, then field 3, whatever the source's key order.
        auto index = static_cast<std::size_t>(std::countr_zero(seen));
        seen &= seen - 1;
        assign<Source>(record, fields[index], found[index].element);
    }
}

template <class Source>
RecordPtr makeRecord(const RecordClass& recordClass, typename Source::Element object) {
    // create() supplies the class's defaults, which every field absent from the source keeps.
    RecordPtr record = recordClass.create();
    fill<Source>(*record, recordClass, object);
    return record;
}

}  // namespace

RecordPtr Mapper::recordFromJson(const RecordClass& recordClass, std::string_view bytes) {
    std::optional<simdjson::dom::element> root = parseJsonDom(bytes);
    // Only an object at the root makes a record; any other root, or unparsable bytes, gives
    // nullptr.
    if (!root || !JsonSource::isObject(*root)) return nullptr;
    return makeRecord<JsonSource>(recordClass, *root);
}

std::optional<ValueArray> Mapper::recordsFromJson(const RecordClass& recordClass,
                                                  std::string_view bytes) {
    std::optional<simdjson::dom::element> root = parseJsonDom(bytes);
    // Only an array root is accepted; an array holding no objects gives an empty list, not
    // nullopt.
    if (!root || !JsonSource::isArray(*root)) return std::nullopt;
    ValueArray out;
    out.reserve(JsonSource::count(*root));
    JsonSource::forEachElement(*root, [&](simdjson::dom::element e) {
        // Non-object elements are dropped.
        if (JsonSource::isObject(e)) out.emplace_back(makeRecord<JsonSource>(recordClass, e));
    });
    return out;
}

RecordPtr Mapper::recordFromValue(const RecordClass& recordClass, const Value& value) {
    if (!value.isDictionary()) return nullptr;
    return makeRecord<ValueSource>(recordClass, &value);
}

std::optional<ValueArray> Mapper::recordsFromValues(const RecordClass& recordClass,
                                                    const Value& value) {
    const ValueArray* values = value.asArray();
    if (!values) return std::nullopt;
    ValueArray out;
    out.reserve(values->size());
    for (const Value& v : *values) {
        if (v.isDictionary()) {
            out.emplace_back(makeRecord<ValueSource>(recordClass, &v));
        } else {
            // Unlike the JSON path, non-dictionary elements are kept as they are, so records
            // already built pass through.
            out.push_back(v);
        }
    }
    return out;
}

void Mapper::appendRecords(ValueArray& target, ListField list, const RecordClass& recordClass) {
    if (!list || list->empty()) return;
    // The first element alone decides whether the list already holds records of this class.
    RecordPtr first = list->front().as<Record>();
    bool converted = first && first->recordClass().isKindOf(recordClass);
    target.reserve(target.size() + list->size());
    // Elements are moved out of *list, which is left holding moved-from values.
    for (Value& v : *list) {
        if (!converted && v.isDictionary()) {
            // Converted only when the first element was not already such a record; with converted
            // true, every element is moved across unchanged.
            target.emplace_back(makeRecord<ValueSource>(recordClass, &v));
        } else {
            target.push_back(std::move(v));
        }
    }
}

Dictionary Mapper::dictionaryOf(const Record& record) {
    Dictionary out;
    for (const FieldDescriptor& field : record.recordClass().fields()) {
        std::string key(field.name);
        switch (field.kind) {
            case FieldKind::Int64:
                out.set(std::move(key), Value(member<std::int64_t>(record, field)));
                break;
            case FieldKind::UInt64: {
                // Dynamic values hold signed integers; larger ones become reals, as in JSON.
                std::uint64_t u = member<std::uint64_t>(record, field);
                // For example 2^63 exceeds the signed maximum and becomes the real
                // 9.223372036854775808e18, losing exactness past 2^53.
                if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                    out.set(std::move(key), Value(static_cast<long long>(u)));
                } else {
                    out.set(std::move(key), Value(static_cast<double>(u)));
                }
                break;
            }
            case FieldKind::Int32:
                out.set(std::move(key), Value(member<std::int32_t>(record, field)));
                break;
            case FieldKind::Flag:
                out.set(std::move(key), Value(member<bool>(record, field)));
                break;
            case FieldKind::Text:
                // Text and list fields are written only when set, so unset ones leave no key
                // rather than an empty value.
                if (const TextField& t = member<TextField>(record, field)) {
                    out.set(std::move(key), Value(*t));
                }
                break;
            case FieldKind::List:
                if (const ListField& l = member<ListField>(record, field)) {
                    out.set(std::move(key), Value(*l));
                }
                break;
            case FieldKind::RecordList:
            case FieldKind::CustomList:
                if (const ListField& l = member<ListField>(record, field)) {
                    // Records in the list become dictionaries; other elements are copied unchanged
                    // by dictionariesOf.
                    out.set(std::move(key), Value(dictionariesOf(*l)));
                }
                break;
            case FieldKind::Nested:
                if (RecordPtr r = field.getRecord(record)) {
                    // Recursion follows the nesting of records.
                    out.set(std::move(key), Value(dictionaryOf(*r)));
                }
                break;
        }
    }
    return out;
}

ValueArray Mapper::dictionariesOf(const ValueArray& values) {
    ValueArray out;
    out.reserve(values.size());
    for (const Value& v : values) {
        // Only records are converted, recursively; every other value is copied as is.
        if (RecordPtr r = v.as<Record>()) {
            out.emplace_back(dictionaryOf(*r));
        } else {
            out.push_back(v);
        }
    }
    return out;
}

}  // namespace core
