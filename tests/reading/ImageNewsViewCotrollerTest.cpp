// The picture tab: its fixed title, requests and row heights by the number of pictures, and the
// playlist it steps through when a sound ends while it is on screen.

#include <gtest/gtest.h>

#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ViewDump.hpp"
#include "reading/ImageCell.hpp"
#include "reading/ImageContentViewController.hpp"
#include "reading/ImageNewsViewCotroller.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace {

class PictureTabTest : public ListFixture {
protected:
    std::shared_ptr<ImageNewsViewCotroller> pictureTab() {
        auto screen = ui::create<ImageNewsViewCotroller>();
        show(screen);
        return screen;
    }
};

TEST_F(PictureTabTest, TitleRequestsAndRowHeights) {
    struct Case {
        const char* language;
        const char* title;
        const char* lang;  // sent with the requests
    };
    for (const Case& c : {Case{"ug", "رەسىم", "ug"}, Case{"zh-Hans", "图片", "zh"}}) {
        SCOPED_TRACE(c.language);
        Util::initUserLanguage(c.language);
        auto tab = pictureTab();
        auto& engine = *tab->engine();
        auto& table = *engine.table();
        EXPECT_NE(ui::ViewDump::dump(*tab->view()).find(std::string("text=\"") + c.title + "\""),
                  std::string::npos);
        EXPECT_EQ(table.frame(), ui::Rect(0, 64, kWidth, kHeight - 64 - 49));
        EXPECT_EQ(lastQuery("/api/picture/list"),
                  std::string("GET catid=0&lastid=0&type=0&page=0&lang=") + c.lang);
        ASSERT_EQ(engine.items().size(), 10u);
        struct Row {
            std::int64_t row;
            double height;
        };
        // Headline, no data tiles, types; then one, two and three pictures and an advertisement.
        for (const Row& r : std::vector<Row>{
                 {0, 177.78}, {1, 0}, {2, 30}, {3, 200.36}, {4, 110.18}, {5, 300.55}, {6, 64}}) {
            SCOPED_TRACE(r.row);
            EXPECT_NEAR(*engine.heightForRowAtIndexPath(table, {0, r.row}), r.height, 0.01);
        }
        auto row = std::dynamic_pointer_cast<ImageCell>(table.cellForRowAtIndexPath({0, 3}));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->lableForTitle()->textColor(), ui::Color::whiteColor());

        scrollTo(engine, 0);
        settle();
        const auto& items = engine.items();
        EXPECT_EQ(lastQuery("/api/picture/list"),
                  "GET catid=" + std::to_string(items[8]->catid()) +
                      "&lastid=" + std::to_string(items[9]->propId()) +
                      "&type=" + std::to_string(engine.selectedType()) + "&page=1&lang=" + c.lang);
        EXPECT_EQ(items.size(), 14u);
    }
}

// A tap on a picture item opens the viewer on that item: its title, its pictures and their
// captions, as the sample server numbers the tab's items.
TEST_F(PictureTabTest, TheViewerShowsTheItemTapped) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Util::initUserLanguage(language);
        // Rows 3 and 4: the first item and the second, with one and two pictures.
        for (std::int64_t row : {3, 4}) {
            SCOPED_TRACE(row);
            auto tab = pictureTab();
            auto& table = *tab->engine()->table();
            table.setContentOffset({0, table.rectForRowAtIndexPath({0, row}).y()});
            settle();
            auto cell = std::dynamic_pointer_cast<ImageCell>(table.cellForRowAtIndexPath({0, row}));
            ASSERT_TRUE(cell);
            const std::string title = cell->lableForTitle()->text();
            std::shared_ptr<NewsModel> tapped;
            // The first with that title: the pool repeats further down the list.
            for (const auto& item : tab->engine()->items()) {
                if (item->title() == title) {
                    tapped = item;
                    break;
                }
            }
            ASSERT_TRUE(tapped && tapped->pictureObject() && !tapped->pictureObject()->empty());

            ui::EventInjector().tap(*cell);
            advance(1);
            auto viewer = std::dynamic_pointer_cast<ImageContentViewController>(
                tab->navigationController()->topViewController());
            ASSERT_TRUE(viewer);
            ASSERT_TRUE(viewer->news());
            EXPECT_EQ(viewer->news()->propId(), tapped->propId());
            EXPECT_EQ(viewer->lableForTitle()->text(), title);
            EXPECT_EQ(viewer->imageViews().size(), tapped->pictureObject()->size());
            EXPECT_EQ(viewer->lableForText()->text(),
                      *(*tapped->pictureObject())[0]["text"].asText());
        }
    }
}

// Another screen's sound ends while the tab is on screen: the player stops, and only while the
// tab owns the playlist does it walk on through its own (silent) entries, one a second.
TEST_F(PictureTabTest, AnEndedSoundStopsThePlayerAndStepsOnlyThroughItsOwnList) {
    auto tab = pictureTab();
    const auto& items = tab->engine()->items();
    auto foreign = std::make_shared<NewsModel>();
    foreign->setPropId(1);
    struct Case {
        const char* name;
        std::shared_ptr<NewsModel> playing;
        bool owns;
        std::int64_t after;  // the play index after three seconds
    };
    const std::vector<Case> cases = {
        {"its own entry", items[0], true, 3},
        {"another list's entry", foreign, true, 0},
        {"another screen owns the playlist", items[0], false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = AppDelegate::shared();
        auto player = std::make_shared<AudioPlayer>();
        player->setUrl("http://127.0.0.1:1/sound.wav");
        player->play();
        delegate->setAudioPlayer(player);
        delegate->setAudioController(c.owns ? std::shared_ptr<core::Object>(tab)
                                            : std::make_shared<core::Object>());
        delegate->setPlayIndex(0);
        delegate->setAudioNews(c.playing);
        core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdle");
        EXPECT_EQ(player->streamer(), nullptr);
        for (int second = 0; second < 3; ++second) advance(ListEngine::kAdvanceDelay);
        EXPECT_EQ(delegate->playIndex(), c.after);
        // The walk ends once another screen takes the playlist.
        delegate->setAudioController(nullptr);
        advance(ListEngine::kAdvanceDelay);
    }
}

// A button announced as "AudioButtonPressed" plays its row while the tab is on screen, as a
// row's play button would; a sender that is no button, or a tab off screen, plays nothing.
TEST_F(PictureTabTest, AnAnnouncedButtonPlaysItsRowWhileTheTabIsOnScreen) {
    auto tab = pictureTab();
    const auto& items = tab->engine()->items();
    ASSERT_GT(items.size(), 3u);
    auto delegate = AppDelegate::shared();
    auto button = ui::create<ui::Button>(ui::Rect(0, 0, 20, 20));
    button->setTag(3);
    auto& center = core::NotificationCenter::defaultCenter();

    center.post("AudioButtonPressed", std::make_shared<core::Object>());
    EXPECT_FALSE(delegate->audioButton());

    center.post("AudioButtonPressed", button);
    EXPECT_EQ(delegate->audioButton(), button);
    EXPECT_EQ(delegate->playIndex(), 3);
    EXPECT_EQ(delegate->audioNews(), items[3]);
    EXPECT_EQ(delegate->audioController(), std::static_pointer_cast<core::Object>(tab));

    tab->viewWillDisappear(false);
    delegate->setAudioButton(nullptr);
    button->setTag(4);
    center.post("AudioButtonPressed", button);
    EXPECT_FALSE(delegate->audioButton());
    EXPECT_EQ(delegate->playIndex(), 3);
}

}  // namespace
}  // namespace readingtest
