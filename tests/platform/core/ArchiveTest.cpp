/*
 * Tests Archive's binary form: each edge value must decode bit for bit and encode again to the
 * same bytes. Objects come back only through the class factories a reader passes in. Nesting past
 * Archive::kMaxDepth is cut on write and refused on read, and damaged, shortened or malformed
 * archives decode to nullopt. identical, nested and arrayDepth check results, and recordClasses
 * supplies the Record factory. wrap builds valid archives around hand-made payloads, so payload
 * rules can be tested past the checksum. declaredHugePayload and limitAddressSpace check that
 * declared counts cannot force allocations larger than the archive.
 */
#include "platform/core/Archive.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "platform/core/BinaryFormat.hpp"
#include "tests/support/TestSupport.hpp"

namespace core {
namespace archive_test {

// Equality that == on values does not give: reals bit for bit (NaN, -0.0), types exactly, and
// objects by their archived state.
bool identical(const Value& a, const Value& b);

// An Archivable whose state is its name plus one arbitrary extra value, so one Record can hold
// containers and other Records; recordClasses rebuilds it from that state.
class Record : public Archivable {
public:
    Record(std::string name, Value extra) : name_(std::move(name)), extra_(std::move(extra)) {}
    std::string archiveClassName() const override { return "Record"; }
    // These keys must match the ones recordClasses looks up; renaming either side makes every
    // decode through that factory fail.
    Dictionary archiveState() const override { return {{"name", name_}, {"extra", extra_}}; }

    const std::string& name() const { return name_; }
    const Value& extra() const { return extra_; }

private:
    std::string name_;
    Value extra_;
};

// Archives itself inside its own state, which only the depth limit stops.
class Loop : public Archivable {
public:
    std::string archiveClassName() const override { return "Loop"; }
    // shared_from_this needs the Loop to be owned by a shared_ptr, which the test's make_shared
    // gives; the cast drops const because the state stores a pointer to non-const Object.
    Dictionary archiveState() const override {
        return {{"self", std::const_pointer_cast<Object>(shared_from_this())}};
    }
};

// An Object that is not Archivable: the encoder writes it as null, and the Loop and Other
// factories return it.
class Plain : public Object {};

// Entries are compared position by position, so the same pairs in another order are not identical;
// the round-trip test relies on this to see that insertion order survives.
bool identicalDictionaries(const Dictionary& a, const Dictionary& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.entries()[i].key != b.entries()[i].key) return false;
        if (!identical(a.entries()[i].value, b.entries()[i].value)) return false;
    }
    return true;
}

bool identical(const Value& a, const Value& b) {
    // Types are compared first, so Value(1), Value(1.0) and Value(true) are never identical to one
    // another.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Real:
            // Compares raw bits because under == NaN differs from itself and 0.0 equals -0.0; only
            // the 64 bits show whether a NaN payload or the sign of zero survived.
            return std::bit_cast<std::uint64_t>(*a.asReal()) ==
                   std::bit_cast<std::uint64_t>(*b.asReal());
        case Value::Type::Array: {
            const ValueArray& x = *a.asArray();
            const ValueArray& y = *b.asArray();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!identical(x[i], y[i])) return false;
            }
            return true;
        }
        case Value::Type::Dictionary:
            return identicalDictionaries(*a.asDictionary(), *b.asDictionary());
        // A decoded object is a fresh instance, so objects compare by class name and archived
        // state, not by pointer; either side not being Archivable makes them unequal.
        case Value::Type::Object: {
            auto x = a.as<Archivable>();
            auto y = b.as<Archivable>();
            return x && y && x->archiveClassName() == y->archiveClassName() &&
                   identicalDictionaries(x->archiveState(), y->archiveState());
        }
        default:
            // The remaining kinds, such as null, booleans, integers, text and data, compare with
            // ==.
            return a == b;
    }
}

// Wraps innermost in depth one-element arrays; nested(2, x) gives [[x]].
Value nested(int depth, Value innermost) {
    for (int i = 0; i < depth; ++i) innermost = Value(ValueArray{std::move(innermost)});
    return innermost;
}

// Counts the arrays met by following first elements down. An empty array stops the walk and is not
// counted, so [[1]] and [[[]]] both give 2.
int arrayDepth(const Value& v) {
    int depth = 0;
    for (const Value* at = &v; at->isArray() && !at->asArray()->empty();
         at = &at->asArray()->front()) {
        ++depth;
    }
    return depth;
}

// The factory table decode uses to rebuild Records. It returns nullptr when the state lacks a text
// name or lacks extra, and decode then refuses the whole archive.
Archive::Classes recordClasses() {
    return {{"Record", [](const Dictionary& state) -> ObjectPtr {
                 const Value* name = state.find("name");
                 const Value* extra = state.find("extra");
                 // extra may be any value, even null, but it must be present.
                 if (!name || !name->isText() || !extra) return nullptr;
                 return std::make_shared<Record>(*name->asText(), *extra);
             }}};
}

