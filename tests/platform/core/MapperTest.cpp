/*
 * Tests Mapper, which maps JSON text or dynamic Values onto Record subclasses described by a
 * RecordClass. Scalar fields read leniently and saturate, lists and nested records are kept only
 * when the input has the right shape, and malformed bytes give nullptr. dictionaryOf writes a form
 * that reads back to the same record. Item, SpecialItem and Probe declare fields with the
 * VAROK_RECORD macros and list them, in order, in their classInfo tables. Mapper looks fields up
 * by those keys and makes instances through each table's factory.
 */
#include "platform/core/Mapper.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.hpp"
#include "platform/core/Record.hpp"

namespace mapper_test {

using core::Dictionary;
using core::Mapper;
using core::Value;
using core::ValueArray;

// A record with an integer, a text and a list whose object elements become Items, as its
// field<&Item::more_, Item> entry says; most tests use it as the element class.
class Item : public core::Record {
    VAROK_RECORD_CLASS()
    VAROK_RECORD_FIELD(std::int64_t, id, Id)
    VAROK_RECORD_FIELD(core::TextField, label, Label)
    VAROK_RECORD_FIELD(core::ListField, more, More)
};

// Its class table names Item as superclass, so it has Item's three fields followed by special, and
// counts as an Item.
class SpecialItem : public Item {
    VAROK_RECORD_CLASS()
    VAROK_RECORD_FIELD(bool, special, Special)
};

// One field of every kind. The scalars start away from zero, so that "kept its initial value" and
// "read as zero" can be told apart.
class Probe : public core::Record {
    VAROK_RECORD_CLASS()
public:
    std::int64_t i64() const { return i64_; }
    std::uint64_t u64() const { return u64_; }
    std::int32_t i32() const { return i32_; }
    bool flag() const { return flag_; }
    const core::TextField& text() const { return text_; }
    void setText(core::TextField text) { text_ = std::move(text); }
    const core::ListField& list() const { return list_; }
    const core::ListField& items() const { return items_; }
    void setItems(core::ListField items) { items_ = std::move(items); }
    const std::shared_ptr<Item>& nested() const { return nested_; }
    void setNested(std::shared_ptr<Item> nested) { nested_ = std::move(nested); }

