#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace core {

class Record;
class RecordClass;
using RecordPtr = std::shared_ptr<Record>;

// Field types of records. Absent and empty differ for texts and lists, so both are optional.
using TextField = std::optional<std::string>;
using ListField = std::optional<ValueArray>;

enum class FieldKind : std::uint8_t {
    Int64,
    UInt64,
    Int32,
    Flag,
    Text,
    // Values kept as they came (dictionaries, texts).
    List,
    // Elements of the element class; anything else given is dropped.
    RecordList,
    // Given to the record's own setter, which converts and merges the list itself.
    CustomList,
    // One nested record of the element class.
    Nested,
};

// One field of a record class: its key, its kind and how to reach it in a record. The pointers are
// instantiated from pointers-to-member, so a descriptor can only reach a member of the type its
// kind says.
struct FieldDescriptor {
    std::string_view name;
    FieldKind kind = FieldKind::Int64;
    // Address of the member in a record of the owning class (or a class derived from it).
    void* (*locate)(Record&) = nullptr;
    // Element class of a record list, or the class of a nested record. Looked up on use, because
    // record classes refer to each other (a channel's pages list channels again).
    const RecordClass& (*elementClass)() = nullptr;
    // CustomList: the record's setter.
    void (*setList)(Record&, ListField) = nullptr;
    // Nested: typed store and load of the shared record.
    void (*setRecord)(Record&, RecordPtr) = nullptr;
    RecordPtr (*getRecord)(const Record&) = nullptr;
};

// What the mapper knows of a record class: its name, its superclass, how to make an empty one, and
// its fields in order (the superclass's first). Every member of every answer object is looked up
// by key, so keys are found through a collision-free hash chosen when the class is built: one
// slot to look at, and for most keys two word compares.
class RecordClass {
public:
    using Factory = RecordPtr (*)();

    // The superclass, when given, must outlive this class (they are all function-local statics).
    RecordClass(std::string_view name, const RecordClass* superclass, Factory factory,
                std::initializer_list<FieldDescriptor> fields);
    RecordClass(const RecordClass&) = delete;
    RecordClass& operator=(const RecordClass&) = delete;

    std::string_view name() const { return name_; }
    const RecordClass* superclass() const { return superclass_; }
    RecordPtr create() const { return factory_(); }
    std::span<const FieldDescriptor> fields() const { return fields_; }
    // Index into fields() of the field with that exact key, or -1.
    int fieldIndex(std::string_view key) const {
        KeyWords w = wordsOf(key);
        const Slot& slot = slots_[slotOf(w, key.size())];
        if (slot.index < 0 || slot.length != key.size() || slot.head != w.head ||
            slot.tail != w.tail) {
            return -1;
        }
        // Keys longer than sixteen bytes have a middle that the two words do not cover.
        if (key.size() > 16 && std::memcmp(key.data() + 8, fields_[slot.index].name.data() + 8,
                                           key.size() - 16) != 0) {
            return -1;
        }
        return slot.index;
    }
    // This class, or one derived from it, is other.
    bool isKindOf(const RecordClass& other) const;

    // Record classes have at most this many fields, so a set of fields fits in 64 bits.
    static constexpr std::size_t kMaxFields = 64;

private:
    struct Slot {
        // The key's first and last eight bytes (the whole key, zero-filled, when shorter).
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::uint32_t length = 0;
        std::int32_t index = -1;
    };

    struct KeyWords {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
    };
    static KeyWords wordsOf(std::string_view key) {
        KeyWords w;
        if (key.size() >= 8) {
            std::memcpy(&w.head, key.data(), 8);
            std::memcpy(&w.tail, key.data() + key.size() - 8, 8);
        } else {
            for (std::size_t i = 0; i < key.size(); ++i) {
                w.head |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
            }
            w.tail = w.head;
        }
        return w;
    }
    std::size_t slotOf(KeyWords w, std::size_t length) const {
        std::uint64_t x = w.head ^ std::rotl(w.tail, 29) ^ (length * 0x9E3779B97F4A7C15ull);
        return static_cast<std::size_t>((x * seed_) >> shift_);
    }

    std::string_view name_;
    const RecordClass* superclass_;
    Factory factory_;
    std::vector<FieldDescriptor> fields_;
    std::vector<Slot> slots_;
    std::uint64_t seed_ = 0;
    unsigned shift_ = 0;
};

// Base of the records that answers are mapped into. Records are plain data: each owns its fields,
// and the mapper reads and writes them through the class's field descriptors.
class Record : public Object {
public:
    virtual const RecordClass& recordClass() const = 0;