// An archive around a hand-made payload, with a correct header and checksum.
Bytes wrap(const Bytes& payload, std::uint8_t version = 1) {
    // Header as built here: four magic bytes, the version byte, the payload length in 64 fixed
    // bits, then the payload's CRC-32, then the payload itself.
    Bytes out = {'V', 'R', 'K', 'A', version};
    BinaryFormat::appendFixed64(out, payload.size());
    BinaryFormat::appendFixed32(out, BinaryFormat::crc32(payload.data(), payload.size()));
    BinaryFormat::appendBytes(out, payload);
    return out;
}

// Values at the edges of each kind. These include integers either side of 64 and -64, the int64
// extremes, both zeros, infinities and two NaNs. Text that is empty, non-Latin, not UTF-8 or
// holding a NUL is covered, as are a 300-byte string, every byte value, empty containers, and
// containers mixing look-alike values.
std::vector<Value> edgeValues() {
    using Limits = std::numeric_limits<double>;
    // Every byte value from 0 to 255 in order, used once as text and once as data.
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
    Bytes allData(allBytes.begin(), allBytes.end());
    return {
        Value(),
        Value(false),
        Value(true),
        Value(0),
        Value(-1),
        Value(63),
        Value(64),
        Value(-64),
        Value(-65),
        Value(std::numeric_limits<std::int64_t>::max()),
        Value(std::numeric_limits<std::int64_t>::min()),
        Value(0.0),
        Value(-0.0),
        Value(1.0),
        Value(0.1),
        Value(Limits::denorm_min()),
        Value(Limits::infinity()),
        Value(-Limits::infinity()),
        Value(Limits::quiet_NaN()),
        Value(std::bit_cast<double>(std::uint64_t{0xFFF4000000000001})),  // NaN with a payload
        Value(""),
        Value("ئۇيغۇرچە 中文"),
        Value(std::string("\xFF\xFE\0\xC3(", 5)),  // not UTF-8, with a NUL inside
        Value(allBytes),
        Value(std::string(300, 'x')),
        Value(Bytes{}),
        Value(allData),
        Value(ValueArray{}),
        Value(Dictionary{}),
        Value(ValueArray{1, 1.0, true, "1", Bytes{1}, nullptr}),
        Value(Dictionary{{"z", 1}, {"a", 2}, {"", 3}, {std::string("k\0y", 3), 4}, {"m", 5}}),
    };
}

TEST(ArchiveTest, RoundTripsEveryValueExactly) {
    std::vector<Value> values = edgeValues();
    Dictionary all;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Only the first 40 characters of the description go into the trace, which keeps messages
        // for the long strings short.
        SCOPED_TRACE("value " + std::to_string(i) + ": " + values[i].description().substr(0, 40));
        Bytes bytes = Archive::encode(values[i]);
        std::optional<Value> decoded = Archive::decode(bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(identical(values[i], *decoded));
        // One form per value: decoding and encoding again gives the same bytes.
        EXPECT_EQ(Archive::encode(*decoded), bytes);
        // Keys count down (key31 first, key1 last, for these 31 values), so insertion order
        // differs from sorted order and identicalDictionaries catches any reordering.
        all.set("key" + std::to_string(values.size() - i), values[i]);
    }
    // The same values inside containers, with keys in an order sorting would change.
    Value tree(ValueArray{Value(all), Value(values)});
    std::optional<Value> decoded = Archive::decode(Archive::encode(tree));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(identical(tree, *decoded));
}

TEST(ArchiveTest, KeepsNumbersAndBooleansApart) {
    std::vector<Value> look = {Value(1), Value(1.0), Value(true), Value("1")};
    for (std::size_t i = 0; i < look.size(); ++i) {
        for (std::size_t j = i + 1; j < look.size(); ++j) {
            // Each pair of the four look-alikes must differ in bytes, or decoding could not give
            // back which type was written.
            EXPECT_NE(Archive::encode(look[i]), Archive::encode(look[j])) << i << " " << j;
        }
    }
}

TEST(ArchiveTest, CutsOffWhatIsNestedTooDeepSoThatItStillDecodes) {
    // A tree exactly kMaxDepth arrays deep must round-trip whole.
    Value deepest = nested(Archive::kMaxDepth, Value("deepest"));
    std::optional<Value> decoded = Archive::decode(Archive::encode(deepest));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(identical(deepest, *decoded));

    // A 600-deep tree must still encode to bytes that decode, with the chain of first elements
    // holding exactly kMaxDepth arrays afterwards.
    decoded = Archive::decode(Archive::encode(nested(600, Value(1))));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(arrayDepth(*decoded), Archive::kMaxDepth);
}

