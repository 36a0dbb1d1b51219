/*
 * Tests Util's language state: which table is loaded, the stored "userlanguage" setting, the push
 * tags, and the settings whose keys and labels come from that table. Util::get returns table text
 * only after initUserLanguage, setUserLanguage or changeLanguage has loaded a table. Several tests
 * write the store directly, or reopen its file, to show that Util reads the current stored value
 * on each call.
 */
#include "frame/Util.hpp"

#include <gtest/gtest.h>

#include "platform/core/Settings.hpp"
#include "platform/kits/PushService.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace util_test {

// Each test starts with no language loaded and an empty settings store.
class UtilLanguageTest : public ::testing::Test {
protected:
    // Calls standard() each time, so after resetStandardForTesting it returns the store that was
    // opened afresh.
    core::Settings& settings() { return core::Settings::standard(); }
    testsupport::TestEnvironment env;
};

// With no table loaded, even a known key gives "", while with a table an unknown key comes back as
// itself, as the next test shows. The app-language label is the one used whenever Uyghur is not
// chosen.
TEST_F(UtilLanguageTest, NothingIsLoadedBeforeALanguageIsChosen) {
    EXPECT_EQ(Util::bundle(), nullptr);
    EXPECT_EQ(Util::get("LANGUAGE"), "");
    EXPECT_EQ(Util::userLanguage(), std::nullopt);
    EXPECT_FALSE(Util::userLanguageIsUyghurInApp());
    EXPECT_EQ(Util::userLanguageOfApp(), "中文");
}

// Each choice is stored, loads a table whose LANGUAGE entry is the code, and replaces the push
// tags with one tag: "ug" for "ug", "zh" for "zh-Hans". Running zh-Hans after ug and expecting
// only {"zh"} shows the old tag is removed.
TEST_F(UtilLanguageTest, ChoosingALanguageStoresLoadsAndTagsIt) {
    struct Case {
        const char* language;
        const char* tag;
        bool uyghur;
    } cases[] = {{"ug", "ug", true}, {"zh-Hans", "zh", false}};
    for (const Case& c : cases) {
        Util::initUserLanguage(c.language);
        EXPECT_EQ(Util::userLanguage(), c.language);
        EXPECT_EQ(Util::get("LANGUAGE"), c.language);
        EXPECT_EQ(Util::userLanguageIsUyghurInApp(), c.uyghur);
        EXPECT_EQ(kits::PushService::shared().tags(), std::set<std::string>{c.tag});
        // Written through: a fresh store on the same file sees it.
        core::Settings reopened(settings().file());
        // A separate store over the same file sees the value, so it was written to disk and not
        // only kept in memory.
        EXPECT_EQ(reopened.text("userlanguage"), c.language);
    }
    EXPECT_EQ(Util::get("no such key, anywhere"), "no such key, anywhere");
}

// The answer follows whatever the store holds at the time of the call, and is false once the key
// is removed.
TEST_F(UtilLanguageTest, WhetherUyghurWasChosenFollowsTheStoreWhateverChangesIt) {
    Util::initUserLanguage("ug");
    EXPECT_TRUE(Util::userLanguageIsUyghurInApp());
    settings().set("userlanguage", "zh-Hans");
    EXPECT_FALSE(Util::userLanguageIsUyghurInApp());
    settings().set("userlanguage", "ug");
    EXPECT_TRUE(Util::userLanguageIsUyghurInApp());
    settings().remove("userlanguage");
    EXPECT_FALSE(Util::userLanguageIsUyghurInApp());

    // Another store wrote the file, and the process-wide one is opened afresh.
    {
        core::Settings other(settings().file());
        other.set("userlanguage", "ug");
    }
    // The process-wide store is reopened from the file that other wrote, and it now reads "ug".
    core::Settings::resetStandardForTesting();
    EXPECT_TRUE(Util::userLanguageIsUyghurInApp());
}

