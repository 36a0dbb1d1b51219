// Checks over the real strings tables shipped in resources/.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Bundle.hpp"
#include "platform/core/StringsFile.hpp"
#include "tests/support/TestSupport.hpp"

namespace strings_tables_test {

core::StringsFile::Table loadTable(const std::string& language) {
    auto folder = core::Bundle::main()->pathForResource(language, "lproj");
    EXPECT_TRUE(folder) << language;
    if (!folder) return {};
    core::StringsFile::Error error;
    auto table = core::StringsFile::parse(
        testsupport::readFile(*folder / "Localizable.strings"), &error);
    EXPECT_TRUE(table) << language << " line " << error.line << ": " << error.message;
    return table.value_or(core::StringsFile::Table{});
}

TEST(StringsTablesTest, BothLanguagesHoldTheSameKeys) {
    auto ug = loadTable("ug");
    auto zh = loadTable("zh-Hans");
    ASSERT_FALSE(ug.empty());
    std::set<std::string> ugKeys, zhKeys;
    for (const auto& [key, value] : ug) ugKeys.insert(key);
    for (const auto& [key, value] : zh) zhKeys.insert(key);
    EXPECT_EQ(ugKeys, zhKeys);
    EXPECT_EQ(ug.at("LANGUAGE"), "ug");
    EXPECT_EQ(zh.at("LANGUAGE"), "zh-Hans");
}

// Settings are written under one spelling of these names and read under another (looked up once,
// twice, or taken literally), so the tables must map each of them to itself.
TEST(StringsTablesTest, SettingsKeyNamesMapToThemselves) {
    const char* keys[] = {
        "USER_INFO",          "USER_INFO_VERSE",      "ad_info",
        "nav_bar_item",       "nav_bar_item_last",    "font_size",
        "img_no_content",     "download_automatic_content", "haveReaded",
        "KEY_FOR_COLLECTION", "about_info",           "cookies",
        "KEY_USER_INFO",      "KEY_USER_INFO_VERSE",  "font_size_big",
        "font_size_normal",   "font_size_small",
    };
    for (const char* language : {"ug", "zh-Hans"}) {
        auto table = loadTable(language);
        for (const char* key : keys) {
            auto found = table.find(key);
            ASSERT_NE(found, table.end()) << language << " lacks " << key;
            EXPECT_EQ(found->second, key) << language;
        }
    }
}

// Every address the tables give is built on the configurable server address.
TEST(StringsTablesTest, ServerAddressesStartWithTheServerPlaceholder) {
    for (const char* language : {"ug", "zh-Hans"}) {
        for (const auto& [key, value] : loadTable(language)) {
            if (key.rfind("API_", 0) == 0 || key == "UPLOAD_FILE") {
                EXPECT_EQ(value.rfind("${SERVER}/", 0), 0u) << language << " " << key;
            }
            EXPECT_EQ(value.find("://"), std::string::npos) << language << " " << key;
        }
    }
}

}  // namespace strings_tables_test
