// The radio tab: its requests and rows, taps on programmes, the player bar's play, previous and
// next, the hand-over to and from the live radio, and the end of a programme.

#include <gtest/gtest.h>

#include "platform/core/NotificationCenter.hpp"
#include "reading/RadioCell.hpp"
#include "reading/RadioTableViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace {

// Helpers shared by the radio tab tests. Each call to radioTab builds and shows a fresh tab, while
// the play index, audio button, audio news and audio controller live on the shared AppDelegate and
// carry over between steps and cases. streams_ is the fixture's list of audio streams, newest
// last.
class RadioTabTest : public ListFixture {
protected:
    // Once this returns, the first page has already been requested, since PagesAndRows checks the
    // list query straight afterwards.
    std::shared_ptr<RadioTableViewController> radioTab() {
        auto screen = ui::create<RadioTableViewController>();
        show(screen);
        return screen;
    }
    // With no image for the normal state this gives an empty name, so a comparison with "PAUSE" or
    // "PLAY_TOP" fails instead of dereferencing null.
    static std::string imageOf(const ui::Button& button) {
        auto image = button.image(ui::Control::Normal);
        return image ? image->name() : "";
    }
    // The title colour of a programme's row (red while it is highlighted); clear off screen.
    static ui::Color colourOf(RadioTableViewController& radio, std::int64_t index) {
        // rowOfItem maps an item index to its table row. The player bar, data tiles and types come
        // first, so item 4, the advertisement, sits at row 7.
        auto cell = std::dynamic_pointer_cast<RadioCell>(
            radio.engine()->table()->cellForRowAtIndexPath({0, radio.engine()->rowOfItem(index)}));
        // A row that has no cell yields clear, which never equals red, so a check for red on an
        // off-screen row fails.
        return cell ? cell->lableForTitle()->textColor() : ui::Color::clear();
    }
    void press(ui::Button& button) {
        // settle runs the work this tap queued. Steps scheduled with a delay still need advance to
        // come due.
        button.sendActionsForControlEvents(ui::Control::TouchUpInside);
        settle();
    }
    // The player bar's buttons: previous, play, next.
    static std::shared_ptr<ui::Button> barButton(RadioTableViewController& radio, int which) {
        // The player bar is always row 0. Its content view's subviews are indexed 0 previous, 1
        // play, 2 next, and at() throws if the bar has fewer.
        auto bar = radio.engine()->table()->cellForRowAtIndexPath({0, 0});
        return std::dynamic_pointer_cast<ui::Button>(
            bar->contentView()->subviews().at(static_cast<std::size_t>(which)));
    }
    // The stream of the newest playback, now playing.
    void heard() {
        ASSERT_FALSE(streams_.empty());
        // Tests call this after each start, so the player sees the newest stream report that it is
        // playing before the next tap or press.
        streams_.back()->driveTo(media::AudioStream::State::Playing);
        settle();
    }
    std::int64_t playing() const { return AppDelegate::shared()->playIndex(); }
};

TEST_F(RadioTabTest, PagesAndRows) {
    auto radio = radioTab();
    auto& engine = *radio->engine();
    auto& table = *engine.table();
    // Between its own title bar and the tab bar.
    EXPECT_EQ(table.frame(), ui::Rect(0, 64, kWidth, kHeight - 64 - 49));
    // The first page has no category, no last id and type 0.
    EXPECT_EQ(lastQuery("/api/radio/list"), "GET catid=0&lastid=0&type=0&page=0&lang=ug");
    ASSERT_EQ(engine.items().size(), 10u);
    ASSERT_TRUE(engine.items()[4]->isAdver());
    struct Row {
        std::int64_t row;
        double height;
    };
    // The player bar, no data tiles, the types, a programme, an advertisement.
    for (const Row& r : std::vector<Row>{{0, kWidth / 1.8}, {1, 0}, {2, 30}, {3, 40}, {7, 64}}) {
        SCOPED_TRACE(r.row);
        EXPECT_NEAR(*engine.heightForRowAtIndexPath(table, {0, r.row}), r.height, 0.01);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<RadioCell>(table.cellForRowAtIndexPath({0, 3})));

    // The further page names the category of the item before the last and the last item.
    scrollTo(engine, 0);
    settle();
    const auto& before = engine.items();
    // Paging goes on from the last item's propId and the category of items[8], with type 31 and
    // page 1.
    EXPECT_EQ(lastQuery("/api/radio/list"), "GET catid=" + std::to_string(before[8]->catid()) +
                                                "&lastid=" + std::to_string(before[9]->propId()) +
                                                "&type=31&page=1&lang=ug");
    // The further page adds four items. The delegate's item array is then the list's sound array,
    // so the player steps through the whole list.
    EXPECT_EQ(engine.items().size(), 14u);
    EXPECT_EQ(AppDelegate::shared()->itemArray(), engine.soundArray());

    // In Uyghur the last type is chosen first.
    engine.typePressed(*engine.buttonArray().at(0));
    settle();
    // Choosing a type reloads from scratch, so page, catid and lastid return to 0.
    EXPECT_EQ(lastQuery("/api/radio/list"), "GET catid=0&lastid=0&type=33&page=0&lang=ug");
}

