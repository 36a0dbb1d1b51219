// The favourites store: its stored form, toggling, and what happens to an entry it cannot read.

#include <gtest/gtest.h>

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Settings.hpp"
#include "reading/FavouritesStore.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace {

// The title and sound path both carry the id, so stored entries can be told apart. The type
// argument lets two entries share an id but differ in content, which the tests use to show that
// toggle and contains match by id alone.
std::shared_ptr<NewsModel> article(std::int64_t id, std::uint64_t type = 0) {
    auto news = std::make_shared<NewsModel>();
    news->setPropId(id);
    news->setTitle("title " + std::to_string(id));
    news->setSound(std::string("sound/" + std::to_string(id) + ".wav"));
    news->setNewsType(type);
    return news;
}

// Keeps the list's order, so expectations check ordering as well as membership.
std::vector<std::int64_t> idsOf(const FavouritesStore::List& list) {
    std::vector<std::int64_t> ids;
    for (const auto& news : list) ids.push_back(news->propId());
    return ids;
}

class FavouritesStoreTest : public ::testing::Test {
protected:
    // key() is looked up through Util::get, so the user language is set before each test uses it.
    void SetUp() override { Util::initUserLanguage("ug"); }

    static std::string key() { return Util::get("KEY_FOR_COLLECTION"); }
    static core::Settings& settings() { return core::Settings::standard(); }

    // The store's entry as another reader sees it: the archive decoded on its own.
    static core::ValueArray storedArray() {
        // The bytes are decoded without FavouritesStore. On missing bytes or a root that is not an
        // array, this records a failure and returns an empty array, so callers fail on size checks
        // instead of crashing.
        auto bytes = settings().data(key());
        EXPECT_TRUE(bytes);
        if (!bytes) return {};
        auto root = core::Archive::decode(*bytes);
        EXPECT_TRUE(root && root->asArray());
        return root && root->asArray() ? *root->asArray() : core::ValueArray{};
    }

    testsupport::TestEnvironment env;
};

TEST_F(FavouritesStoreTest, TogglingAddsAtTheFrontAndRemovesAgainAndSurvivesReopening) {
    EXPECT_TRUE(FavouritesStore::load().empty());
    // toggle answers true for an addition and false for a removal. Each addition goes to the
    // front, so adding 1, 2, 3 loads as 3, 2, 1.
    EXPECT_EQ(FavouritesStore::toggle(*article(1)), true);
    EXPECT_EQ(FavouritesStore::toggle(*article(2, 1)), true);
    EXPECT_EQ(FavouritesStore::toggle(*article(3)), true);
    EXPECT_EQ(idsOf(FavouritesStore::load()), (std::vector<std::int64_t>{3, 2, 1}));

    EXPECT_EQ(FavouritesStore::toggle(*article(2, 1)), false);
    EXPECT_FALSE(FavouritesStore::contains(2));
    EXPECT_TRUE(FavouritesStore::contains(1));

    // Every field goes into the stored dictionary, newsType included.
    core::ValueArray stored = storedArray();
    // After removing 2, index 0 holds article 3 and index 1 holds article 1, whose title and type
    // are checked.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["propId"].toInteger(), 3);
    EXPECT_EQ(stored[1]["title"], core::Value(std::string("title 1")));
    EXPECT_EQ(stored[1]["newsType"].toInteger(), 0);

    // This drops the in-memory settings so the following load reads what was stored, as a new
    // start would.
    core::Settings::resetStandardForTesting();
    auto reopened = FavouritesStore::load();
    ASSERT_EQ(idsOf(reopened), (std::vector<std::int64_t>{3, 1}));
    // reopened[1] is article 1, whose sound path "sound/1.wav" comes from article().
    EXPECT_EQ(reopened[1]->sound().value_or(""), "sound/1.wav");
}

