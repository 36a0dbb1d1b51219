// The news list's own settings: the kind it gives the items of its channel, and their rows.

#include <gtest/gtest.h>

#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace news_table_view_controller_test {

using NewsTableViewControllerTest = ListFixture;

// The news list gives its items the kind of their channel, on the first page and on further
// ones; a video channel's items stay plain articles here (the video tab lists them as videos).
// The rows follow the channel too, but take a person's channel first where the kind takes an
// organisation's; a video and an advert keep their own rows whatever the channel.
TEST_F(NewsTableViewControllerTest, EveryItemTakesItsChannelsKindAndRow) {
    struct Case {
        const char* name;
        bool person, company, video;
        NewsKind kind;
        const char* row;
    } cases[] = {
        {"plain", false, false, false, NewsKind::Article, "NewsCell"},
        {"video", false, false, true, NewsKind::Article, "NewsCell"},
        {"person", true, false, false, NewsKind::Person, "PersonCell"},
        {"organisation", false, true, false, NewsKind::Company, "CompanyCell"},
        {"person and organisation", true, true, true, NewsKind::Company, "PersonCell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Catalogue 904 holds a first page and a further one.
        auto child = channel(904, c.person, c.company);
        child->setIsVideo(c.video);
        auto& engine = *newsList(child)->engine();
        ASSERT_EQ(engine.items().size(), ListEngine::kPageSize);
        scrollTo(engine, 0);
        settle();
        ASSERT_GT(engine.items().size(), ListEngine::kPageSize);
        std::size_t plainRows = 0;
        for (std::size_t i = 0; i < engine.items().size(); ++i) {
            const auto& item = engine.items()[i];
            EXPECT_EQ(item->kind(), c.kind);
            auto cell = engine.cellForRowAtIndexPath(
                *engine.table(), {0, engine.rowOfItem(static_cast<std::int64_t>(i))});
            ASSERT_TRUE(cell);
            const char* expected = item->isAdver() ? "AddCell" : item->isVideo() ? "TVCell" : c.row;
            EXPECT_EQ(cell->className(), expected) << "item " << i;
            plainRows += item->isAdver() || item->isVideo() ? 0 : 1;
        }
        EXPECT_GT(plainRows, 0u);
    }
}

}  // namespace news_table_view_controller_test
}  // namespace readingtest
