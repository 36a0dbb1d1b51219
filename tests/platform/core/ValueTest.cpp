/*
 * Checks the dynamic Value type, its insertion-ordered Dictionary, and the JSON reader and writer
 * built on them. The number table fixes how loosely toInteger and toBool read other kinds. The
 * dictionary tests show set, remove and copying keeping order and lookups in step. The JSON tests
 * show parsing keeping key order, choosing integer or real, and refusing bad input, and writing
 * round-tripping.
 */
#include "platform/core/Value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Json.hpp"

namespace value_test {

// Reals truncate toward zero (2.9 gives 2, -2.9 gives -2) and clamp at the int64 bounds, and NaN
// reads as 0 and false. Strings are trimmed and read with the same truncation and clamping. Text
// that is not wholly a number gives no integer, "true" is a flag but not a number, and null and
// arrays give neither.
TEST(ValueTest, LenientNumberReadingTable) {
    struct Case {
        core::Value value;
        std::optional<std::int64_t> integer;
        std::optional<bool> flag;
    } cases[] = {
        {core::Value(42), 42, true},
        {core::Value(0), 0, false},
        {core::Value(true), 1, true},
        {core::Value(2.9), 2, true},
        {core::Value(-2.9), -2, true},
        {core::Value(1e300), std::numeric_limits<std::int64_t>::max(), true},
        {core::Value(-1e300), std::numeric_limits<std::int64_t>::min(), true},
        {core::Value(std::nan("")), 0, false},
        {core::Value(" 42 "), 42, true},
        {core::Value("-7"), -7, true},
        {core::Value("3.5"), 3, true},
        {core::Value("9223372036854775808"), std::numeric_limits<std::int64_t>::max(), true},
        {core::Value("4x2"), std::nullopt, std::nullopt},
        {core::Value(""), std::nullopt, std::nullopt},
        {core::Value("inf"), std::nullopt, std::nullopt},
        {core::Value("true"), std::nullopt, true},
        {core::Value(), std::nullopt, std::nullopt},
        {core::Value(core::ValueArray{}), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toInteger(), c.integer) << c.value.description();
        EXPECT_EQ(c.value.toBool(), c.flag) << c.value.description();
    }
}

TEST(ValueTest, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
    core::Dictionary d{{"b", 1}, {"a", 2}};
    d.set("c", 3);
    // Setting an existing key replaces its value where it stands, so b stays ahead of c.
    d.set("b", "x");
    EXPECT_TRUE(d.remove("a"));
    EXPECT_FALSE(d.remove("a"));
    std::vector<std::string> keys;
    for (const auto& e : d) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(core::Value(d)["b"], core::Value("x"));
    // Subscripting a missing key, or a value that is not a dictionary, yields null rather than
    // failing.
    EXPECT_TRUE(core::Value(d)["missing"].isNull());
    EXPECT_TRUE(core::Value(5)["anything"].isNull());
}

TEST(ValueTest, HoldsObjectsByReference) {
    struct Thing : core::Object {};
    struct Other : core::Object {};
    auto thing = std::make_shared<Thing>();
    core::Value v(thing);
    EXPECT_EQ(v.as<Thing>(), thing);
    EXPECT_EQ(v.as<Other>(), nullptr);
    EXPECT_TRUE(core::Value(std::shared_ptr<Thing>()).isNull());
    // Objects compare by identity: the same pointer is equal, while another Thing with nothing
    // different is not.
    EXPECT_EQ(v, core::Value(thing));
    EXPECT_NE(v, core::Value(std::make_shared<Thing>()));
}

TEST(JsonTest, ReadsEveryKindAndKeepsKeyOrder) {
    auto v = core::Json::parse(
        R"({"z":null,"b":true,"i":-5,"big":18446744073709551615,"r":1.5,"t":"ئۇيغۇر","a":[1,{"k":"v"}]})");
    ASSERT_TRUE(v);
    std::vector<std::string> keys;
    for (const auto& e : *v->asDictionary()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "b", "i", "big", "r", "t", "a"}));
    EXPECT_TRUE((*v)["z"].isNull());
    EXPECT_EQ((*v)["b"], core::Value(true));
    EXPECT_EQ((*v)["i"], core::Value(-5));
    // This is 2^64 - 1, past the signed 64-bit range, so it is kept as a real instead of
    // overflowing.
    EXPECT_TRUE((*v)["big"].isReal());
    EXPECT_EQ((*v)["r"], core::Value(1.5));
    EXPECT_EQ((*v)["t"], core::Value("ئۇيغۇر"));
    EXPECT_EQ((*v)["a"].asArray()->at(1)["k"], core::Value("v"));
}

TEST(JsonTest, RejectsWhatIsNotJson) {
    std::string deep(100000, '[');
    // Empty input, an unclosed object, a cut-off literal, a trailing comma, a string of bytes that
    // are not UTF-8, and a second value after the first are each refused.
    for (std::string_view bad : {"", "{", "nul", "{\"a\":1,}", "\"\xff\xfe\"", "[1] [2]"}) {
        EXPECT_FALSE(core::Json::parse(bad)) << bad;
    }
    // A hundred thousand open brackets must end in a failure rather than exhaust the stack.
    EXPECT_FALSE(core::Json::parse(deep));
}

TEST(JsonTest, WritesCompactAndPrettyForms) {
    core::Value v(core::Dictionary{
        {"name", "a\"b\n"}, {"list", core::ValueArray{1, 2.5, false, core::Value()}},
        {"empty", core::Dictionary{}}});
    EXPECT_EQ(core::Json::write(v),
              R"({"name":"a\"b\n","list":[1,2.5,false,null],"empty":{}})");
    // The pretty form indents by two spaces, puts " : " between key and value, and leaves an empty
    // dictionary as {}.
    EXPECT_EQ(core::Json::write(v, true),
              "{\n  \"name\" : \"a\\\"b\\n\",\n  \"list\" : [\n    1,\n    2.5,\n    false,\n"
              "    null\n  ],\n  \"empty\" : {}\n}");
    EXPECT_EQ(core::Json::parse(core::Json::write(v, true)), v);
    // NaN has no JSON form and is written as null.
    EXPECT_EQ(core::Json::write(core::Value(std::nan(""))), "null");
}

}  // namespace value_test

namespace value_test {

TEST(ValueTest, LargeDictionariesStayConsistentThroughChanges) {
    core::Dictionary d;
    for (int i = 0; i < 5000; ++i) d.set("key" + std::to_string(i), i);
    d.set("key7", "replaced");
    EXPECT_TRUE(d.remove("key100"));
    // A removed key that is set again goes to the end, not back to its old place.
    d.set("key100", "back at the end");
    core::Dictionary copy = d;
    EXPECT_EQ(copy.size(), 5000u);
    // find gives a pointer to the stored value, or nullptr for a key never set.
    EXPECT_EQ(*copy.find("key4999"), core::Value(4999));
    EXPECT_EQ(*copy.find("key7"), core::Value("replaced"));
    EXPECT_EQ(copy.entries().back().key, "key100");
    EXPECT_EQ(copy.find("key5000"), nullptr);
    EXPECT_EQ(copy, d);

    // A hostile answer with very many keys parses in linear time.
    std::string json = "{";
    for (int i = 0; i < 200000; ++i) json += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    json += "}";
    auto parsed = core::Json::parse(json);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->asDictionary()->size(), 200000u);
}

}  // namespace value_test