    // Accumulates, like the list setters of the list pages.
    const core::ListField& appended() const { return appended_; }
    // Named as the third argument of the appended field entry, so Mapper calls it instead of
    // assigning. The list is added on through appendRecords, which turns dictionary elements into
    // Items.
    void setAppended(core::ListField list) {
        // The field starts absent, so the first call creates an empty list to append to.
        if (!appended_) appended_.emplace();
        Mapper::appendRecords(*appended_, std::move(list), Item::classInfo());
    }

private:
    std::int64_t i64_ = 7;
    std::uint64_t u64_ = 7;
    std::int32_t i32_ = 7;
    bool flag_ = true;
    core::TextField text_ = "initial";
    core::ListField list_;
    core::ListField items_;
    core::ListField appended_;
    std::shared_ptr<Item> nested_;
};

// Field order here is the order fieldIndex numbers and dictionaryOf writes; the Item argument on
// more_ turns object elements of that list into Items.
const core::RecordClass& Item::classInfo() {
    static const core::RecordClass recordClass(
        "Item", nullptr, []() -> core::RecordPtr { return std::make_shared<Item>(); },
        {core::field<&Item::id_>("id"), core::field<&Item::label_>("label"),
         core::field<&Item::more_, Item>("more")});
    return recordClass;
}

// Passing &Item::classInfo() as superclass puts Item's fields ahead of special, giving the four
// fields the first test checks.
const core::RecordClass& SpecialItem::classInfo() {
    static const core::RecordClass recordClass(
        "SpecialItem", &Item::classInfo(),
        []() -> core::RecordPtr { return std::make_shared<SpecialItem>(); },
        {core::field<&SpecialItem::special_>("special")});
    return recordClass;
}

// Three list fields show three list behaviours: list keeps elements as given, items keeps only
// objects as Items, and appended goes through setAppended, which keeps other elements too.
const core::RecordClass& Probe::classInfo() {
    static const core::RecordClass recordClass(
        "Probe", nullptr, []() -> core::RecordPtr { return std::make_shared<Probe>(); },
        {
            core::field<&Probe::i64_>("i64"),
            core::field<&Probe::u64_>("u64"),
            core::field<&Probe::i32_>("i32"),
            core::field<&Probe::flag_>("flag"),
            core::field<&Probe::text_>("text"),
            core::field<&Probe::list_>("list"),
            core::field<&Probe::items_, Item>("items"),
            core::field<&Probe::appended_, Item, &Probe::setAppended>("appended"),
            core::field<&Probe::nested_>("nested"),
        });
    return recordClass;
}

std::shared_ptr<Item> makeItem(std::int64_t id) {
    auto item = std::make_shared<Item>();
    item->setId(id);
    return item;
}

constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();

TEST(RecordClassTest, FindsEveryFieldByKeyAndNothingElse) {
    const core::RecordClass& probe = Probe::classInfo();
    for (std::size_t i = 0; i < probe.fields().size(); ++i) {
        // Each field's name must lead back to its own position, so no two fields share a key.
        EXPECT_EQ(probe.fieldIndex(probe.fields()[i].name), static_cast<int>(i));
    }
    EXPECT_EQ(probe.fieldIndex("I64"), -1);  // keys are case-sensitive
    EXPECT_EQ(probe.fieldIndex(""), -1);
    EXPECT_EQ(probe.fieldIndex("i64 "), -1);

    // A subclass has its superclass's fields first.
    const core::RecordClass& special = SpecialItem::classInfo();
    // id, label and more from Item, then special.
    ASSERT_EQ(special.fields().size(), 4u);
    EXPECT_EQ(special.fields()[0].name, "id");
    EXPECT_EQ(special.fields()[3].name, "special");
    EXPECT_TRUE(special.isKindOf(Item::classInfo()));
    // isKindOf follows superclasses only, never subclasses.
    EXPECT_FALSE(Item::classInfo().isKindOf(special));
}

// Expected fields after every scalar field is given the same JSON value; 7 and "initial" mean the
// field kept its starting value.
struct ScalarCase {
    const char* json;  // the value given to every scalar field
    std::int64_t i64;
    std::uint64_t u64;
    std::int32_t i32;
    bool flag;
    const char* text;
};

// Both ways in (answer bytes, and a dynamic value as read back from the settings) read alike.
TEST(MapperTest, ScalarFieldsReadLenientlyAndSaturate) {
    // From the rows: null, containers and unreadable strings leave a field as it was, and reals
    // truncate toward zero. Out-of-range numbers clamp to the type's bounds, with negatives giving
    // 0 for u64, and numeric strings read as numbers. The flag is false for zero and for "NO", and
    // text takes only strings.
    const ScalarCase cases[] = {
        {"null", 7, 7, 7, true, "initial"},
        {"42", 42, 42, 42, true, "initial"},
        {"0", 0, 0, 0, false, "initial"},
        {"-1", -1, 0, -1, true, "initial"},
        {"3.9", 3, 3, 3, true, "initial"},
        {"-3.9", -3, 0, -3, true, "initial"},
        {"1e300", kI64Max, kU64Max, kI32Max, true, "initial"},
        {"-1e300", kI64Min, 0, kI32Min, true, "initial"},
        {"9223372036854775808", kI64Max, 9223372036854775808u, kI32Max, true, "initial"},
        {"18446744073709551615", kI64Max, kU64Max, kI32Max, true, "initial"},
        {"18446744073709551616", kI64Max, kU64Max, kI32Max, true, "initial"},
        {"-9223372036854775809", kI64Min, 0, kI32Min, true, "initial"},
        {"123456789012345678901234567890", kI64Max, kU64Max, kI32Max, true, "initial"},
        {"3000000000", 3000000000, 3000000000, kI32Max, true, "initial"},
        {"true", 1, 1, 1, true, "initial"},
        {"false", 0, 0, 0, false, "initial"},
        {"\" 42 \"", 42, 42, 42, true, " 42 "},
        {"\"-5\"", -5, 0, -5, true, "-5"},
        {"\"0\"", 0, 0, 0, false, "0"},
        {"\"2.5e3\"", 2500, 2500, 2500, true, "2.5e3"},
        {"\"18446744073709551615\"", kI64Max, kU64Max, kI32Max, true, "18446744073709551615"},
        {"\"NO\"", 7, 7, 7, false, "NO"},
        {"\"4x2\"", 7, 7, 7, true, "4x2"},
        {"\"\"", 7, 7, 7, true, ""},
        {"\"nan\"", 7, 7, 7, true, "nan"},
        {"[]", 7, 7, 7, true, "initial"},
        {"[1]", 7, 7, 7, true, "initial"},
        {"{}", 7, 7, 7, true, "initial"},
    };
    for (const ScalarCase& c : cases) {
        std::string v = c.json;
        // One object giving v to all five scalar fields; v = 42 gives
        // {"i64":42,"u64":42,"i32":42,"flag":42,"text":42}.
        std::string json = "{\"i64\":" + v + ",\"u64\":" + v + ",\"i32\":" + v + ",\"flag\":" + v +
                           ",\"text\":" + v + "}";
        SCOPED_TRACE(json);
        // The same rules hold for answer bytes and for a parsed value.
        std::optional<Value> parsed = core::Json::parse(json);
        ASSERT_TRUE(parsed);
        std::vector<std::shared_ptr<Probe>> probes;
        probes.push_back(Mapper::recordFromJson<Probe>(json));
        // recordFromValue gets the same data already parsed, and both paths must fill every field
        // alike.
        probes.push_back(Mapper::recordFromValue<Probe>(*parsed));
        for (const auto& probe : probes) {
            ASSERT_TRUE(probe);
            EXPECT_EQ(probe->i64(), c.i64);
            EXPECT_EQ(probe->u64(), c.u64);
            EXPECT_EQ(probe->i32(), c.i32);
            EXPECT_EQ(probe->flag(), c.flag);
            EXPECT_EQ(probe->text(), c.text);
        }
    }
}

TEST(MapperTest, IntegersBeyond64BitsDoNotCostTheAnswer) {
    // Number-like characters inside a string must come through as written. The 20-digit integer in
    // the list becomes the real 1e20, and i64 and u64 values beyond 64 bits clamp to their limits.
    auto probe = Mapper::recordFromJson<Probe>(
        R"({"text": "\"99999999999999999999999 -1e5", "list": [1.5e3, -0.25, 99999999999999999999],
            "i64": -99999999999999999999, "u64": 99999999999999999999E2})");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->text(), "\"99999999999999999999999 -1e5");
    EXPECT_EQ(probe->list(), ValueArray({1500.0, -0.25, 1e20}));
    EXPECT_EQ(probe->i64(), kI64Min);
    EXPECT_EQ(probe->u64(), kU64Max);

    // A leading zero, or letters right after a number, make the JSON invalid, so the whole answer
    // gives nullptr, not just that field.
    EXPECT_FALSE(Mapper::recordFromJson<Probe>(R"({"i64": 0123456789012345678901})"));
    EXPECT_FALSE(Mapper::recordFromJson<Probe>(R"({"i64": 99999999999999999999x})"));
}