TEST_F(RadioTabTest, ATapPlaysAProgrammeAndTheSameTapPausesAndResumesIt) {
    auto radio = radioTab();
    auto& engine = *radio->engine();
    auto tap = [&](std::int64_t index) {
        engine.didSelectRowAtIndexPath(*engine.table(), {0, engine.rowOfItem(index)});
        settle();
    };
    struct Step {
        std::int64_t tap;
        std::int64_t plays;  // the play index afterwards
        const char* image;   // the play button's
        bool red;            // the tapped row's look
        std::size_t streams;
        const char* lastCall;  // of the newest stream
    };
    // Tapping item 0 starts it. A second tap pauses that same stream, and a third resumes it
    // without a new stream. Tapping item 2 then opens a second stream.
    const std::vector<Step> steps = {
        {0, 0, "PAUSE", true, 1, "start"},
        {0, 0, "PLAY_TOP", false, 1, "pause"},
        {0, 0, "PAUSE", true, 1, "start"},
        {2, 2, "PAUSE", true, 2, "start"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i);
        tap(s.tap);
        EXPECT_EQ(playing(), s.plays);
        // After every tap the delegate's audio button is the tab's own play button, so the bar's
        // image follows the state of the programme.
        EXPECT_EQ(AppDelegate::shared()->audioButton(), radio->playButton());
        EXPECT_EQ(imageOf(*radio->playButton()), s.image);
        EXPECT_EQ(colourOf(*radio, s.tap) == ui::Color::redColor(), s.red);
        ASSERT_EQ(streams_.size(), s.streams);
        EXPECT_EQ(streams_.back()->calls().back(), s.lastCall);
        // Only a playing step is driven to Playing. The paused stream stays as the pause left it.
        if (s.red) heard();
    }
    // Only the row that plays is red.
    EXPECT_EQ(colourOf(*radio, 0), ui::Color::black());
}

