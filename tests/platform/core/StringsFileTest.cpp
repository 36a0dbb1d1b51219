/*
 * Checks the .strings reader, which turns bytes into a key-to-text table or fills an Error with a
 * line and a message, and the Bundle that finds such tables and other files inside a folder. A
 * failed parse gives a falsy result, while empty input gives an empty table.
 */
#include "platform/core/StringsFile.hpp"

#include <gtest/gtest.h>

#include "platform/core/Bundle.hpp"
#include "tests/support/TestSupport.hpp"

namespace strings_file_test {

TEST(StringsFileTest, ReadsPairsCommentsEscapesAndUtf8) {
    const char* text =
        "\xEF\xBB\xBF/* Titles */\n"
        "\"title\" = \"خەۋەر\";\n"
        "// a line comment\n"
        "\"quote\" = \"say \\\"hi\\\"\\n\\tback\\\\slash\";\n"
        "\"unicode\" = \"\\U4E2D\\u6587 \\ud83d\\ude00\";\n"
        "bare_key = bare.value;\n"
        "\"same\";\n"
        "\"dup\" = \"first\"; \"dup\" = \"second\";";
    core::StringsFile::Error error;
    auto table = core::StringsFile::parse(text, &error);
    ASSERT_TRUE(table) << error.line << ": " << error.message;
    EXPECT_EQ(table->at("title"), "خەۋەر");
    EXPECT_EQ(table->at("quote"), "say \"hi\"\n\tback\\slash");
    EXPECT_EQ(table->at("unicode"), "中文 😀");
    EXPECT_EQ(table->at("bare_key"), "bare.value");
    EXPECT_EQ(table->at("same"), "same");
    EXPECT_EQ(table->at("dup"), "second");
}

TEST(StringsFileTest, ReadsUtf16WithByteOrderMark) {
    // Each ASCII character becomes its byte followed by a zero byte, the little-endian layout the
    // two leading bytes announce.
    std::string le("\xFF\xFE", 2);
    for (char c : std::string("\"k\" = \"v\";")) {
        le += c;
        le += '\0';
    }
    auto table = core::StringsFile::parse(le);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("k"), "v");
}

TEST(StringsFileTest, RejectsMalformedFilesWithALine) {
    struct Case {
        const char* text;
        std::size_t line;
    } cases[] = {
        {"\"a\" = \"b\"", 1},             // missing semicolon
        {"\"a\" \"b\";", 1},               // missing equals
        {"\n\"a\" = \"unterminated;", 2},  // open quote
        {"/* never closed", 1},
        {"\"a\" = \"\\u12\";", 1},         // short escape
        {"= \"b\";", 1},
    };
    // Each case must fail and name the line of the trouble; the unterminated string starts after a
    // newline, so its line is 2, which shows counting starts at 1.
    for (const Case& c : cases) {
        core::StringsFile::Error error;
        EXPECT_FALSE(core::StringsFile::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.message.empty());
    }
    EXPECT_TRUE(core::StringsFile::parse("")->empty());
}

TEST(BundleTest, LooksUpTablesAndResourcesInsideTheFolder) {
    testsupport::TemporaryFolder folder;
    testsupport::writeFile(folder.path() / "ug.lproj" / "Localizable.strings", "\"k\" = \"v\";");
    testsupport::writeFile(folder.path() / "broken.lproj" / "Localizable.strings", "\"k\" = ");
    testsupport::writeFile(folder.path() / "images" / "logo.png", "png");

    auto bundle = core::Bundle::atPath(folder.path());
    ASSERT_TRUE(bundle);
    // The ug.lproj folder found in the bundle is itself opened as a bundle, whose
    // Localizable.strings supplies the texts.
    auto ug = core::Bundle::atPath(*bundle->pathForResource("ug", "lproj"));
    EXPECT_EQ(ug->localizedString("k"), "v");
    // A key the table lacks comes back as the key itself, unless a fallback is given.
    EXPECT_EQ(ug->localizedString("missing"), "missing");
    EXPECT_EQ(ug->localizedString("missing", "fallback"), "fallback");
    // A damaged table yields no texts rather than half of them.
    auto broken = core::Bundle::atPath(*bundle->pathForResource("broken", "lproj"));
    EXPECT_EQ(broken->localizedString("k"), "k");

    // A name may reach into a subfolder, but a name that climbs out of the bundle with .. is
    // refused.
    EXPECT_TRUE(bundle->pathForResource("images/logo", "png"));
    EXPECT_FALSE(bundle->pathForResource("nope", "lproj"));
    EXPECT_FALSE(bundle->pathForResource("../etc/passwd", ""));
    EXPECT_FALSE(core::Bundle::atPath(folder.path() / "missing"));
}

}  // namespace strings_file_test
