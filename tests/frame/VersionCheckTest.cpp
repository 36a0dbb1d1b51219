// The one rule for the address the update button opens, shared by the tab shell, the settings
// and the about page.
#include <gtest/gtest.h>

#include "frame/VersionCheck.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace version_check_test {

// A build that is not a store build opens its download address only when the scheme is http or
// https, in any case, with something after it. A store build opens only its store address and
// nothing when that address is blank or absent. Blank, "null" or missing download addresses open
// nothing.
TEST(VersionCheckTest, OnlyAWebAddressOfTheBuildsKindIsOpened) {
    testsupport::TestEnvironment env;
    struct Case {
        const char* name;
        bool storeBuild;
        const char* download;  // nullptr: absent
        const char* store;     // nullptr: absent
        const char* opened;    // nullptr: nothing
    } cases[] = {
        {"https", false, "https://d.example/v.tar.gz", "https://s.example/v",
         "https://d.example/v.tar.gz"},
        {"http", false, "http://d.example/v.tar.gz", nullptr, "http://d.example/v.tar.gz"},
        {"scheme in capitals", false, "HTTPS://D.example/v", nullptr, "HTTPS://D.example/v"},
        {"store build", true, "https://d.example/v.tar.gz", "https://s.example/v",
         "https://s.example/v"},
        // A store build never falls back to the download address.
        {"store build, blank store address", true, "https://d.example/v.tar.gz", "", nullptr},
        {"store build, no store address", true, "https://d.example/v.tar.gz", nullptr, nullptr},
        {"script", false, "javascript:alert(1)", nullptr, nullptr},
        {"file", false, "file:///etc/passwd", nullptr, nullptr},
        {"ftp", false, "ftp://d.example/v.tar.gz", nullptr, nullptr},
        {"scheme only", false, "https", nullptr, nullptr},
        {"blank", false, "  ", nullptr, nullptr},
        {"null", false, "null", nullptr, nullptr},
        {"absent", false, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case, so no address carries over from the previous case.
        CheckVersionModel model;
        if (c.download) model.setDownloadUrl(std::string(c.download));
        if (c.store) model.setDownloadUrlForiTunes(std::string(c.store));
        const auto opened = VersionCheck::downloadAddress(
            model, c.storeBuild ? VersionCheck::kStoreBundleIdentifier : "varok.news");
        EXPECT_EQ(opened, c.opened ? std::optional<std::string>(c.opened) : std::nullopt);
    }
}

}  // namespace version_check_test