TEST_F(FavouritesStoreTest, ToggleRemovesEveryEntryOfThatIdAndSaveWritesTheListInOrder) {
    // save keeps duplicates as given: article(5, 1) is a second entry with id 5.
    FavouritesStore::save({article(5), article(6), article(5, 1)});
    EXPECT_EQ(idsOf(FavouritesStore::load()), (std::vector<std::int64_t>{5, 6, 5}));
    // One toggle of id 5 removes both entries with that id, reports false, and leaves only 6.
    EXPECT_EQ(FavouritesStore::toggle(*article(5)), false);
    EXPECT_EQ(idsOf(FavouritesStore::load()), (std::vector<std::int64_t>{6}));

    // An empty list is still written: storedArray finds bytes holding an empty array, not a
    // missing key.
    FavouritesStore::save({});
    EXPECT_TRUE(storedArray().empty());
    EXPECT_TRUE(FavouritesStore::load().empty());
}

TEST_F(FavouritesStoreTest, AnUnreadableEntryIsKeptAsideAndNeverOverwritten) {
    // This holds a number where the store expects dictionaries.
    core::ValueArray notDictionaries{core::Value(std::int64_t{4})};
    const std::vector<std::pair<const char*, core::Value>> unreadable = {
        {"not an archive", core::Value(core::Bytes{'x', 'y', 'z'})},
        {"an archive of a dictionary", core::Value(core::Archive::encode(core::Dictionary{}))},
        {"an archive of numbers", core::Value(core::Archive::encode(core::Value(notDictionaries)))},
        {"a text instead of data", core::Value(std::string("favourites"))},
    };
    // n numbers the cases from 1, so the k-th value is expected under key + ".unreadable-k". The
    // earlier ones stay, so no name is reused.
    int n = 0;
    for (const auto& [name, value] : unreadable) {
        SCOPED_TRACE(name);
        ++n;
        settings().set(key(), value);
        EXPECT_TRUE(FavouritesStore::load().empty());
        EXPECT_FALSE(settings().contains(key()));
        // Each one under a name of its own, beside those kept before it.
        EXPECT_EQ(settings().object(key() + ".unreadable-" + std::to_string(n)), value);
    }

    // A fifth unreadable value. The toggle must move it aside as ".unreadable-5", after the four
    // before it, before writing a list holding only 9. The ".unreadable-1" check shows the first
    // value kept aside is untouched.
    settings().set(key(), core::Value(core::Bytes{'?'}));
    EXPECT_EQ(FavouritesStore::toggle(*article(9)), true);
    EXPECT_EQ(idsOf(FavouritesStore::load()), (std::vector<std::int64_t>{9}));
    EXPECT_EQ(settings().object(key() + ".unreadable-5"), core::Value(core::Bytes{'?'}));
    EXPECT_EQ(settings().object(key() + ".unreadable-1"), unreadable[0].second);
}

// On a full disk or in a home that cannot be written, neither an addition nor a removal is made
// for the run alone: the store says so, answers what it holds, and the next start finds the same.
TEST_F(FavouritesStoreTest, AChangeThatCannotBeWrittenIsNotMade) {
    // The list is now {2, 1}. Its stored value is captured to compare once writing works again.
    ASSERT_EQ(FavouritesStore::toggle(*article(1)), true);
    ASSERT_EQ(FavouritesStore::toggle(*article(2)), true);
    const core::Value stored = *settings().object(key());
    {
        // Inside this scope every write fails. Toggle answers nullopt for an addition and a
        // removal alike, save answers false, and the held list stays {2, 1}.
        testsupport::UnwritableSettings unwritable;
        EXPECT_EQ(FavouritesStore::toggle(*article(3)), std::nullopt) << "an addition";
        EXPECT_FALSE(FavouritesStore::contains(3));
        EXPECT_EQ(FavouritesStore::toggle(*article(1)), std::nullopt) << "a removal";
        EXPECT_TRUE(FavouritesStore::contains(1));
        EXPECT_FALSE(FavouritesStore::save({article(2)})) << "the favourites screen's list";
        EXPECT_EQ(idsOf(FavouritesStore::load()), (std::vector<std::int64_t>{2, 1}));
    }
    // The settings are reread after the scope, so both the raw entry and the loaded list show what
    // actually reached storage.
    core::Settings::resetStandardForTesting();
    EXPECT_EQ(settings().object(key()), stored);
    EXPECT_EQ(idsOf(FavouritesStore::load()), (std::vector<std::int64_t>{2, 1}));
    // The settings directory holds a single entry, the settings file, so no failed write left a
    // temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings().file().parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary is left";
}

}  // namespace
