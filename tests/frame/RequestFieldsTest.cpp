#include "app/newsserver/RequestFields.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace request_fields_test {

// A query parameter the client got wrong reads as the caller's fallback, never as an exception.
TEST(RequestFieldsTest, AParameterThatIsNoWholeNumberIsTheFallback) {
    const std::map<std::string, std::string> params = {
        {"id", "123"},
        {"negative", "-7"},
        {"text", "abc"},
        {"empty", ""},
        {"huge", "99999999999999999999999"},
    };
    struct Case {
        const char* name;
        long long expected;
    };
    const Case cases[] = {
        {"id", 123}, {"negative", -7}, {"text", 20}, {"empty", 20}, {"huge", 20}, {"absent", 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestFields::param(params, c.name, 20), c.expected) << c.name;
    }
    EXPECT_EQ(RequestFields::param(params, "absent"), 0);
}

TEST(RequestFieldsTest, ReadsAFormsTextFieldsAndTheirLengths) {
    const core::Dictionary data{{"title", "news"}, {"count", 3}, {"none", core::Value()}};
    EXPECT_EQ(RequestFields::textOf(data, "title"), "news");
    EXPECT_EQ(RequestFields::textOf(data, "count"), "");
    EXPECT_EQ(RequestFields::textOf(data, "none"), "");
    EXPECT_EQ(RequestFields::textOf(data, "absent"), "");

    EXPECT_TRUE(RequestFields::blank(""));
    EXPECT_TRUE(RequestFields::blank(" \t\r\n"));
    EXPECT_FALSE(RequestFields::blank(" x "));

    // UTF-16 units: one for each character of the basic plane, two beyond it.
    EXPECT_EQ(RequestFields::lengthOf("abc"), 3u);
    EXPECT_EQ(RequestFields::lengthOf("خەۋەر"), 5u);
    EXPECT_EQ(RequestFields::lengthOf("新闻"), 2u);
    EXPECT_EQ(RequestFields::lengthOf("😀a"), 3u);
}

}  // namespace request_fields_test
