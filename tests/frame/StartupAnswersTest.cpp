// The sample server's start-up answers: the splash pictures by screen shape, and the top
// navigation counted against what the reader saw.
#include "app/newsserver/StartupAnswers.hpp"

#include <gtest/gtest.h>

#include "platform/core/Json.hpp"

namespace startup_answers_test {

TEST(StartupAnswersTest, ASplashPictureIsChosenByTheScreensShape) {
    struct Case {
        double width, height;
        int pictureHeight;
    } cases[] = {{320, 480, 960},    {640, 960, 960},  {640, 1136, 1136}, {750, 1334, 1136},
                 {1242, 2208, 1136}, {768, 1024, 960}, {0, 0, 960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(StartupAnswers::nearestSplashSize(c.width, c.height).height, c.pictureHeight);
    }
    EXPECT_EQ(StartupAnswers::splash(R"([{"thumbnailBig":"splash/a","min":1}])", 750, 1334),
              R"([{"thumbnailBig":"splash/a-640x1136.png","min":1}])");
    EXPECT_EQ(StartupAnswers::splash("not json", 1, 1), "not json");
}

TEST(StartupAnswersTest, NewItemsAreCountedFromTheIdsSeen) {
    const char* fixture = R"([{"propId":1,"newestId":50,"newsCount":7},)"
                          R"({"propId":2,"newestId":60,"newsCount":7},)"
                          R"({"propId":3,"newestId":70,"newsCount":7}])";
    auto counts = [&](std::string_view param) {
        std::vector<std::int64_t> found;
        auto value = core::Json::parse(StartupAnswers::topNavigation(fixture, param));
        for (const auto& channel : *value->asArray()) {
            found.push_back(*channel.asDictionary()->find("newsCount")->toInteger());
        }
        return found;
    };
    EXPECT_EQ(counts(""), (std::vector<std::int64_t>{7, 7, 7}));
    // Seen further than the server knows counts none; unnamed channels keep their count.
    EXPECT_EQ(counts("1|45,2|99"), (std::vector<std::int64_t>{5, 0, 7}));
    EXPECT_EQ(counts("x|1,3|,3|69,,2"), (std::vector<std::int64_t>{7, 7, 1}));
}

}  // namespace startup_answers_test
