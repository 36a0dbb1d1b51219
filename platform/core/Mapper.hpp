#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/Record.hpp"
#include "platform/core/Value.hpp"

namespace core {

// Turns JSON answers, and the dictionary forms kept in the settings, into records, and records
// back into dictionary forms. The JSON key of a field is the field's name. Reading is lenient and
// never fails on content: a missing key, a null, a value of the wrong type or text that is not a
// number leaves the field at its initial value; unknown keys are ignored; numbers out of a field's
// range saturate. Only bytes that are not JSON of the expected shape yield nothing.
class Mapper {
public:
    Mapper() = delete;

    // A record from bytes that hold one JSON object; nullptr for anything else.
    static RecordPtr recordFromJson(const RecordClass& recordClass, std::string_view bytes);
    template <class T>
    static std::shared_ptr<T> recordFromJson(std::string_view bytes) {
        return std::static_pointer_cast<T>(recordFromJson(T::classInfo(), bytes));
    }

    // Records from bytes that hold a JSON array; elements that are not objects are dropped.
    // nullopt when the bytes are not a JSON array.
    static std::optional<ValueArray> recordsFromJson(const RecordClass& recordClass,
                                                     std::string_view bytes);
    template <class T>
    static std::optional<ValueArray> recordsFromJson(std::string_view bytes) {
        return recordsFromJson(T::classInfo(), bytes);
    }

    // A record from a dictionary; nullptr when the value is not one.
    static RecordPtr recordFromValue(const RecordClass& recordClass, const Value& value);
    template <class T>
    static std::shared_ptr<T> recordFromValue(const Value& value) {
        return std::static_pointer_cast<T>(recordFromValue(T::classInfo(), value));
    }

    // From an array: each dictionary becomes a record, other elements are kept as they are.
    // nullopt when the value is not an array.
    static std::optional<ValueArray> recordsFromValues(const RecordClass& recordClass,
                                                       const Value& value);
    template <class T>
    static std::optional<ValueArray> recordsFromValues(const Value& value) {
        return recordsFromValues(T::classInfo(), value);
    }

    // The conversion behind the records' own list setters: appends list to target, as it is when
    // its first element is already a record of recordClass, otherwise with each dictionary turned
    // into a record (other elements kept). A missing or empty list appends nothing.
    static void appendRecords(ValueArray& target, ListField list, const RecordClass& recordClass);

    // The dictionary form, keyed by field name in field order: every integer and flag (flags as
    // booleans), every set text, list and nested record; a nested record as its dictionary form,
    // a list of records as an array of dictionary forms.
    static Dictionary dictionaryOf(const Record& record);
    // Records become their dictionary forms; other elements are copied.
    static ValueArray dictionariesOf(const ValueArray& values);
};

}  // namespace core
