// The one reading of a push's article id, shared by the delegate that stores a push and the
// screens that open it.
#include <gtest/gtest.h>

#include "frame/PushHandOver.hpp"
#include "platform/core/Settings.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace push_hand_over_test {

using Ids = std::optional<std::pair<std::int64_t, std::int64_t>>;

// Only a string of two unsigned decimal parts that each fit an int64 reads as ids:
// 9223372036854775807 is taken, one more is refused, and numbers, null values and padded strings
// all give nullopt.
TEST(PushHandOverTest, AnIdIsTwoDecimalNumbersJoinedByADash) {
    testsupport::TestEnvironment env;
    struct Case {
        core::Value id;
        Ids ids;
    } cases[] = {
        {"58238-3", Ids({58238, 3})},
        {"0-0", Ids({0, 0})},
        {"9223372036854775807-1", Ids({9223372036854775807, 1})},
        // A second dash would read as a negative category.
        {"77--5", std::nullopt},
        {"-5-3", std::nullopt},
        {"+5-3", std::nullopt},
        {"77-5-3", std::nullopt},
        {"9223372036854775808-1", std::nullopt},
        {" 77-5", std::nullopt},
        {"77-5 ", std::nullopt},
        {"77", std::nullopt},
        {"77-", std::nullopt},
        {"", std::nullopt},
        {"null", std::nullopt},
        {core::Value(775), std::nullopt},
        {core::Value(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.description());
        EXPECT_EQ(PushHandOver::articleId(&c.id), c.ids);
    }
    // A missing value, given as a null pointer, reads as no id, just as an empty Value does.
    EXPECT_EQ(PushHandOver::articleId(nullptr), std::nullopt);
}

TEST(PushHandOverTest, TakingTheHandOverRemovesItAndSkipsWhatCameWhileActive) {
    testsupport::TestEnvironment env;
    struct Case {
        const char* state;  // nullptr: none
        Ids ids;
    } cases[] = {{nullptr, Ids({8, 3})}, {"inactive", Ids({8, 3})}, {"active", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state ? c.state : "(none)");
        core::Dictionary record{{"id", "8-3"}};
        if (c.state) record.set("state", c.state);
        // The record is stored first so that the check after the call can show that takeArticle
        // removed it, whatever its state.
        core::Settings::standard().set("push", record);
        // The same record travels in the call: with state "active" the push is skipped, while with
        // "inactive" or no state its id comes back.
        EXPECT_EQ(
            PushHandOver::takeArticle({"LoadRequestFromAppDel", nullptr, core::Value(record)}),
            c.ids);
        EXPECT_FALSE(core::Settings::standard().contains("push"));
    }
    // With no record in the call, the answer is nullopt.
    EXPECT_EQ(PushHandOver::takeArticle({"LoadRequestFromAppDel", nullptr, std::nullopt}),
              std::nullopt);
}

}  // namespace push_hand_over_test
