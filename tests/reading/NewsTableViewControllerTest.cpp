// The news list's own settings: the kind it gives the items of its channel, and their rows; and
// the headline, which opens the article it shows.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/EventInjector.hpp"
#include "reading/TopCell.hpp"
#include "reading/WebViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/support/LoopbackServer.hpp"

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

// A first page with two top articles: the headline shows the first, and a tap on it opens that
// one, not another of them.
TEST_F(NewsTableViewControllerTest, TheHeadlineOpensTheArticleItShows) {
    const auto article = [](int id, const std::string& title) {
        return R"({"propId":)" + std::to_string(id) + R"(,"catid":3,"title":")" + title +
               R"(","date":"2016-05-12 08:00","thumbnail":"","thumbnailBig":"","sound":"",)"
               R"("isAdver":false,"isVideo":false,"isRadio":false,"isPicture":false})";
    };
    const std::string page = R"({"propId":3,"name":"خەۋەرلەر","topArticle":[)" +
                             article(58210, "بىرىنچى باش خەۋەر") + "," +
                             article(58211, "ئىككىنچى باش خەۋەر") + R"(],"articleList":[)" +
                             article(58231, "خەۋەر") + "]}";
    testsupport::LoopbackServer lists;
    lists.http().Get("/api/list", [&page](const httplib::Request&, httplib::Response& response) {
        response.set_content(page, "application/json");
    });
    ASSERT_TRUE(lists.start());
    core::Settings::standard().set("NewsServerAddress", lists.url(""));
    auto screen = newsList(channel(3));
    // The list has its page; the server goes, and the connections to it first, which it would
    // otherwise wait on as they idle.
    net::HttpClient::resetSharedForTesting();
    lists.stop();
    server_.pointSettingsHere();
    auto& table = *screen->engine()->table();
    auto headline = std::dynamic_pointer_cast<TopCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(headline);
    EXPECT_EQ(headline->label()->text(), "بىرىنچى باش خەۋەر");

    ui::EventInjector().tap(*headline);
    advance(1);
    auto opened = std::dynamic_pointer_cast<WebViewController>(
        screen->navigationController()->topViewController());
    ASSERT_TRUE(opened);
    ASSERT_TRUE(opened->news());
    EXPECT_EQ(opened->news()->propId(), 58210);
    EXPECT_EQ(opened->news()->title(), headline->label()->text());
}

}  // namespace news_table_view_controller_test
}  // namespace readingtest