    // The equality that ordered lists of records (and of their stored dictionary forms) are
    // searched with. By default a record equals only itself.
    virtual bool isEqual(const Value& other) const;
    template <class T>
    requires std::derived_from<T, Record>
    bool isEqual(const std::shared_ptr<T>& other) const { return isEqual(Value(other)); }
};

// The records of class T (or derived) held in a list; other elements are skipped.
template <class T>
std::vector<std::shared_ptr<T>> recordsOf(const ListField& list) {
    std::vector<std::shared_ptr<T>> out;
    if (!list) return out;
    out.reserve(list->size());
    for (const Value& v : *list) {
        if (auto record = v.as<T>()) out.push_back(std::move(record));
    }
    return out;
}

namespace detail {

template <class M>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*> {
    using Class = C;
    using Type = T;
};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};

template <auto Member>
void* locate(Record& record) {
    using Class = typename MemberPointer<decltype(Member)>::Class;
    return &(static_cast<Class&>(record).*Member);
}

template <class T>
constexpr FieldKind scalarKind() {
    if constexpr (std::is_same_v<T, std::int64_t>) {
        return FieldKind::Int64;
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return FieldKind::UInt64;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return FieldKind::Int32;
    } else if constexpr (std::is_same_v<T, bool>) {
        return FieldKind::Flag;
    } else if constexpr (std::is_same_v<T, TextField>) {
        return FieldKind::Text;
    } else {
        static_assert(std::is_same_v<T, ListField>, "unsupported record field type");
        return FieldKind::List;
    }
}

}  // namespace detail

// Descriptor of an integer, flag, text, plain list or nested record member.
template <auto Member>
FieldDescriptor field(std::string_view name) {
    using Traits = detail::MemberPointer<decltype(Member)>;
    using Class = typename Traits::Class;
    using Type = typename Traits::Type;
    static_assert(std::is_base_of_v<Record, Class>);
    FieldDescriptor f;
    f.name = name;
    f.locate = &detail::locate<Member>;
    if constexpr (detail::IsSharedPtr<Type>::value) {
        using Element = typename detail::IsSharedPtr<Type>::Element;
        static_assert(std::is_base_of_v<Record, Element>);
        f.kind = FieldKind::Nested;
        f.elementClass = &Element::classInfo;
        f.setRecord = [](Record& r, RecordPtr value) {
            static_cast<Class&>(r).*Member = std::static_pointer_cast<Element>(std::move(value));
        };
        f.getRecord = [](const Record& r) -> RecordPtr {
            return static_cast<const Class&>(r).*Member;
        };
    } else {
        f.kind = detail::scalarKind<Type>();
    }
    return f;
}

// Descriptor of a list whose JSON objects become records of class Element.
template <auto Member, class Element>
FieldDescriptor field(std::string_view name) {
    static_assert(
        std::is_same_v<typename detail::MemberPointer<decltype(Member)>::Type, ListField>);
    FieldDescriptor f;
    f.name = name;
    f.kind = FieldKind::RecordList;
    f.locate = &detail::locate<Member>;
    f.elementClass = &Element::classInfo;
    return f;
}

// Descriptor of a list that the record converts through its own setter.
template <auto Member, class Element, auto Setter>
FieldDescriptor field(std::string_view name) {
    using Class = typename detail::MemberPointer<decltype(Member)>::Class;
    FieldDescriptor f = field<Member, Element>(name);
    f.kind = FieldKind::CustomList;
    f.setList = [](Record& r, ListField list) {
        (static_cast<Class&>(r).*Setter)(std::move(list));
    };
    return f;
}

template <class T>
using FieldGetResult = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

}  // namespace core

// clang-format off

// Declares a record field: the member name_ with its initial value, the getter name() and the
// setter setName(). Leaves the class in the private section.
#define VAROK_RECORD_FIELD(Type, name, Name)                                  \
public:                                                                       \
    ::core::FieldGetResult<Type> name() const { return name##_; }            \
    void set##Name(Type value) { name##_ = std::move(value); }                \
                                                                              \
private:                                                                      \
    Type name##_{};

// Declares a list field whose setter the record defines itself, to convert and merge what it is
// given. Leaves the class in the private section.
#define VAROK_RECORD_CUSTOM_LIST(name, Name)                                  \
public:                                                                       \
    const ::core::ListField& name() const { return name##_; }                \
    void set##Name(::core::ListField list);                                   \
                                                                              \
private:                                                                      \
    ::core::ListField name##_;

// The class metadata that every record class declares.
#define VAROK_RECORD_CLASS()                                                  \
public:                                                                       \
    static const ::core::RecordClass& classInfo();                            \
    const ::core::RecordClass& recordClass() const override { return classInfo(); }

// clang-format on
