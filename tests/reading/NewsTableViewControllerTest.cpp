// The news list's own settings: the kind it gives the items of its channel.

#include <gtest/gtest.h>

#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace news_table_view_controller_test {

using NewsTableViewControllerTest = ListFixture;

// The news list gives its items the kind of their channel, on the first page and on further
// ones; a video channel's items stay plain articles here (the video tab lists them as videos).
TEST_F(NewsTableViewControllerTest, EveryItemTakesItsChannelsKind) {
    struct Case {
        const char* name;
        bool person, company, video;
        NewsKind kind;
    } cases[] = {
        {"plain", false, false, false, NewsKind::Article},
        {"video", false, false, true, NewsKind::Article},
        {"person", true, false, false, NewsKind::Person},
        {"organisation", true, true, true, NewsKind::Company},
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
        for (const auto& item : engine.items()) EXPECT_EQ(item->kind(), c.kind);
    }
}

}  // namespace news_table_view_controller_test
}  // namespace readingtest
