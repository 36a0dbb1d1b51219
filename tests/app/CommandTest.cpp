/*
 * Tests runner::parseLine, which turns one script line into a ParsedLine holding a Command,
 * nothing, or an error message. Good lines are checked field by field for kind, text, points and
 * seconds, with kSwipeSeconds and kWaitForTextSeconds used where a line leaves the time out. A
 * push line keeps its whole JSON object, and blank and comment lines give neither a command nor an
 * error. A bad line must be flagged, hold no command, and name its fault somewhere in the message.
 */
#include "app/runner/Command.hpp"

#include <gtest/gtest.h>

namespace runner {
namespace command_test {

using Kind = Command::Kind;

TEST(CommandTest, GoodLinesReadAsTheirCommands) {
    struct Case {
        const char* line;
        Kind kind;
        std::string text;
        ui::Point from;
        ui::Point to;
        double seconds;
    };
    const Case cases[] = {
        {R"(tap "中文")", Kind::TapText, "中文", {}, {}, 0},
        {R"(  tap "ئۇيغۇرچە"   # the sheet's cancel button)", Kind::TapText, "ئۇيغۇرچە", {}, {}, 0},
        {R"(tap "say \"hi\" \\ now")", Kind::TapText, R"(say "hi" \ now)", {}, {}, 0},
        {"tap 160,240", Kind::TapPoint, "", {160, 240}, {}, 0},
        {"tap -0.5,12.25", Kind::TapPoint, "", {-0.5, 12.25}, {}, 0},
        {"swipe 300,200 20,200", Kind::Swipe, "", {300, 200}, {20, 200}, Command::kSwipeSeconds},
        {"swipe 10,500 10,100 1.5", Kind::Swipe, "", {10, 500}, {10, 100}, 1.5},
        {R"(type "Ada\tL\b\n")", Kind::Type, "Ada\tL\b\n", {}, {}, 0},
        {"wait 2", Kind::Wait, "", {}, {}, 2},
        {"wait 0.25", Kind::Wait, "", {}, {}, 0.25},
        {R"(wait "首页")", Kind::WaitForText, "首页", {}, {}, Command::kWaitForTextSeconds},
        {R"(wait "# not a comment" 30)", Kind::WaitForText, "# not a comment", {}, {}, 30},
        {"dump", Kind::Dump, "", {}, {}, 0},
        {"shot zh-2.home_tab", Kind::Shot, "zh-2.home_tab", {}, {}, 0},
        {"background", Kind::Background, "", {}, {}, 0},
        {"foreground\r", Kind::Foreground, "", {}, {}, 0},
        {"quit", Kind::Quit, "", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ParsedLine parsed = parseLine(c.line);
        ASSERT_FALSE(parsed.isBad()) << parsed.error;
        ASSERT_TRUE(parsed.command);
        EXPECT_EQ(parsed.command->kind, c.kind);
        EXPECT_EQ(parsed.command->text, c.text);
        EXPECT_EQ(parsed.command->from, c.from);
        EXPECT_EQ(parsed.command->to, c.to);
        EXPECT_DOUBLE_EQ(parsed.command->seconds, c.seconds);
    }
}

TEST(CommandTest, APushCarriesItsWholeObjectEvenWithAHashInIt) {
    ParsedLine parsed = parseLine(R"(push {"id": "58210-12", "aps": {"alert": "#1 news"}})");
    ASSERT_TRUE(parsed.command) << parsed.error;
    EXPECT_EQ(parsed.command->kind, Kind::Push);
    // The payload is read back as a value: the # inside the object did not cut the line short.
    core::Value payload(parsed.command->payload);
    EXPECT_EQ(payload["id"].description(), "58210-12");
    EXPECT_EQ(payload["aps"]["alert"].description(), "#1 news");
}

TEST(CommandTest, BlankLinesAndCommentsHoldNothing) {
    // Whitespace alone, including a tab or carriage return, and a line whose first non-space is #
    // give no command and no error.
    for (const char* line : {"", "   ", "\t\r", "# walk of the first start", "   #tap 1,2"}) {
        ParsedLine parsed = parseLine(line);
        EXPECT_FALSE(parsed.isBad()) << line;
        EXPECT_FALSE(parsed.command) << line;
    }
}

TEST(CommandTest, BadLinesSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* error;  // a part of the message
    };
    // Command names are case-sensitive. Point coordinates must be numbers, nan included among the
    // rejects. Seconds must be non-negative and at most 3600, shot names reject a leading dot and
    // slashes, and words after a complete command are reported as unexpected.
    const Case cases[] = {
        {"tapp \"x\"", "unknown command \"tapp\""},
        {"Tap \"x\"", "unknown command \"Tap\""},
        {"tap", "tap needs \"TEXT\" or X,Y"},
        {"tap \"\"", "not empty"},
        {"tap \"open", "no closing quote"},
        {"tap \"a\\qb\"", "unknown escape \\q"},
        {"tap \"a\"b", "a space must follow the closing quote"},
        {"tap 160", "\"160\" is not a point X,Y"},
        {"tap 160,", "is not a point"},
        {"tap x,2", "is not a point"},
        {"tap 1,2,3", "is not a point"},
        {"tap nan,2", "is not a point"},
        {"tap 1,2 3,4", "unexpected \"3,4\""},
        {"swipe 1,2", "two points"},
        {"swipe 1,2 3,4 -1", "not a number of seconds"},
        {"type Ada", "type needs \"TEXT\""},
        {"type \"\"", "not empty"},
        {"wait", "wait needs SECONDS or \"TEXT\""},
        {"wait soon", "\"soon\" is not a number of seconds"},
        {"wait -1", "not a number of seconds"},
        {"wait 1e9", "at most 3600 seconds"},
        {"wait 2s", "\"2s\" is not a number of seconds"},
        {"wait \"x\" 1 2", "unexpected \"2\""},
        {"shot", "shot needs a NAME"},
        {"shot ../escape", "is not a shot name"},
        {"shot .hidden", "is not a shot name"},
        {"shot a/b", "is not a shot name"},
        {"push", "push needs a JSON object"},
        {"push [1, 2]", "push needs a JSON object"},
        {"push {\"id\": ", "push needs a JSON object"},
        {"dump now", "unexpected \"now\""},
        {"quit 0", "unexpected \"0\""},
    };
    for (const Case& c : cases) {
        ParsedLine parsed = parseLine(c.line);
        EXPECT_TRUE(parsed.isBad()) << c.line;
        EXPECT_FALSE(parsed.command) << c.line;
        // Only a part of the message is required, so its wording may grow around that part.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos)
            << c.line << " said: " << parsed.error;
    }
}

}  // namespace command_test
}  // namespace runner
