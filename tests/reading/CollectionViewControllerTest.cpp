// The favourites screen: what it reads back from the store, its rows by kind, the remove mode,
// the article a row opens, playback along the favourites, and a store that cannot be read.

#include <gtest/gtest.h>

#include "frame/Playback.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "reading/ArticleRow.hpp"
#include "reading/CollectionViewController.hpp"
#include "reading/CompanyCell.hpp"
#include "reading/FavouritesStore.hpp"
#include "reading/NewsCell.hpp"
#include "reading/PersonCell.hpp"
#include "reading/TVCell.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/reading/ToastTexts.hpp"
#include "tests/support/TestSupport.hpp"

namespace readingtest {
namespace collection_view_controller_test {

// Fixture for the favourites screen. Favourites are written straight into FavouritesStore, and a
// new screen is shown to read them back.
class CollectionViewControllerTest : public ListFixture {
protected:
    // Each article belongs to category 12 and is titled after its id. The kind goes into newsType,
    // and when speaks is false the sound path is left empty.
    static std::shared_ptr<NewsModel> article(std::int64_t id, std::uint64_t kind = 0,
                                              bool speaks = true) {
        auto news = std::make_shared<NewsModel>();
        news->setPropId(id);
        news->setCatid(12);
        news->setTitle("favourite " + std::to_string(id));
        news->setThumbnail(std::string("thumbs/0.png"));
        news->setNewsType(kind);
        news->setSound(std::string(speaks ? "sound/clip.wav" : ""));
        return news;
    }
    // Favourites 1..count, as the article pages add them: the last one added shows first.
    static void addFavourites(std::int64_t count, std::int64_t firstId = 1) {
        // Each id is toggled into the store in rising order. For example, addFavourites(2) stores
        // 1 and then 2, and the screen shows {2, 1}.
        for (std::int64_t id = firstId; id < firstId + count; ++id)
            FavouritesStore::toggle(*article(id));
    }
    // The screen is shown before it is returned, so its view has loaded and its appearing steps
    // have run.
    std::shared_ptr<CollectionViewController> favourites() {
        auto screen = ui::create<CollectionViewController>();
        show(screen);
        return screen;
    }
    // idsOf reads the store, while shown below reads the screen's own list. The two are compared
    // separately to tell the stored state apart from what is on screen.
    static std::vector<std::int64_t> idsOf(const FavouritesStore::List& list) {
        std::vector<std::int64_t> ids;
        for (const auto& news : list) ids.push_back(news->propId());
        return ids;
    }
    static std::vector<std::int64_t> shown(const CollectionViewController& screen) {
        std::vector<std::int64_t> ids;
        for (const auto& news : screen.newsList()) ids.push_back(news->propId());
        return ids;
    }
    // The cell is asked from the controller's data source for section 0, without going through the
    // table's visible cells.
    static std::shared_ptr<ui::TableViewCell> cellAt(CollectionViewController& screen,
                                                     std::int64_t row) {
        return screen.cellForRowAtIndexPath(*screen.collectionTable(), {0, row});
    }
};

TEST_F(CollectionViewControllerTest, AFavouriteAddedOnAnArticlePageIsReadBackAtTheTop) {
    addFavourites(2);
    auto screen = favourites();
    EXPECT_EQ(shown(*screen), (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(screen->collectionTable()->superview(), screen->view());
    // Once shown, the screen's sound list is the one in the app delegate's itemArray, and the
    // screen becomes the delegate's audio controller.
    EXPECT_EQ(AppDelegate::shared()->itemArray(), screen->soundArray());
    EXPECT_EQ(AppDelegate::shared()->audioController(), screen);

    // Article pages over the screen make one article a favourite and another one no longer.
    for (std::int64_t id : {3, 1}) {
        // Article 3 is not yet a favourite, so its page adds it; article 1 is one, so its page
        // removes it. The screen ends with {3, 2}.
        auto page = WebViewController::initWithNews(article(id), "");
        screen->navigationController()->pushViewController(page, false);
        settle();
        ASSERT_TRUE(page->favoriteButton());
        page->actionForFavorite(*page->favoriteButton());
        // Popping the page brings the screen back into view, and that is when it reads the store
        // again.
        screen->navigationController()->popViewController(false);
        settle();
    }
    EXPECT_EQ(shown(*screen), (std::vector<std::int64_t>{3, 2}));
    EXPECT_EQ(screen->collectionTable()->numberOfRowsInSection(0), 2);
}

// The stored newsType picks the cell. Kinds 4, 3 and 1 get company, person and TV cells. Kinds 0
// and 5 both get news cells, but kind 5's row is half the screen's width high instead of 70.
TEST_F(CollectionViewControllerTest, EachFavouriteIsDrawnByTheKindItWasStoredWith) {
    struct Case {
        std::uint64_t kind;
        const char* reuse;
        double height;
    };
    const std::vector<Case> cases = {
        {4, "company", 70}, {3, "person", 70},       {1, "tv_cell", 70},
        {0, "news", 70},    {5, "news", kWidth / 2},
    };
    FavouritesStore::List list;
    // Ids are 10 plus the kind, so every case is a distinct article. The list is saved in case
    // order, and row i is checked against case i.
    for (const Case& c : cases)
        list.push_back(article(10 + static_cast<std::int64_t>(c.kind), c.kind));
    FavouritesStore::save(list);
    auto screen = favourites();
    ASSERT_EQ(screen->newsList().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].kind);
        const auto row = static_cast<std::int64_t>(i);
        auto cell = cellAt(*screen, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), cases[i].reuse);
        EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->collectionTable(), {0, row}),
                  cases[i].height);
        // Video rows have no play button; the others play through the screen.
        if (auto article = std::dynamic_pointer_cast<ArticleRow>(cell)) {
            EXPECT_EQ(article->buttonForRadio()->tag(), row);
            EXPECT_EQ(article->remove()->tag(), row);
        } else {
            // Among these cases only kind 1 draws a row that is not an ArticleRow.
            EXPECT_TRUE(std::dynamic_pointer_cast<TVCell>(cell));
        }
    }
}