TEST(ArchiveTest, ObjectsOfAcceptedClassesComeBack) {
    auto inner = std::make_shared<Record>("inner", Value(Dictionary{{"n", 7}}));
    auto outer = std::make_shared<Record>("outer", Value(ValueArray{inner, 2.5}));
    // Plain cannot archive itself, so its entry becomes null.
    Value tree(Dictionary{{"record", outer}, {"plain", std::make_shared<Plain>()}});

    std::optional<Value> decoded = Archive::decode(Archive::encode(tree), recordClasses());
    ASSERT_TRUE(decoded.has_value());
    auto record = (*decoded)["record"].as<Record>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name(), "outer");
    // The inner Record came back from inside the outer one's extra array, so factories are applied
    // at every level, not only at the root.
    auto back = record->extra().asArray()->front().as<Record>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), "inner");
    EXPECT_EQ(back->extra()["n"], Value(7));
    // An object that cannot archive itself is written as null, not left out.
    ASSERT_TRUE(decoded->asDictionary()->contains("plain"));
    EXPECT_TRUE((*decoded)["plain"].isNull());
}

TEST(ArchiveTest, RefusesClassesTheReaderDoesNotAccept) {
    Bytes bytes = Archive::encode(Value(ValueArray{1, std::make_shared<Record>("r", Value())}));
    // With no factory table, decode refuses the whole archive rather than dropping the object.
    EXPECT_FALSE(Archive::decode(bytes).has_value());
    Archive::Classes others = {
        {"Other", [](const Dictionary&) -> ObjectPtr { return std::make_shared<Plain>(); }}};
    EXPECT_FALSE(Archive::decode(bytes, others).has_value());
    // A factory that matches by name but returns null also fails the decode; only recordClasses
    // accepts these bytes.
    Archive::Classes refusing = {{"Record", [](const Dictionary&) { return ObjectPtr(); }}};
    EXPECT_FALSE(Archive::decode(bytes, refusing).has_value());
    EXPECT_TRUE(Archive::decode(bytes, recordClasses()).has_value());
}

TEST(ArchiveTest, AnObjectInsideItselfEndsAtTheDepthLimit) {
    auto loop = std::make_shared<Loop>();
    // Encoding ends at the depth limit, so this finishes even though the state never ends.
    Bytes bytes = Archive::encode(Value(loop));
    int decoded = 0;
    Archive::Classes classes = {{"Loop", [&](const Dictionary&) -> ObjectPtr {
                                     ++decoded;
                                     return std::make_shared<Plain>();
                                 }}};
    EXPECT_TRUE(Archive::decode(bytes, classes).has_value());
    // The factory ran once per written Loop, so exactly kMaxDepth Loops were written and rebuilt.
    EXPECT_EQ(decoded, Archive::kMaxDepth);
}

TEST(ArchiveTest, RejectsEveryDamagedOrShortenedCopy) {
    Bytes good = Archive::encode(
        Value(Dictionary{{"a", 1}, {"b", "xy"}, {"c", ValueArray{true, 2.5, Bytes{9}}}}));
    ASSERT_TRUE(Archive::decode(good).has_value());
    // At every position, header and checksum included, flipping the low bit, the high bit or the
    // whole byte must make decoding fail.
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            Bytes bad = good;
            bad[i] ^= mask;
            EXPECT_FALSE(Archive::decode(bad).has_value()) << "byte " << i << " mask " << +mask;
        }
    }
    // Every proper prefix, down to empty, must fail, and so must one trailing byte, so the length
    // must match exactly.
    for (std::size_t size = 0; size < good.size(); ++size) {
        Bytes bad(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(Archive::decode(bad).has_value()) << "cut at " << size;
    }
    Bytes longer = good;
    longer.push_back(0);
    EXPECT_FALSE(Archive::decode(longer).has_value());
}

