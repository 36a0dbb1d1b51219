/*
 * Encodes a Value tree into a framed byte archive and decodes it back. encodeValue walks the tree
 * recursively, writing a tag byte and then the body, and encodeEntries writes dictionaries and
 * object states as a count followed by key and value pairs. Archive::encode wraps that payload in
 * a header of magic, version, payload length and CRC-32. Archive::decode checks every header field
 * and the checksum before an ArchiveReader parses the payload, and root() refuses a payload with
 * bytes left over. Both directions count depth the same way, so a container that encode turns into
 * null is exactly one that decode would refuse.
 */
#include "platform/core/Archive.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/core/BinaryFormat.hpp"

namespace core {

namespace {

constexpr char kMagic[4] = {'V', 'R', 'K', 'A'};
constexpr std::uint8_t kVersion = 1;
// Magic (4) + version (1) + length (8) + CRC (4) = 17 bytes before the payload.
constexpr std::size_t kHeaderSize = sizeof kMagic + 1 + 8 + 4;

// Stored in files: never renumber.
enum Tag : std::uint8_t {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInteger = 3,
    kReal = 4,
    kText = 5,
    kData = 6,
    kArray = 7,
    kDictionary = 8,
    kObject = 9,
};

// Declared ahead because encodeEntries and encodeValue call each other.
void encodeValue(Bytes& out, const Value& value, int depth);

// Length varint, then the raw bytes: "ab" becomes 0x02 'a' 'b'.
void encodeText(Bytes& out, std::string_view text) {
    BinaryFormat::appendVarint(out, text.size());
    BinaryFormat::appendBytes(out, text);
}

// Writes pairs in the dictionary's iteration order; depth is passed on unchanged because the
// caller has already added one for this container.
void encodeEntries(Bytes& out, const Dictionary& dictionary, int depth) {
    BinaryFormat::appendVarint(out, dictionary.size());
    for (const auto& entry : dictionary) {
        encodeText(out, entry.key);
        encodeValue(out, entry.value, depth);
    }
}

void encodeValue(Bytes& out, const Value& value, int depth) {
    bool container = value.isArray() || value.isDictionary() || value.isObject();
    // Only containers are clipped: in 513 nested arrays, the one at depth 512 becomes a null tag,
    // while a text or integer at that depth is still written in full.
    if (container && depth >= Archive::kMaxDepth) {
        out.push_back(kNull);
        return;
    }
    switch (value.type()) {
        case Value::Type::Null:
            out.push_back(kNull);
            return;
        case Value::Type::Bool:
            out.push_back(*value.asBool() ? kTrue : kFalse);
            return;
        case Value::Type::Integer:
            out.push_back(kInteger);
            // Zig-zag keeps small negatives short: -1 becomes 1 and 1 becomes 2, each a single
            // varint byte.
            BinaryFormat::appendVarint(out, BinaryFormat::zigzag(*value.asInteger()));
            return;
        case Value::Type::Real:
            out.push_back(kReal);
            // The raw bits go out unchanged, so -0.0 and NaN payloads decode exactly as they were.
            BinaryFormat::appendFixed64(out, std::bit_cast<std::uint64_t>(*value.asReal()));
            return;
        case Value::Type::Text:
            out.push_back(kText);
            encodeText(out, *value.asText());
            return;
        case Value::Type::Data:
            out.push_back(kData);
            // Same length-prefixed layout as text, told apart only by the tag; the reader reads
            // both through text().
            BinaryFormat::appendVarint(out, value.asData()->size());
            BinaryFormat::appendBytes(out, *value.asData());
            return;
        case Value::Type::Array:
            out.push_back(kArray);
            BinaryFormat::appendVarint(out, value.asArray()->size());
            for (const Value& v : *value.asArray()) encodeValue(out, v, depth + 1);
            return;
        case Value::Type::Dictionary:
            out.push_back(kDictionary);
            encodeEntries(out, *value.asDictionary(), depth + 1);
            return;
        case Value::Type::Object: {
            // An object that is not Archivable is written as a plain null tag and decodes as null,
            // not as an object.
            auto archivable = value.as<Archivable>();
            if (!archivable) {
                out.push_back(kNull);
                return;
            }
            out.push_back(kObject);
            encodeText(out, archivable->archiveClassName());
            // Depth also stops an object whose state holds the object itself.
            encodeEntries(out, archivable->archiveState(), depth + 1);
            return;
        }
    }
}

// Reads one value tree from the payload and returns nullopt at the first malformed byte, dropping
// anything already built. Objects are rebuilt only through the decoders in classes_.
class ArchiveReader {
public:
    ArchiveReader(BinaryFormat::Reader reader, const Archive::Classes& classes)
        : reader_(reader), classes_(classes), reservable_(reader.remaining()) {}

