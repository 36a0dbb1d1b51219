/*
 * Tests how a channel's flags pick the NewsKind of its items, and that each kind is stored under
 * newsType as a fixed number.
 */
#include "frame/records/NewsKind.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "frame/records/ChildrenModel.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Mapper.hpp"

namespace news_kind_test {

TEST(NewsKindTest, AChannelsFlagsChooseTheKindOfItsItems) {
    struct Case {
        const char* name;
        bool company, person, video;
        NewsKind kind;
    } cases[] = {
        {"plain", false, false, false, NewsKind::Article},
        {"video", false, false, true, NewsKind::Video},
        {"person", false, true, false, NewsKind::Person},
        {"person's videos", false, true, true, NewsKind::Person},
        // An organisation wins over every other flag.
        {"organisation", true, true, true, NewsKind::Company},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildrenModel channel;
        channel.setIsEnterprises(c.company);
        channel.setIsEnrrepreneurs(c.person);
        channel.setIsVideo(c.video);
        // The organisation flag comes first, then the person flag, then video, and a null channel
        // gives Article.
        EXPECT_EQ(newsKindOfChannel(&channel), c.kind);
    }
    EXPECT_EQ(newsKindOfChannel(nullptr), NewsKind::Article);

    ChildrenModel video;
    video.setIsVideo(true);
    // With VideoItems::Plain a video channel gives Article, but the person flag still gives
    // Person.
    EXPECT_EQ(newsKindOfChannel(&video, VideoItems::Plain), NewsKind::Article);
    video.setIsEnrrepreneurs(true);
    EXPECT_EQ(newsKindOfChannel(&video, VideoItems::Plain), NewsKind::Person);
}

// Favourites and the server carry the kind as its number, which must never move.
TEST(NewsKindTest, KindsAreStoredAndReadAsTheirNumbers) {
    struct Case {
        NewsKind kind;
        std::int64_t number;
    } cases[] = {{NewsKind::Article, 0},
                 {NewsKind::Video, 1},
                 {NewsKind::Person, 3},
                 {NewsKind::Company, 4},
                 {NewsKind::Wide, 5}};
    // Each kind must be written as its number and read back from it. The listed numbers are 0, 1,
    // 3, 4 and 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        NewsModel news;
        news.setKind(c.kind);
        const core::Dictionary form = core::Mapper::dictionaryOf(news);
        EXPECT_EQ(*form.find("newsType"), core::Value(c.number));
        // The JSON is built by hand here, so reading is checked apart from how the number was
        // written.
        auto again = core::Mapper::recordFromJson<NewsModel>(R"({"propId": 1, "newsType": )" +
                                                             std::to_string(c.number) + "}");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->kind(), c.kind);
    }
}

}  // namespace news_kind_test