TEST_F(CollectionViewControllerTest, NoFavouritesShowsTheEmptyToastAndNoList) {
    auto screen = favourites();
    EXPECT_TRUE(screen->newsList().empty());
    // With nothing to show, the table is never added to the screen's view; only the empty toast
    // appears.
    EXPECT_FALSE(screen->collectionTable()->superview());
    EXPECT_EQ(toastTexts(*screen->view()),
              std::vector<std::string>{Util::get("ALERT_COLLECTION_EMPITY")});
}

TEST_F(CollectionViewControllerTest, AnUnreadableStoreIsKeptAsideAndAFreshListStarts) {
    auto& settings = core::Settings::standard();
    const std::string key = Util::get("KEY_FOR_COLLECTION");
    // These bytes are plain text, not an archive, so reading the store fails.
    const core::Bytes garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'};
    settings.set(key, core::Value(garbage));
    auto screen = favourites();
    EXPECT_TRUE(screen->newsList().empty());
    EXPECT_EQ(toastTexts(*screen->view()),
              std::vector<std::string>{Util::get("ALERT_COLLECTION_EMPITY")});
    // The unreadable value is moved aside under the key with .unreadable-1 appended, byte for
    // byte, and the store starts empty.
    const std::string aside = key + ".unreadable-1";
    ASSERT_TRUE(settings.object(aside));
    ASSERT_TRUE(settings.object(aside)->asData());
    EXPECT_EQ(*settings.object(aside)->asData(), garbage);

    // New favourites start a fresh list; what was kept aside stays as it was.
    FavouritesStore::toggle(*article(7));
    // Appearing again rereads the store, which now holds only the fresh favourite 7.
    screen->viewWillAppear(false);
    EXPECT_EQ(shown(*screen), (std::vector<std::int64_t>{7}));
    EXPECT_EQ(*settings.object(aside)->asData(), garbage);
}