    // A valid value followed by extra bytes is refused, so each accepted payload stands for
    // exactly one value.
    std::optional<Value> root() {
        std::optional<Value> value = decodeValue(0);
        if (!value || !reader_.atEnd()) return std::nullopt;
        return value;
    }

private:
    // The view points into the payload buffer; callers copy it into a string or Bytes before
    // keeping it.
    std::optional<std::string_view> text() {
        std::optional<std::uint64_t> size = reader_.varint();
        if (!size) return std::nullopt;
        return reader_.bytes(*size);
    }

    std::optional<Dictionary> entries(int depth) {
        std::optional<std::uint64_t> count = reader_.varint();
        // Each entry takes at least two bytes (an empty key's length and a tag), which bounds
        // what a forged count can make us do.
        if (!count || *count > reader_.remaining() / 2) return std::nullopt;
        Dictionary dictionary;
        for (std::uint64_t i = 0; i < *count; ++i) {
            std::optional<std::string_view> key = text();
            if (!key) return std::nullopt;
            std::optional<Value> value = decodeValue(depth);
            if (!value) return std::nullopt;
            std::size_t before = dictionary.size();
            dictionary.set(std::string(*key), std::move(*value));
            // We never write a key twice; a repeated key means the archive is not ours.
            if (dictionary.size() == before) return std::nullopt;
        }
        return dictionary;
    }

    std::optional<Value> decodeValue(int depth) {
        std::optional<std::uint8_t> tag = reader_.byte();
        if (!tag) return std::nullopt;
        bool container = *tag == kArray || *tag == kDictionary || *tag == kObject;
        // Mirrors the clipping in encodeValue: an array tag at depth 512 is refused, while a text
        // tag at that depth is read.
        if (container && depth >= Archive::kMaxDepth) return std::nullopt;
        switch (*tag) {
            case kNull:
                return Value();
            case kFalse:
                return Value(false);
            case kTrue:
                return Value(true);
            case kInteger: {
                std::optional<std::uint64_t> v = reader_.varint();
                if (!v) return std::nullopt;
                // Inverse of the zig-zag in encodeValue: 1 gives -1 and 2 gives 1.
                return Value(BinaryFormat::unzigzag(*v));
            }
            case kReal: {
                std::optional<std::uint64_t> bits = reader_.fixed64();
                if (!bits) return std::nullopt;
                return Value(std::bit_cast<double>(*bits));
            }
            case kText: {
                std::optional<std::string_view> t = text();
                if (!t) return std::nullopt;
                return Value(std::string(*t));
            }
            case kData: {
                std::optional<std::string_view> d = text();
                if (!d) return std::nullopt;
                return Value(Bytes(d->begin(), d->end()));
            }
            case kArray: {
                std::optional<std::uint64_t> count = reader_.varint();
                // Each element needs at least its tag byte, so a count of 10 with 5 bytes left
                // cannot be real and is refused before the loop.
                if (!count || *count > reader_.remaining()) return std::nullopt;
                ValueArray array;
                // The reservation comes from the shared budget, not from the declared count (see
                // reservation()).
                array.reserve(reservation(*count));
                for (std::uint64_t i = 0; i < *count; ++i) {
                    std::optional<Value> v = decodeValue(depth + 1);
                    if (!v) return std::nullopt;
                    array.push_back(std::move(*v));
                }
                return Value(std::move(array));
            }
            case kDictionary: {
                std::optional<Dictionary> d = entries(depth + 1);
                if (!d) return std::nullopt;
                return Value(std::move(*d));
            }
            case kObject: {
                std::optional<std::string_view> name = text();
                if (!name) return std::nullopt;
                auto found = classes_.find(*name);
                // The class is checked before its state is read, so an unlisted or empty-decoder
                // class stops the decode before any state is parsed.
                if (found == classes_.end() || !found->second) return std::nullopt;
                std::optional<Dictionary> state = entries(depth + 1);
                if (!state) return std::nullopt;
                // A decoder that returns nullptr for the state fails the whole archive, not just
                // this value.
                ObjectPtr object = found->second(*state);
                if (!object) return std::nullopt;
                return Value(std::move(object));
            }
            default:
                return std::nullopt;
        }
    }