TEST(MapperTest, ListsAndNestedRecordsOfTheWrongTypeStayAbsent) {
    const char* values[] = {"null", "5", "\"x\"", "true", "{}"};
    for (const char* v : values) {
        std::string s = v;
        // nested gets [] where the others get {}, because {} is a valid nested record; an empty
        // object is still no list for the list fields.
        std::string json = "{\"list\":" + s + ",\"items\":" + s + ",\"appended\":" + s +
                           ",\"nested\":" + (s == "{}" ? std::string("[]") : s) + "}";
        SCOPED_TRACE(json);
        auto probe = Mapper::recordFromJson<Probe>(json);
        ASSERT_TRUE(probe);
        EXPECT_FALSE(probe->list());
        EXPECT_FALSE(probe->items());
        EXPECT_FALSE(probe->appended());
        EXPECT_FALSE(probe->nested());
    }
}

TEST(MapperTest, ListElementsFollowTheirFieldsRules) {
    auto probe = Mapper::recordFromJson<Probe>(R"({
        "list": [1, "a", {"b": [2, null]}],
        "items": [1, "a", {"id": 2, "label": "two"}, null, [], {"id": "3"}],
        "appended": [5, {"id": 4}, "x"],
        "nested": {"id": 9, "unknown": {"deep": [1, 2]}}
    })");
    ASSERT_TRUE(probe);

    // Kept as it came.
    ValueArray list{1, "a", Dictionary{{"b", ValueArray{2, Value()}}}};
    EXPECT_EQ(probe->list(), list);

    // Only objects become records; everything else is dropped.
    auto items = core::recordsOf<Item>(probe->items());
    // Of six elements only the two objects remain; "3" becomes id 3 under the lenient scalar
    // rules.
    ASSERT_EQ(probe->items()->size(), 2u);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->id(), 2);
    EXPECT_EQ(items[0]->label(), "two");
    EXPECT_EQ(items[1]->id(), 3);

    // The setter keeps what is not an object.
    const ValueArray& appended = *probe->appended();
    ASSERT_EQ(appended.size(), 3u);
    EXPECT_EQ(appended[0], Value(5));
    ASSERT_TRUE(appended[1].as<Item>());
    EXPECT_EQ(appended[1].as<Item>()->id(), 4);
    EXPECT_EQ(appended[2], Value("x"));

    // The unknown key and its nested value are skipped without failing the record.
    ASSERT_TRUE(probe->nested());
    EXPECT_EQ(probe->nested()->id(), 9);
}