// Without an argument, a missing or empty stored language falls back to "ug", while a stored
// "zh-Hans" is used as it is.
TEST_F(UtilLanguageTest, StartWithoutOrWithEmptyStoredLanguageFallsBackToUyghur) {
    Util::initUserLanguage();
    EXPECT_EQ(Util::userLanguage(), "ug");
    EXPECT_EQ(Util::userLanguageOfApp(), "ئۇيغۇرچە");

    settings().set("userlanguage", "");
    Util::initUserLanguage();
    EXPECT_EQ(Util::userLanguage(), "ug");

    settings().set("userlanguage", "zh-Hans");
    Util::initUserLanguage();
    EXPECT_EQ(Util::get("LANGUAGE"), "zh-Hans");
}

// An unknown language is still stored, but no table loads, so get behaves as it does before any
// choice.
TEST_F(UtilLanguageTest, ALanguageWithoutResourcesLeavesNoTable) {
    Util::initUserLanguage("fr");
    EXPECT_EQ(Util::bundle(), nullptr);
    EXPECT_EQ(Util::get("LANGUAGE"), "");
    EXPECT_EQ(Util::userLanguage(), "fr");
}

// Toggles between "ug" and "zh-Hans", reloading the table and the push tag each time.
TEST_F(UtilLanguageTest, ChangeLanguageSwitchesBetweenTheTwo) {
    Util::setUserLanguage("ug");
    Util::changeLanguage();
    EXPECT_EQ(Util::userLanguage(), "zh-Hans");
    EXPECT_EQ(Util::get("LANGUAGE"), "zh-Hans");
    EXPECT_EQ(kits::PushService::shared().tags(), std::set<std::string>{"zh"});
    Util::changeLanguage();
    EXPECT_EQ(Util::userLanguage(), "ug");
}

// The setting's key is itself a table entry, and its stored value is one of the table's labels:
// small gives 16, normal 20 and big 24. An unknown label or no value gives 20. After "gigantic" is
// stored, fontOfApp still gives the normal label.
TEST_F(UtilLanguageTest, ArticleFontSizeFollowsTheStoredLabel) {
    Util::initUserLanguage("ug");
    EXPECT_EQ(Util::getFontSize(), 20);  // nothing chosen yet
    struct Case {
        std::string stored;
        std::int64_t points;
    } cases[] = {
        {Util::get("font_size_small"), 16},
        {Util::get("font_size_normal"), 20},
        {Util::get("font_size_big"), 24},
        {"gigantic", 20},
    };
    for (const Case& c : cases) {
        settings().set(Util::get("font_size"), c.stored);
        EXPECT_EQ(Util::getFontSize(), c.points) << c.stored;
    }
    EXPECT_EQ(Util::fontOfApp(), Util::get("font_size_normal"));
}

// Both settings' keys come from the table. By default images are shown and content downloads
// automatically.
TEST_F(UtilLanguageTest, ReadingSwitchesDefaults) {
    Util::initUserLanguage("zh-Hans");
    EXPECT_FALSE(Util::contentHaveNoImage());
    EXPECT_TRUE(Util::contentDownloadAutomatic());  // a fresh installation downloads

    settings().set(Util::get("img_no_content"), true);
    settings().set(Util::get("download_automatic_content"), false);
    EXPECT_TRUE(Util::contentHaveNoImage());
    EXPECT_FALSE(Util::contentDownloadAutomatic());

    settings().set(Util::get("download_automatic_content"), true);
    EXPECT_TRUE(Util::contentDownloadAutomatic());
}

// rfind with position 0 tests a prefix: the template must begin with the configured server address
// followed by "/".
TEST_F(UtilLanguageTest, UrlTemplatesAreBuiltOnTheConfiguredServer) {
    Util::initUserLanguage("ug");
    settings().set("NewsServerAddress", "http://127.0.0.1:8080");
    std::string upload = Util::get("UPLOAD_FILE");
    EXPECT_EQ(upload.rfind("http://127.0.0.1:8080/", 0), 0u) << upload;
}

}  // namespace util_test