    // Room for count values, taken from what is left of the reading's budget. A count is only
    // checked against the bytes that remain, and arrays nested inside each other each see almost
    // all of them: reserving every declared count would reserve the payload's size once per level
    // of nesting. Together the reservations never exceed one value per payload byte, which any
    // archive that really holds its values needs anyway; an array beyond the budget grows as its
    // values arrive.
    std::size_t reservation(std::uint64_t count) {
        // Example: with a 100-byte payload the budget starts at 100. An outer array declaring 90
        // gets 90, leaving 10; a nested array declaring 80 then gets 10, and any later array gets
        // 0 and grows as it reads.
        std::size_t granted = static_cast<std::size_t>(std::min<std::uint64_t>(count, reservable_));
        reservable_ -= granted;
        return granted;
    }

    BinaryFormat::Reader reader_;
    const Archive::Classes& classes_;
    // Reservation budget still unspent, measured in values; it starts at the payload length.
    std::size_t reservable_;
};

}  // namespace

// The payload is built first because the header needs both its length and its CRC.
Bytes Archive::encode(const Value& root) {
    Bytes payload;
    encodeValue(payload, root, 0);
    Bytes out(kMagic, kMagic + sizeof kMagic);
    out.reserve(kHeaderSize + payload.size());
    out.push_back(kVersion);
    BinaryFormat::appendFixed64(out, payload.size());
    BinaryFormat::appendFixed32(out, BinaryFormat::crc32(payload.data(), payload.size()));
    BinaryFormat::appendBytes(out, payload);
    return out;
}

// Checks run in order: size, magic, version, exact length, CRC. Only a payload that passes all of
// them is parsed.
std::optional<Value> Archive::decode(const Bytes& bytes, const Classes& classes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    // A reader over the 13 header bytes that follow the magic.
    BinaryFormat::Reader header(bytes.data() + sizeof kMagic, kHeaderSize - sizeof kMagic);
    if (header.byte() != kVersion) return std::nullopt;
    std::optional<std::uint64_t> size = header.fixed64();
    std::optional<std::uint32_t> crc = header.fixed32();
    // The stated length must match the bytes actually present: a 20-byte input has a 3-byte
    // payload, so the header must say 3.
    if (!size || !crc || *size != bytes.size() - kHeaderSize) return std::nullopt;
    const std::uint8_t* payload = bytes.data() + kHeaderSize;
    // The CRC is checked before parsing, so a torn or altered payload never reaches ArchiveReader.
    if (BinaryFormat::crc32(payload, bytes.size() - kHeaderSize) != *crc) return std::nullopt;
    return ArchiveReader(BinaryFormat::Reader(payload, bytes.size() - kHeaderSize), classes).root();
}

}  // namespace core