TEST(MapperTest, RepeatedKeyCountsOnceWithItsLastValue) {
    auto probe = Mapper::recordFromJson<Probe>(
        R"({"i64": 1, "appended": [{"id": 1}], "i64": 2, "appended": [{"id": 2}], "text": null})");
    ASSERT_TRUE(probe);
    // Only the last of repeated keys counts: i64 is 2, and appended holds one item, so
    // setAppended's accumulation did not see both.
    EXPECT_EQ(probe->i64(), 2);
    auto appended = core::recordsOf<Item>(probe->appended());
    ASSERT_EQ(appended.size(), 1u);
    EXPECT_EQ(appended[0]->id(), 2);
    // A null text leaves the starting text in place rather than clearing it.
    EXPECT_EQ(probe->text(), "initial");
}

TEST(MapperTest, BytesThatAreNotTheExpectedShapeYieldNothing) {
    // Ten thousand levels of brackets exceed the parser's depth limit, so the bytes yield nothing
    // rather than a record with a cut-off list.
    std::string deepArray = "{\"list\":" + std::string(10000, '[') + std::string(10000, ']') + "}";
    std::string deepRecords;
    for (int i = 0; i < 10000; ++i) deepRecords += "{\"nested\":";
    deepRecords += "{}" + std::string(10000, '}');
    // Anything but one complete, valid JSON object gives nullptr. That covers other roots,
    // unclosed or trailing text, a trailing comma, invalid UTF-8 in a value or a key, a NUL after
    // the object, and nesting too deep.
    const std::string notObjects[] = {
        "",
        "   ",
        "null",
        "42",
        "\"text\"",
        "[]",
        "[{}]",
        "{",
        "{\"i64\": 1,}",
        "{} {}",
        "{\"text\": \"\xff\xfe\"}",  // invalid UTF-8
        "{\"text\xc3\": 1}",
        std::string("{\"i64\": 1}\0", 11),
        deepArray,
        deepRecords,
    };
    for (const std::string& bytes : notObjects) {
        SCOPED_TRACE(bytes.substr(0, 40));
        EXPECT_EQ(Mapper::recordFromJson<Probe>(bytes), nullptr);
    }

    // recordsFromJson needs an array root; these give an empty optional, not an empty list.
    const std::string notArrays[] = {"", "{}", "null", "[", "[1,]", "[\"\xc0\"]", deepArray};
    for (const std::string& bytes : notArrays) {
        SCOPED_TRACE(bytes.substr(0, 40));
        EXPECT_FALSE(Mapper::recordsFromJson<Item>(bytes));
    }
}

