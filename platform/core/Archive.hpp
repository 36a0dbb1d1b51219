#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/core/Object.hpp"
#include "platform/core/Value.hpp"

namespace core {

// An object that can be written into an archive: it names its class and gives its state as a
// dictionary of plain values.
class Archivable : public Object {
public:
    virtual std::string archiveClassName() const = 0;
    virtual Dictionary archiveState() const = 0;
};

// Our own keyed-archive format, in place of the platform's keyed archiver. It stores a tree of
// values, with archivable objects among them, and reads back exactly what was written: types
// (integer versus real versus bool), texts byte for byte, reals bit for bit, key order, data,
// nesting. Objects that are not archivable are written as null.
//
// Layout: "VRKA", a format version byte, the payload's length (8 bytes) and its CRC-32 (4 bytes),
// all little-endian, then the payload: one value, each value a tag byte and its body. Lengths and
// counts are varints; integers are zig-zag varints; reals are their 8 bytes of IEEE bits.
class Archive {
public:
    // Containers (arrays, dictionaries, objects) nest at most this deep. Deeper ones are written
    // as null, so that everything encode() writes also decodes.
    static constexpr int kMaxDepth = 512;

    // Turns an archived object's state back into an object; nullptr refuses the state.
    using Decoder = std::function<ObjectPtr(const Dictionary& state)>;
    // The classes a reader accepts, by archived class name. An archive naming any other class
    // does not decode: class names come from the file, so they never choose code by themselves.
    using Classes = std::map<std::string, Decoder, std::less<>>;

    static Bytes encode(const Value& root);
    // nullopt for anything that is not a whole, intact archive of accepted classes.
    static std::optional<Value> decode(const Bytes& bytes, const Classes& classes = {});
};

}  // namespace core
