// The video tab: its requests, rows drawn as videos whatever their flag, and what a tap opens by
// row and system version, after stopping any sound.

#include <gtest/gtest.h>

#include "platform/core/NotificationCenter.hpp"
#include "reading/TVCell.hpp"
#include "reading/TVTableViewController.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace {

class VideoTabTest : public ListFixture {
protected:
    std::shared_ptr<TVTableViewController> videoTab() {
        auto screen = ui::create<TVTableViewController>();
        show(screen);
        return screen;
    }
};

TEST_F(VideoTabTest, RequestsAndRows) {
    auto tab = videoTab();
    auto& engine = *tab->engine();
    auto& table = *engine.table();
    // The table starts 64 points down and leaves 49 at the foot for the tab shell's bars, so on
    // the fixture's 320 × 480 screen it is 480 − 64 − 49 = 367 tall.
    EXPECT_EQ(table.frame(), ui::Rect(0, 64, kWidth, kHeight - 64 - 49));
    // The first request asks for page 0 with every id zero, in the language SetUp chose.
    EXPECT_EQ(lastQuery("/api/video/list"), "GET catid=0&lastid=0&type=0&page=0&lang=ug");
    const auto& items = engine.items();
    ASSERT_EQ(items.size(), 10u);
    ASSERT_FALSE(items[2]->isVideo());
    ASSERT_TRUE(items[5]->isAdver());
    struct Row {
        std::int64_t row;
        double height;
    };
    // Rows 0 to 2 come before the items, and row n from 3 on shows items[n − 3], so row 8 is
    // items[5], the advertisement, at 64.
    for (const Row& r : std::vector<Row>{{0, 177.78}, {1, 70}, {2, 30}, {3, 70}, {8, 64}}) {
        SCOPED_TRACE(r.row);
        EXPECT_NEAR(*engine.heightForRowAtIndexPath(table, {0, r.row}), r.height, 0.01);
    }
    // An item not flagged as a video is drawn as one too; every item keeps the kind 0.
    EXPECT_TRUE(std::dynamic_pointer_cast<TVCell>(engine.cellForRowAtIndexPath(table, {0, 2 + 3})));
    for (const auto& item : items) EXPECT_EQ(item->newsType(), 0u);

    // The second-to-last item's category, though the last is no advertisement.
    ASSERT_FALSE(items[9]->isAdver());
    // Bringing the content's end to the view's foot (d = 0) makes the engine ask for the next
    // page.
    scrollTo(engine, 0);
    settle();
    EXPECT_EQ(lastQuery("/api/video/list"), "GET catid=" + std::to_string(items[8]->catid()) +
                                                "&lastid=" + std::to_string(items[9]->propId()) +
                                                "&type=" + std::to_string(engine.selectedType()) +
                                                "&page=1&lang=ug");
}

TEST_F(VideoTabTest, ATapStopsTheSoundAndOpensTheArticlePageOfTheSystemVersion) {
    struct Case {
        const char* version;
        std::int64_t row;
        const char* opens;  // "" for nothing
        bool marksRead;
    };
    const std::vector<Case> cases = {
        {"7.1", 3, "plain", true},
        {"8.0", 3, "script-capable", true},
        {"8.0", 0, "script-capable", false},
        {"8.0", 1, "", false},
    };
    // The system version is set before the tab is made: with 7.1 a tap opens a WebViewController,
    // with 8.0 a WebKitViewController.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " row " + std::to_string(c.row));
        ui::Device device = ui::Device::current();
        device.systemVersion = c.version;
        ui::Device::setCurrent(device);
        // The marks are cleared so that the count checked below counts only this case's tap.
        ReadMarks::clear();
        auto tab = videoTab();
        auto& engine = *tab->engine();
        // A playing sound is installed on the app delegate, so that the check after the tap can
        // see it was stopped, with its streamer gone.
        auto player = std::make_shared<AudioPlayer>();
        player->setUrl("http://127.0.0.1:1/sound.wav");
        player->play();
        AppDelegate::shared()->setAudioPlayer(player);

        // Row 1 opens nothing and marks nothing, and row 0 opens the top article without marking
        // it read.
        engine.didSelectRowAtIndexPath(*engine.table(), {0, c.row});
        settle();
        EXPECT_EQ(player->streamer(), nullptr);
        auto top = tab->navigationController()->topViewController();
        std::shared_ptr<NewsModel> shown;
        if (auto page = std::dynamic_pointer_cast<WebViewController>(top)) {
            EXPECT_EQ(std::string(c.opens), "plain");
            EXPECT_EQ(page->name(), "TV");
            shown = page->news();
        } else if (auto modern = std::dynamic_pointer_cast<WebKitViewController>(top)) {
            EXPECT_EQ(std::string(c.opens), "script-capable");
            EXPECT_EQ(modern->name(), "TV");
            shown = modern->news();
        } else {
            EXPECT_EQ(std::string(c.opens), "");
            EXPECT_EQ(top, tab);
        }
        // Row 0 shows the list model's top article, and rows from 3 on show the item three places
        // earlier.
        if (c.row == 0) {
            EXPECT_EQ(shown, engine.listModel()->topArticle()->front().as<NewsModel>());
        } else if (c.row >= 3) {
            EXPECT_EQ(shown, engine.items()[static_cast<std::size_t>(c.row - 3)]);
        }
        EXPECT_EQ(engine.readMarks().count(), c.marksRead ? 1u : 0u);
    }
}

}  // namespace
}  // namespace readingtest