TEST(MapperTest, NestingWithinTheParsersDepthMaps) {
    // Records nest as deep as the answer does; only the parser's depth limit stops it.
    const int depth = 500;
    std::string json;
    for (int i = 0; i < depth; ++i) json += "{\"id\":" + std::to_string(i) + ",\"more\":[";
    json += "{}";
    for (int i = 0; i < depth; ++i) json += "]}";
    auto item = Mapper::recordFromJson<Item>(json);
    int levels = 0;
    // Walks down through the first element of each more list; the innermost {} has no more, so the
    // loop ends after depth levels.
    while (item && item->more()) {
        EXPECT_EQ(item->id(), levels);
        auto more = core::recordsOf<Item>(item->more());
        ASSERT_EQ(more.size(), 1u);
        item = more[0];
        ++levels;
    }
    EXPECT_EQ(levels, depth);
}

TEST(MapperTest, RecordsFromJsonKeepOnlyObjects) {
    auto list = Mapper::recordsFromJson<Item>(R"([{"id": 1}, 2, "x", null, [], {"id": 3}])");
    ASSERT_TRUE(list);
    auto items = core::recordsOf<Item>(list);
    // 2, "x", null and [] are dropped, leaving the items with ids 1 and 3.
    ASSERT_EQ(list->size(), 2u);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->id(), 3);

    // Whitespace around an empty array still gives a list, an empty one, not nothing.
    auto empty = Mapper::recordsFromJson<Item>(" [ ] ");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(MapperTest, RecordsFromValuesConvertDictionariesAndKeepTheRest) {
    auto existing = makeItem(5);
    auto list = Mapper::recordsFromValues<Item>(
        Value(ValueArray{Dictionary{{"id", "1"}}, 2, Value(existing), "x"}));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 4u);
    ASSERT_TRUE((*list)[0].as<Item>());
    EXPECT_EQ((*list)[0].as<Item>()->id(), 1);
    EXPECT_EQ((*list)[1], Value(2));
    EXPECT_EQ((*list)[2].as<Item>(), existing);
    EXPECT_EQ((*list)[3], Value("x"));

    // A dictionary root is not a list, so recordsFromValues gives nothing for it or for null.
    EXPECT_FALSE(Mapper::recordsFromValues<Item>(Value(Dictionary{{"id", 1}})));
    EXPECT_FALSE(Mapper::recordsFromValues<Item>(Value()));
    // recordFromValue takes only a dictionary: an array, or a record already made, gives nullptr.
    EXPECT_EQ(Mapper::recordFromValue<Item>(Value(ValueArray{})), nullptr);
    EXPECT_EQ(Mapper::recordFromValue<Item>(Value(existing)), nullptr);
}

TEST(MapperTest, AppendRecordsTakesAListOfRecordsAsItIs) {
    ValueArray target{Value(makeItem(1))};
    // The first element decides: later dictionaries stay dictionaries.
    Mapper::appendRecords(target, ValueArray{Value(makeItem(2)), Dictionary{{"id", 3}}},
                          Item::classInfo());
    ASSERT_EQ(target.size(), 3u);
    EXPECT_EQ(target[1].as<Item>()->id(), 2);
    EXPECT_TRUE(target[2].isDictionary());

    // A record of a subclass counts as one of the class.
    auto special = std::make_shared<SpecialItem>();
    Mapper::appendRecords(target, ValueArray{Value(special), Dictionary{}}, Item::classInfo());
    ASSERT_EQ(target.size(), 5u);
    EXPECT_TRUE(target[4].isDictionary());

    // A record of another class does not: the dictionaries after it are converted.
    Mapper::appendRecords(target, ValueArray{Value(std::make_shared<Probe>()), Dictionary{}},
                          Item::classInfo());
    ASSERT_EQ(target.size(), 7u);
    EXPECT_TRUE(target[5].as<Probe>());
    EXPECT_TRUE(target[6].as<Item>());

    // An absent list and an empty one both add nothing.
    Mapper::appendRecords(target, std::nullopt, Item::classInfo());
    Mapper::appendRecords(target, ValueArray{}, Item::classInfo());
    EXPECT_EQ(target.size(), 7u);
}