TEST(ArchiveTest, RejectsMalformedPayloadsWithAValidChecksum) {
    ASSERT_TRUE(Archive::decode(wrap({0})).has_value());  // the helper itself is right
    Bytes tooDeep;
    // Each {7, 1} pair opens an array declared to hold one value, so kMaxDepth + 1 pairs go one
    // level too deep; the closing 0 is a complete one-byte value, as wrap({0}) shows.
    for (int i = 0; i < Archive::kMaxDepth + 1; ++i) tooDeep.insert(tooDeep.end(), {7, 1});
    tooDeep.push_back(0);
    Bytes farTooDeep;
    // 200000 levels, so the depth limit must stop reading long before the end of the payload.
    for (int i = 0; i < 200000; ++i) farTooDeep.insert(farTooDeep.end(), {7, 1});
    farTooDeep.push_back(0);
    const std::uint8_t ff = 0xFF;

    struct Case {
        const char* name;
        Bytes payload;
    } cases[] = {
        {"empty payload", {}},
        {"unknown tag", {10}},
        {"highest tag", {ff}},
        {"bytes after the root", {0, 0}},
        {"short real", {4, 1, 2, 3}},
        {"integer without digits", {3}},
        {"text longer than the buffer", {5, 5, 'a'}},
        {"data of 2^64 - 1 bytes", {6, ff, ff, ff, ff, ff, ff, ff, ff, ff, 1}},
        {"varint of eleven bytes", {3, ff, ff, ff, ff, ff, ff, ff, ff, ff, ff, 1}},
        {"varint beyond 64 bits", {3, ff, ff, ff, ff, ff, ff, ff, ff, ff, 2}},
        {"varint padded with zeros", {3, 0x80, 0}},
        {"array of 2^35 values", {7, ff, ff, ff, ff, 0x7F}},
        {"array of more values than bytes", {7, 3, 0, 0}},
        {"dictionary of more entries than bytes", {8, 3, 0, 0, 0, 0}},
        {"dictionary key beyond the buffer", {8, 1, 9, 'k', 0}},
        {"repeated key", {8, 2, 1, 'a', 0, 1, 'a', 1}},
        {"object of an unknown class", {9, 1, 'X', 0}},
        {"object without a state", {9, 6, 'R', 'e', 'c', 'o', 'r', 'd'}},
        {"nesting one deeper than allowed", tooDeep},
        {"nesting far deeper than allowed", farTooDeep},
    };
    for (const Case& c : cases) {
        // recordClasses is passed so the object cases fail on their own bytes and not merely for
        // want of a factory.
        EXPECT_FALSE(Archive::decode(wrap(c.payload), recordClasses()).has_value()) << c.name;
    }
    // A payload that decodes under version 1 must be refused under version 2.
    EXPECT_FALSE(Archive::decode(wrap({0}, 2)).has_value()) << "unknown version";
}

// Arrays nested as deep as allowed, each declaring as many values as there are bytes left after
// its own header, around a run of nulls that fills the payload to size. Only the innermost array
// gets its values; the outer ones end short.
Bytes declaredHugePayload(std::size_t size) {
    // One level fewer than kMaxDepth, so the depth limit is not what rejects this payload.
    constexpr int kLevels = Archive::kMaxDepth - 1;
    constexpr std::size_t kHeader = 4;  // a tag and a varint of three bytes (up to 2^21)
    Bytes payload;
    for (int level = 0; level < kLevels; ++level) {
        payload.push_back(7);
        // Counts the bytes left after this array's header: size, minus what is written so far,
        // minus the three varint bytes still to come. For size 2^20 at level 0 that is 1048576 - 1
        // - 3 = 1048572.
        std::size_t left = size - payload.size() - 3;
        BinaryFormat::appendVarint(payload, left);
        // Each varint must take exactly three bytes, which holds while counts stay between 2^14
        // and 2^21; otherwise the subtraction of 3 above would be wrong.
        EXPECT_EQ(payload.size(), (level + 1) * kHeader);
    }
    // Zero bytes fill the rest. The innermost array declares exactly as many values as there are
    // zeros, while each outer array declares more values than follow it and so ends short.
    payload.resize(size, 0);
    return payload;
}

// Limits the process's address space to what it has mapped now plus extra bytes.
void limitAddressSpace(std::size_t extra) {
    // The first field of statm is the total program size in pages, which the page size turns into
    // bytes.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    std::size_t mapped = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    rlimit limit{mapped + extra, mapped + extra};
    // Exits with 3 so that a limit that could not be set fails the test, which expects 0, instead
    // of letting it pass unchecked.
    if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
}

TEST(ArchiveTest, DeclaredCountsReserveNoMoreThanTheArchiveHolds) {
    // A megabyte that declares a million values at each of 511 levels: reserving them all
    // would take some 20 GB, while what the archive really holds needs tens of megabytes.
    const Bytes archive = wrap(declaredHugePayload(std::size_t{1} << 20));
    // Without any limit, decoding must still refuse the payload, because the outer arrays end
    // short.
    EXPECT_FALSE(Archive::decode(archive).has_value());

    if (testsupport::kSanitizedBuild) {
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
    }
    // Out of memory, the reader would end the process before its caller could set the file
    // aside; in a child under a limit of a gigabyte more than it has, it must answer nullopt.
    EXPECT_EXIT(
        {
            limitAddressSpace(std::size_t{1} << 30);
            std::_Exit(Archive::decode(archive).has_value() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace archive_test
}  // namespace core
