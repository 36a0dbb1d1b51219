/*
 * Builds each record class's field table, with inherited fields first and then its own. It also
 * builds a perfect hash from field name to field index, found by trying multipliers until every
 * key lands in a slot of its own.
 */
#include "platform/core/Record.hpp"

#include <bit>
#include <cstdlib>

namespace core {

RecordClass::RecordClass(std::string_view name, const RecordClass* superclass, Factory factory,
                         std::initializer_list<FieldDescriptor> fields)
    : name_(name), superclass_(superclass), factory_(factory) {
    if (superclass_) fields_ = superclass_->fields_;
    fields_.insert(fields_.end(), fields.begin(), fields.end());
    // Too many fields, or one key twice, is a programming error that no input can cause.
    if (fields_.size() > kMaxFields) std::abort();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (fields_[i].name == fields_[j].name) std::abort();
        }
    }

    // Try multipliers until every key has a slot of its own; grow the table when that takes long.
    unsigned bits = std::bit_width(fields_.size() * 4);
    for (std::uint64_t attempt = 0;; ++attempt) {
        if (attempt > 0 && attempt % 4096 == 0) ++bits;
        // The seed depends only on the attempt number, so the same fields always give the same
        // table. The or with 1 keeps the multiplier odd.
        seed_ = (0xD6E8FEB86659FD93ull + attempt * 0x9E3779B97F4A7C16ull) | 1;
        shift_ = 64 - bits;
        slots_.assign(std::size_t{1} << bits, Slot{});
        bool collided = false;
        for (std::size_t i = 0; i < fields_.size() && !collided; ++i) {
            std::string_view key = fields_[i].name;
            KeyWords w = wordsOf(key);
            Slot& slot = slots_[slotOf(w, key.size())];
            // A slot with a non-negative index is taken, so a second key landing there ends this
            // attempt.
            if (slot.index >= 0) {
                collided = true;
            } else {
                slot = Slot{w.head, w.tail, static_cast<std::uint32_t>(key.size()),
                            static_cast<std::int32_t>(i)};
            }
        }
        if (!collided) break;
    }
}

bool RecordClass::isKindOf(const RecordClass& other) const {
    // Walks the superclass chain starting with this class itself, so a class is a kind of itself.
    for (const RecordClass* c = this; c; c = c->superclass_) {
        if (c == &other) return true;
    }
    return false;
}

// Equality is identity: true only when other holds a pointer to this very record.
bool Record::isEqual(const Value& other) const {
    const ObjectPtr* object = other.asObject();
    return object && object->get() == this;
}

}  // namespace core