TEST_F(CollectionViewControllerTest, RemoveModeUncoversTheRowsRemovesThroughAndEndsOnLeaving) {
    addFavourites(5);
    auto screen = favourites();
    auto& table = *screen->collectionTable();
    // The screen's remove button turns remove mode on. Advancing the clock lets the rows' shift
    // take effect before it is checked.
    screen->remove()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    advance(1);
    EXPECT_TRUE(screen->isEdit());
    EXPECT_FALSE(table.allowsSelection());
    EXPECT_EQ(screen->remove()->image(ui::Control::Normal),
              ui::Image::named("REMOVE_FOR_COLLECTION_WHITE"));
    auto row = std::dynamic_pointer_cast<ArticleRow>(table.cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(row);
    // In remove mode the row's picture is moved away from the row's originX; at rest the two are
    // equal again.
    EXPECT_NE(row->originX(), row->picture()->frame().x());
    // No article opens in this mode.
    screen->didSelectRowAtIndexPath(table, {0, 0});
    advance(1);
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);

    // Row 2 of 5 goes from the list, the playlist and the store.
    const std::vector<std::string> playlist = AppDelegate::shared()->itemArray();
    // Marking playlist entry 2 lets the count check below prove that this exact entry left the
    // playlist, not some other one.
    AppDelegate::shared()->itemArray()[2] = "third";
    row->remove()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    settle();
    // Row 2 of {5, 4, 3, 2, 1} holds favourite 3, so 3 goes from the screen and from the store
    // alike.
    EXPECT_EQ(shown(*screen), (std::vector<std::int64_t>{5, 4, 2, 1}));
    EXPECT_EQ(idsOf(FavouritesStore::load()), (std::vector<std::int64_t>{5, 4, 2, 1}));
    EXPECT_EQ(AppDelegate::shared()->itemArray().size(), playlist.size() - 1);
    EXPECT_EQ(std::count(AppDelegate::shared()->itemArray().begin(),
                         AppDelegate::shared()->itemArray().end(), "third"),
              0);
    // The success toast goes to the application window, not to the screen's view.
    EXPECT_EQ(toastTexts(*ViewsHost::applicationWindow()),
              std::vector<std::string>{Util::get("ALERT_REMOVE_SUCCESS")});

    // Leaving in remove mode ends it; coming back shows the rows at rest.
    screen->viewWillDisappear(false);
    screen->viewWillAppear(false);
    advance(1);
    EXPECT_FALSE(screen->isEdit());
    EXPECT_TRUE(table.allowsSelection());
    EXPECT_EQ(screen->remove()->image(ui::Control::Normal),
              ui::Image::named("REMOVE_FOR_COLLECTION"));
    for (const auto& cell : table.visibleCells()) {
        auto shownRow = std::dynamic_pointer_cast<ArticleRow>(cell);
        ASSERT_TRUE(shownRow);
        EXPECT_EQ(shownRow->originX(), shownRow->picture()->frame().x());
    }
}

// A removal that cannot be written (a full disk, a home that cannot be written) is not made: the
// row stays in the list and the playlist, the window says so, and a restart finds it too.
TEST_F(CollectionViewControllerTest, ARemovalThatCannotBeKeptLeavesTheRowAndIsSaid) {
    addFavourites(3);
    auto screen = favourites();
    auto& table = *screen->collectionTable();
    screen->remove()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    advance(1);
    auto row = std::dynamic_pointer_cast<ArticleRow>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(row);
    const std::vector<std::string> playlist = AppDelegate::shared()->itemArray();
    ToastView::resetForTesting();
    {
        // Writes to the settings fail only while this object lives; leaving the block ends that.
        testsupport::UnwritableSettings unwritable;
        row->remove()->sendActionsForControlEvents(ui::Control::TouchUpInside);
        settle();
        // Row 1 is favourite 2. It stays on screen, in the table and in the playlist, and a
        // failure toast is shown instead.
        EXPECT_EQ(shown(*screen), (std::vector<std::int64_t>{3, 2, 1}));
        EXPECT_EQ(table.numberOfRowsInSection(0), 3);
        EXPECT_EQ(AppDelegate::shared()->itemArray(), playlist);
        EXPECT_EQ(toastTexts(*ViewsHost::applicationWindow()),
                  std::vector<std::string>{Util::get("content_canTsave")});
    }
    // Resetting the standard settings makes them be read again, as after a restart, and favourite
    // 2 is still in the store.
    core::Settings::resetStandardForTesting();
    EXPECT_EQ(idsOf(FavouritesStore::load()), (std::vector<std::int64_t>{3, 2, 1}));
}