TEST(MapperTest, DictionaryFormHoldsScalarsAlwaysAndTheRestWhenSet) {
    Probe empty;
    // Even an untouched record has its scalars written, with their starting values; the absent
    // lists and nested record are left out.
    Dictionary expected{{"i64", 7}, {"u64", 7}, {"i32", 7}, {"flag", true}, {"text", "initial"}};
    EXPECT_EQ(Mapper::dictionaryOf(empty), expected);
    // flag must stay a boolean and not become the integer 1.
    EXPECT_TRUE(Mapper::dictionaryOf(empty).find("flag")->isBool());

    Probe unset;
    unset.setText(std::nullopt);
    // Text set to nullopt is absent and so is omitted.
    EXPECT_FALSE(Mapper::dictionaryOf(unset).contains("text"));

    Probe full;
    full.setItems(ValueArray{Value(makeItem(1)), "kept"});
    full.setNested(makeItem(2));
    full.setAppended(ValueArray{Dictionary{{"id", 3}, {"label", "three"}}});
    Dictionary form = Mapper::dictionaryOf(full);
    // Records inside lists and the nested record become dictionaries holding only their set
    // fields, so the Item with id 1 becomes {"id": 1}; non-record elements such as "kept" stay as
    // they are.
    EXPECT_EQ(*form.find("items"), Value(ValueArray{Dictionary{{"id", 1}}, "kept"}));
    EXPECT_EQ(*form.find("nested"), Value(Dictionary{{"id", 2}}));
    EXPECT_EQ(*form.find("appended"), Value(ValueArray{Dictionary{{"id", 3}, {"label", "three"}}}));
    // Field order, whatever the order of setting.
    ASSERT_EQ(form.size(), 8u);
    // Five scalars fill indices 0 to 4 and list is absent, so items lands at 5, appended at 6 and
    // nested at 7.
    EXPECT_EQ(form.entries()[5].key, "items");
    EXPECT_EQ(form.entries()[7].key, "nested");
}

TEST(MapperTest, DictionaryFormReadsBackToTheSameRecord) {
    const char* json = R"({"i64": -9, "u64": 18446744073709551615, "i32": -2147483648,
        "flag": false, "text": "ئۈرۈمچى", "list": [{"url": "u", "text": "t"}, "x"],
        "items": [{"id": 1, "label": "one"}], "appended": [{"id": 2}, 3],
        "nested": {"id": 4, "label": ""}})";
    auto probe = Mapper::recordFromJson<Probe>(json);
    ASSERT_TRUE(probe);
    Dictionary form = Mapper::dictionaryOf(*probe);
    // Unsigned values above the signed range travel as reals.
    EXPECT_TRUE(form.find("u64")->isReal());

    // Reading the form back must give the same u64, the unsigned maximum included, and the same
    // form again.
    auto again = Mapper::recordFromValue<Probe>(Value(form));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->u64(), probe->u64());
    EXPECT_EQ(Mapper::dictionaryOf(*again), form);

    // And through JSON text, as a posted form travels.
    auto posted = Mapper::recordFromJson<Probe>(core::Json::write(Value(form)));
    ASSERT_TRUE(posted);
    EXPECT_EQ(Mapper::dictionaryOf(*posted), form);
}

TEST(MapperTest, RecordsEqualOnlyThemselvesByDefault) {
    auto a = makeItem(1);
    auto b = makeItem(1);
    // isEqual is identity: a second Item with the same id, a dictionary of the same fields, or
    // null is not equal.
    EXPECT_TRUE(a->isEqual(Value(a)));
    EXPECT_TRUE(a->isEqual(a));
    EXPECT_FALSE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(Value(Dictionary{{"id", 1}})));
    EXPECT_FALSE(a->isEqual(Value()));
}

}  // namespace mapper_test