TEST_F(RadioTabTest, ThePlayerBarStepsThroughTheListPassingAdvertisementsOver) {
    auto radio = radioTab();
    auto& items = radio->engine()->items();
    ASSERT_TRUE(items[4]->isAdver());
    auto previous = barButton(*radio, 0);
    auto play = barButton(*radio, 1);
    auto next = barButton(*radio, 2);
    ASSERT_EQ(play, radio->playButton());
    struct Step {
        const char* name;
        std::shared_ptr<ui::Button> button;
        std::vector<double> waits;
        std::int64_t plays;  // -1: nothing new plays
    };
    // Next onto item 4, the advertisement, hands over after kAdvertDelay, then moves on to item 5
    // after a further kStepDelay. Previous from 5 skips back over the advertisement to 3.
    const std::vector<Step> steps = {
        {"play starts the first", play, {RadioTableViewController::kFirstDelay}, 0},
        {"next", next, {RadioTableViewController::kStepDelay}, 1},
        {"next", next, {RadioTableViewController::kStepDelay}, 2},
        {"next", next, {RadioTableViewController::kStepDelay}, 3},
        // The advertisement is handed over later, its blank sound moves on at once.
        {"next onto an advertisement",
         next,
         {RadioTableViewController::kAdvertDelay, RadioTableViewController::kStepDelay},
         5},
        {"previous over the advertisement", previous, {RadioTableViewController::kStepDelay}, 3},
        {"previous", previous, {RadioTableViewController::kStepDelay}, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const std::size_t streams = streams_.size();
        press(*s.button);
        for (double wait : s.waits) advance(wait);
        EXPECT_EQ(playing(), s.plays);
        // Each press ends in exactly one new stream, whose URL holds the sound of the item now
        // playing.
        ASSERT_EQ(streams_.size(), streams + 1);
        EXPECT_NE(streams_.back()->url().find(*items[static_cast<std::size_t>(s.plays)]->sound()),
                  std::string::npos);
        EXPECT_EQ(AppDelegate::shared()->audioNews(), items[static_cast<std::size_t>(s.plays)]);
        heard();
        EXPECT_EQ(imageOf(*play), "PAUSE");
        // The rows from the advertisement on are below the fold.
        if (s.plays < 4) {
            EXPECT_EQ(colourOf(*radio, s.plays), ui::Color::redColor());
        }
    }

    // Previous on the first programme stops it; next on the last only resets the looks.
    AppDelegate::shared()->setPlayIndex(0);
    AppDelegate::shared()->setAudioNews(items[0]);
    const std::size_t streams = streams_.size();
    press(*previous);
    advance(1);
    EXPECT_EQ(streams_.size(), streams);
    EXPECT_EQ(AppDelegate::shared()->audioPlayer()->streamer(), nullptr);
    EXPECT_EQ(imageOf(*play), "PLAY_TOP");
    EXPECT_EQ(colourOf(*radio, 0), ui::Color::black());
    // At the last item, next opens no stream either.
    AppDelegate::shared()->setPlayIndex(static_cast<std::int64_t>(items.size()) - 1);
    AppDelegate::shared()->setAudioNews(items.back());
    press(*next);
    advance(1);
    EXPECT_EQ(streams_.size(), streams);
}

// Next only schedules the step, and meddle runs before kStepDelay elapses. Clearing the delegate's
// audio controller, or reloading the list through a type, must cancel the step.
TEST_F(RadioTabTest, AStepDueLaterPlaysOnlyIfNothingTookOverMeanwhile) {
    struct Case {
        const char* name;
        std::function<void(RadioTabTest&, RadioTableViewController&)> meddle;
        bool plays;
    };
    const std::vector<Case> cases = {
        {"nothing meddles", [](RadioTabTest&, RadioTableViewController&) {}, true},
        {"the live radio took over",
         [](RadioTabTest&, RadioTableViewController&) {
             AppDelegate::shared()->setAudioController(nullptr);
         },
         false},
        {"the list was reloaded",
         [](RadioTabTest& test, RadioTableViewController& radio) {
             radio.engine()->typePressed(*radio.engine()->buttonArray().at(0));
             test.settle();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh tab, but the AppDelegate is shared, so the live-radio case's
        // cleared controller is not reset by the fixture here.
        auto radio = radioTab();
        auto& engine = *radio->engine();
        engine.didSelectRowAtIndexPath(*engine.table(), {0, engine.rowOfItem(0)});
        settle();
        heard();
        const std::size_t streams = streams_.size();
        press(*barButton(*radio, 2));
        c.meddle(*this, *radio);
        advance(RadioTableViewController::kStepDelay);
        EXPECT_EQ(streams_.size(), streams + (c.plays ? 1 : 0));
    }
}

// Driving the stream to Idle after it played opens no stream within 2 seconds. The play index
// stays 0 and the button returns to PLAY_TOP.
TEST_F(RadioTabTest, AProgrammeThatEndsDoesNotStartTheNext) {
    auto radio = radioTab();
    press(*radio->playButton());
    advance(RadioTableViewController::kFirstDelay);
    heard();
    streams_.back()->driveTo(media::AudioStream::State::Idle);
    advance(2);
    EXPECT_EQ(streams_.size(), 1u);
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(imageOf(*radio->playButton()), "PLAY_TOP");
}

TEST_F(RadioTabTest, TheLiveRadioTakesOverAndThePlayButtonTakesBackFromTheFirstProgramme) {
    auto radio = radioTab();
    auto& engine = *radio->engine();
    engine.didSelectRowAtIndexPath(*engine.table(), {0, engine.rowOfItem(2)});
    settle();
    heard();
    ASSERT_TRUE(radio->selectedCell());

    // The tab shell's radio control: the live radio plays and the highlighted row is dropped.
    auto delegate = AppDelegate::shared();
    // The delegate's audio button becomes a new button, not the tab's play button, before the live
    // radio plays from the first of its two sounds.
    auto control = ui::create<ui::Button>();
    control->setTag(-1);
    delegate->setAudioButton(control);
    delegate->setRadioArray(std::vector<std::string>{"radio/live1.wav", "radio/live2.wav"});
    delegate->playRadio(false, 0);
    // The tab reacts to this notification by dropping its highlighted row. It also resets its
    // current index to the row of the first item.
    core::NotificationCenter::defaultCenter().post("BigRadioPressed");
    settle();
    ASSERT_NE(streams_.back()->url().find("radio"), std::string::npos);
    heard();
    EXPECT_FALSE(radio->selectedCell());
    EXPECT_EQ(colourOf(*radio, 2), ui::Color::black());
    EXPECT_EQ(radio->currentIndex(), engine.rowOfItem(0));

    // The play button stops the radio and starts the list from its first programme.
    const std::size_t streams = streams_.size();
    // Pressing play stops the live stream at once and takes the audio button back. The first
    // programme only starts after kFirstDelay, and the tab then becomes the delegate's audio
    // controller.
    press(*radio->playButton());
    EXPECT_EQ(delegate->audioPlayer()->streamer(), nullptr);
    EXPECT_EQ(delegate->audioButton(), radio->playButton());
    advance(RadioTableViewController::kFirstDelay);
    ASSERT_EQ(streams_.size(), streams + 1);
    EXPECT_EQ(playing(), 0);
    EXPECT_NE(streams_.back()->url().find(*engine.items()[0]->sound()), std::string::npos);
    EXPECT_EQ(delegate->audioController(), radio);
}

TEST_F(RadioTabTest, NextStepsOnlyFromTheProgrammeOfThisListThatPlayedLast) {
    auto radio = radioTab();
    const auto& items = radio->engine()->items();
    // The foreign item is a separate object, so it never equals items[1], whatever its propId.
    auto foreign = std::make_shared<NewsModel>();
    foreign->setPropId(1);
    struct Case {
        const char* name;
        std::int64_t playIndex;
        std::shared_ptr<NewsModel> playing;
        bool ownButton;  // the play button shows the state
        bool steps;
    };
    // Idle moves on only when the index lies inside the list, the delegate's audio news is that
    // very item and the audio button is this tab's play button. The list holds 10 items, so index
    // 40 is out of range.
    const std::vector<Case> cases = {
        {"its own programme", 1, items[1], true, true},
        {"another list's item at the same index", 1, foreign, true, false},
        {"an index past the list", 40, items[1], true, false},
        {"a row's button shows the state", 1, items[1], false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = AppDelegate::shared();
        delegate->setAudioController(radio);
        // Every case sets controller, button, index and news afresh, since the shared delegate
        // would otherwise keep the previous case's state.
        delegate->setAudioButton(c.ownButton ? radio->playButton() : ui::create<ui::Button>());
        delegate->setPlayIndex(c.playIndex);
        delegate->setAudioNews(c.playing);
        const std::size_t streams = streams_.size();
        core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdle");
        advance(RadioTableViewController::kAdvertDelay);
        EXPECT_EQ(streams_.size(), streams + (c.steps ? 1 : 0));
        // When the step happens the index moves from 1 to 2. Otherwise it stays where the case put
        // it.
        EXPECT_EQ(playing(), c.steps ? c.playIndex + 1 : c.playIndex);
    }
}

}  // namespace
}  // namespace readingtest