// Only a video, kind 1, on system 8.0 or later opens a WebKitViewController. Video on 7.1 and any
// other kind on any system open a WebViewController. Either way the page is titled with the
// collect title and shows the selected favourite.
TEST_F(CollectionViewControllerTest, AVideoOpensTheScriptCapablePageOnlyFromSystemEight) {
    struct Case {
        const char* system;
        std::uint64_t kind;
        bool scriptCapable;
    };
    const std::vector<Case> cases = {
        {"8.0", 1, true},
        {"7.1", 1, false},
        {"8.0", 0, false},
        {"9.3", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " kind " + std::to_string(c.kind));
        // A copy of the current device is changed and installed, so the system version holds for
        // the rest of the case.
        ui::Device device = ui::Device::current();
        device.systemVersion = c.system;
        ui::Device::setCurrent(device);
        // Each case stores a single favourite and builds a new screen, so row 0 is that article.
        FavouritesStore::save({article(40, c.kind)});
        auto screen = favourites();
        screen->didSelectRowAtIndexPath(*screen->collectionTable(), {0, 0});
        advance(1);
        auto top = screen->navigationController()->topViewController();
        if (c.scriptCapable) {
            auto page = std::dynamic_pointer_cast<WebKitViewController>(top);
            ASSERT_TRUE(page);
            EXPECT_EQ(page->name(), Util::get("BUTTON_TITLE_COLLECT"));
            EXPECT_EQ(page->news(), screen->newsList()[0]);
        } else {
            auto page = std::dynamic_pointer_cast<WebViewController>(top);
            ASSERT_TRUE(page);
            EXPECT_EQ(page->name(), Util::get("BUTTON_TITLE_COLLECT"));
            EXPECT_EQ(page->news(), screen->newsList()[0]);
        }
    }
}

// After the first favourite ends, the next one starts only after a delay. What the screen's state
// is at that moment decides what plays.
TEST_F(CollectionViewControllerTest, PlaybackFollowsTheFavouritesAsTheyAreWhenTheStepFires) {
    struct Case {
        const char* name;
        // Runs after the first favourite ended, before the delayed step.
        std::function<void(CollectionViewController&)> meddle;
        std::int64_t playsNext;  // the favourite played next (of 1 to 5), 0 for none
    };
    const std::vector<Case> cases = {
        {"plain", [](CollectionViewController&) {}, 4},
        // The favourite that was next is removed: the one now at that row is not started.
        {"the next one removed",
         [](CollectionViewController&) {
             auto button = std::make_shared<ui::Button>();
             button->setTag(1);
             core::NotificationCenter::defaultCenter().post("remove_collection", button);
         },
         0},
        {"another list took playback",
         [](CollectionViewController&) {
             // Another object becomes the delegate's audio controller, so this screen no longer
             // drives playback and must not advance.
             AppDelegate::shared()->setAudioController(std::make_shared<core::Object>());
         },
         0},
    };
    // Favourites are added as firstId to firstId+4 and shown newest first. Row 1 is then
    // firstId+3, which is favourite 4 of 5, as the plain case expects.
    std::int64_t firstId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Other articles each time, so that no case finds its first favourite already playing.
        FavouritesStore::save({});
        addFavourites(5, firstId);
        auto screen = favourites();
        // Streams are cleared here, so the first play makes one stream and an advance makes a
        // second one.
        streams_.clear();
        auto row = std::dynamic_pointer_cast<ArticleRow>(cellAt(*screen, 0));
        ASSERT_TRUE(row);
        row->buttonForRadio()->sendActionsForControlEvents(ui::Control::TouchUpInside);
        settle();
        auto delegate = AppDelegate::shared();
        EXPECT_EQ(delegate->playIndex(), 0);
        EXPECT_EQ(delegate->audioNews(), screen->newsList()[0]);
        // The idle notice stands for the first favourite having ended; the advance waits
        // kAdvanceDelay after it.
        core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdle");
        c.meddle(*screen);
        advance(CollectionViewController::kAdvanceDelay);
        if (c.playsNext) {
            ASSERT_TRUE(delegate->audioNews());
            EXPECT_EQ(delegate->audioNews()->propId(), firstId - 1 + c.playsNext);
            EXPECT_EQ(delegate->playIndex(), 1);
            EXPECT_EQ(streams_.size(), 2u);
        } else {
            EXPECT_EQ(streams_.size(), 1u);
        }
        firstId += 10;
    }
}

