// The read marks every list shares: each list's own copy against the stored list, and the clearing
// of the caches.

#include "reading/ReadMarks.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Settings.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace read_marks_test {

using Ids = std::vector<std::int64_t>;

std::shared_ptr<NewsModel> article(std::int64_t id) {
    auto news = std::make_shared<NewsModel>();
    news->setPropId(id);
    news->setTitle("article " + std::to_string(id));
    return news;
}

// The articles of the stored list, newest first.
Ids stored() {
    Ids ids;
    for (const core::Value& entry :
         core::Settings::standard().array(Util::get("haveReaded")).value_or(core::ValueArray{})) {
        ids.push_back(entry["propId"].toInteger().value_or(-1));
    }
    return ids;
}

class ReadMarksTest : public ::testing::Test {
protected:
    void SetUp() override { Util::initUserLanguage("ug"); }

    testsupport::TestEnvironment env{{.text = testsupport::Text::Fake}};
};

// Two lists on screen at once mark in turn, neither coming on screen again in between: each mark
// starts from the stored list, so neither list drops what the other marked.
TEST_F(ReadMarksTest, ListsMarkingInTurnKeepEachOthersMarks) {
    ReadMarks first;
    ReadMarks second;
    first.load();
    second.load();
    first.markRead(*article(1));
    second.markRead(*article(2));
    first.markRead(*article(3));
    second.markRead(*article(1));  // marked already, by the other list
    EXPECT_EQ(stored(), (Ids{3, 2, 1}));
    // A selection that marks nothing writes the stored list back as it is.
    second.write();
    EXPECT_EQ(stored(), (Ids{3, 2, 1}));
    EXPECT_TRUE(second.contains(*article(3)));
    EXPECT_EQ(second.count(), 3u);
}

// The caches are cleared while a list is loaded: its next mark, or a selection that marks nothing,
// brings none of the cleared marks back.
TEST_F(ReadMarksTest, MarksClearedWhileAListIsLoadedStayCleared) {
    ReadMarks list;
    list.load();
    list.markRead(*article(1));
    list.markRead(*article(2));
    ReadMarks::clear();
    list.write();
    EXPECT_EQ(stored(), Ids{});
    list.markRead(*article(3));
    EXPECT_EQ(stored(), (Ids{3}));
    EXPECT_FALSE(list.contains(*article(1)));
    EXPECT_TRUE(list.contains(*article(3)));
}

}  // namespace read_marks_test
