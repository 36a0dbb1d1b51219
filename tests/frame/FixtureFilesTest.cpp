#include "app/newsserver/FixtureFiles.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.hpp"

namespace fixture_files_test {

namespace fs = std::filesystem;

// What the server finds where it looks for a fixture decides whether it answers at all: nothing
// readable and no JSON are both no document, and never an exception.
TEST(FixtureFilesTest, ReadsADocumentOnlyFromAFileOfJson) {
    testsupport::TemporaryFolder folder;
    const fs::path root = folder.path();
    testsupport::writeFile(root / "good.json", R"({"code": 99, "list": [1, 2]})");
    testsupport::writeFile(root / "cut.json", R"({"code": 99, "list": [1,)");
    testsupport::writeFile(root / "empty.json", "");
    testsupport::writeFile(root / "text.json", "not json at all");
    fs::create_directory(root / "folder.json");

    const auto good = FixtureFiles::readJson(root / "good.json");
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)["code"].toInteger(), 99);
    ASSERT_TRUE((*good)["list"].asArray());
    EXPECT_EQ((*good)["list"].asArray()->size(), 2u);

    for (const char* name :
         {"missing.json", "cut.json", "empty.json", "text.json", "folder.json"}) {
        EXPECT_FALSE(FixtureFiles::readJson(root / name)) << name;
    }
}

TEST(FixtureFilesTest, ReadsTheBytesOfARegularFileOnly) {
    testsupport::TemporaryFolder folder;
    const fs::path root = folder.path();
    const std::string bytes("a\0b\r\nc", 6);
    testsupport::writeFile(root / "page.js", bytes);
    testsupport::writeFile(root / "empty.js", "");
    fs::create_directory(root / "folder.js");

    EXPECT_EQ(FixtureFiles::readFile(root / "page.js"), bytes);
    EXPECT_EQ(FixtureFiles::readFile(root / "empty.js"), std::string());
    EXPECT_FALSE(FixtureFiles::readFile(root / "missing.js"));
    // A folder opens as a stream and would read as an empty file.
    EXPECT_FALSE(FixtureFiles::readFile(root / "folder.js"));
}

}  // namespace fixture_files_test