TEST_F(CollectionViewControllerTest, NoAdvanceForAFavouriteThatIsNotTheOneThatEnded) {
    addFavourites(3);
    auto screen = favourites();
    auto delegate = AppDelegate::shared();
    auto foreign = article(99);
    struct Case {
        const char* name;
        std::int64_t playIndex;
        std::shared_ptr<NewsModel> playing;
    };
    // Each case has nothing to play next: index 2 is the last of three, the article at index 0 is
    // not the screen's own, and index 7 is past the list's end.
    const std::vector<Case> cases = {
        {"the last favourite", 2, screen->newsList()[2]},
        {"an article of another list at the same index", 0, foreign},
        {"an index past the shrunken list", 7, screen->newsList()[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first gives playback back to this screen, so the only thing that stops the
        // advance is the case's index and article.
        delegate->setAudioController(screen);
        delegate->setPlayIndex(c.playIndex);
        delegate->setAudioNews(c.playing);
        core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdle");
        advance(CollectionViewController::kAdvanceDelay);
        EXPECT_EQ(delegate->playIndex(), c.playIndex);
        // No stream may be started at all, and the play index must stay as it was set.
        EXPECT_TRUE(streams_.empty());
    }
}

// A favourite or a list row played while the live radio plays under a floating radio control:
// the control, which showed the state, stops animating, and the row's button shows it instead.
TEST_F(CollectionViewControllerTest, PlayingARowResetsTheRadioControlThatShowedTheState) {
    addFavourites(2);
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::Button>()> playButton;
    };
    const std::vector<Case> cases = {
        {"a favourite",
         [this] {
             auto screen = favourites();
             auto row = std::dynamic_pointer_cast<ArticleRow>(cellAt(*screen, 0));
             return row ? row->buttonForRadio() : nullptr;
         }},
        {"a list row",
         [this] {
             auto& engine = *newsList(channel(3))->engine();
             auto row = std::dynamic_pointer_cast<ArticleRow>(
                 engine.table()->cellForRowAtIndexPath({0, engine.rowOfItem(0)}));
             return row ? row->buttonForRadio() : nullptr;
         }},
    };
    auto delegate = AppDelegate::shared();
    // The live radio has one stream, which playRadio(false, 0) starts.
    delegate->setRadioArray(std::vector<std::string>{"radio/a.wav"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = c.playButton();
        ASSERT_TRUE(button);
        auto control = ui::create<ui::Button>(ui::Rect(0, 0, 50, 50));
        // The control is marked as the radio control, and its waves animate while the radio plays.
        // The delegate is told that this control shows the playing state.
        Playback::setKind(*control, PlaybackButtonKind::RadioControl);
        auto waves = control->addNewSubview<ui::ImageView>(ui::Rect(0, 0, 50, 50));
        waves->setAnimationImages({ui::Image::named("RADIO_GIF_1")});
        delegate->setAudioButton(control);
        delegate->playRadio(false, 0);
        // The stream is driven to Playing so the waves start animating before the row is pressed.
        streams_.back()->driveTo(media::AudioStream::State::Playing);
        settle();
        ASSERT_TRUE(waves->isAnimating());

        // Pressing the row's play button stops the control's waves and makes the row's button the
        // delegate's audio button.
        button->sendActionsForControlEvents(ui::Control::TouchUpInside);
        settle();
        EXPECT_FALSE(waves->isAnimating());
        EXPECT_EQ(delegate->audioButton(), button);
    }
}

}  // namespace collection_view_controller_test
}  // namespace readingtest
