// Any bytes as an archive. The first byte picks how the rest is read: as a whole file (even), or
// as a payload put inside a valid header and checksum (odd), so that the fuzzer reaches the value
// reader without having to forge a CRC-32. Nothing may crash or reserve more than the bytes can
// hold, and whatever decodes must be the one form of its values: encoding it gives the same bytes
// back, and decoding those gives the same values.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Archive.hpp"
#include "platform/core/BinaryFormat.hpp"

namespace {

using core::Value;

// An archived object that keeps whatever state it was given.
class Kept : public core::Archivable {
public:
    explicit Kept(core::Dictionary state) : state_(std::move(state)) {}
    std::string archiveClassName() const override { return "K"; }
    core::Dictionary archiveState() const override { return state_; }

private:
    core::Dictionary state_;
};

const core::Archive::Classes& classes() {
    static const core::Archive::Classes accepted = {
        {"K",
         [](const core::Dictionary& state) -> core::ObjectPtr {
             return std::make_shared<Kept>(state);
         }},
        // A class whose decoder refuses every state.
        {"N", [](const core::Dictionary&) -> core::ObjectPtr { return nullptr; }},
    };
    return accepted;
}

bool identical(const Value& a, const Value& b);

bool identicalDictionaries(const core::Dictionary& a, const core::Dictionary& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.entries()[i].key != b.entries()[i].key) return false;
        if (!identical(a.entries()[i].value, b.entries()[i].value)) return false;
    }
    return true;
}

// Equality that == on values does not give: reals bit for bit (NaN, -0.0), and objects by their
// archived state.
bool identical(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Real:
            return std::bit_cast<std::uint64_t>(*a.asReal()) ==
                   std::bit_cast<std::uint64_t>(*b.asReal());
        case Value::Type::Array: {
            const core::ValueArray& x = *a.asArray();
            const core::ValueArray& y = *b.asArray();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!identical(x[i], y[i])) return false;
            }
            return true;
        }
        case Value::Type::Dictionary:
            return identicalDictionaries(*a.asDictionary(), *b.asDictionary());
        case Value::Type::Object: {
            auto x = a.as<core::Archivable>();
            auto y = b.as<core::Archivable>();
            return x && y && x->archiveClassName() == y->archiveClassName() &&
                   identicalDictionaries(x->archiveState(), y->archiveState());
        }
        default:
            return a == b;
    }
}

core::Bytes wrapped(const std::uint8_t* payload, std::size_t size) {
    core::Bytes out = {'V', 'R', 'K', 'A', 1};
    core::BinaryFormat::appendFixed64(out, size);
    core::BinaryFormat::appendFixed32(out, core::BinaryFormat::crc32(payload, size));
    out.insert(out.end(), payload, payload + size);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool wrap = data[0] & 1;
    const core::Bytes input =
        wrap ? wrapped(data + 1, size - 1) : core::Bytes(data + 1, data + size);

    std::optional<Value> value = core::Archive::decode(input, classes());
    if (!value) return 0;
    const core::Bytes encoded = core::Archive::encode(*value);
    if (encoded != input) __builtin_trap();
    std::optional<Value> again = core::Archive::decode(encoded, classes());
    if (!again || !identical(*value, *again)) __builtin_trap();
    return 0;
}
