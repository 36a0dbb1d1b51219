// A row's sound, the advance to the next item after it ends, and the read marks that every list
// shares.

#include <gtest/gtest.h>

#include <functional>

#include "frame/Playback.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/Button.hpp"
#include "reading/ArticleRow.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/MyNewsViewController.hpp"
#include "reading/ReadMarks.hpp"
#include "reading/RowSupport.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace list_playback_test {

class ListPlaybackTest : public ListFixture {
protected:
    std::shared_ptr<ArticleRow> rowOf(ListEngine& engine, std::int64_t index) {
        return std::dynamic_pointer_cast<ArticleRow>(
            engine.table()->cellForRowAtIndexPath({0, engine.rowOfItem(index)}));
    }
    // The first item with a sound whose next item with a sound comes after a silent one.
    static std::int64_t firstSpeaking(ListEngine& engine) {
        for (std::size_t i = 0; i < engine.soundArray().size(); ++i) {
            if (!engine.soundArray()[i].empty()) return static_cast<std::int64_t>(i);
        }
        return -1;
    }
    // Taps the first speaking row's sound button and lets the list answer; returns that item,
    // or -1 when the list has none.
    std::int64_t playFirstSpeaking(ListEngine& engine) {
        const std::int64_t first = firstSpeaking(engine);
        auto row = first >= 0 ? rowOf(engine, first) : nullptr;
        if (!row) return -1;
        row->buttonForRadio()->sendActionsForControlEvents(ui::Control::TouchUpInside);
        settle();
        return first;
    }
    static std::int64_t engine_id(ListEngine& engine, std::size_t index) {
        return engine.items().at(index)->propId();
    }
    static void itemEnded() {
        core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdle");
    }
    static std::string imageOf(const ui::Button& button) {
        auto image = button.image(ui::Control::Normal);
        return image ? image->name() : "";
    }
};

TEST_F(ListPlaybackTest, ARowsSoundAdvancesOnlyInTheListThatOwnsIt) {
    struct Case {
        const char* name;
        // Runs after the item ended, before the delayed step.
        std::function<void(ListPlaybackTest&, ListEngine&)> meddle;
        bool advances;
    };
    const std::vector<Case> cases = {
        {"plain", [](ListPlaybackTest&, ListEngine&) {}, true},
        {"the list changed meanwhile",
         [](ListPlaybackTest& test, ListEngine& engine) {
             engine.typePressed(*engine.buttonArray().at(1));
             test.settle();
         },
         false},
        {"another screen took the playlist",
         [](ListPlaybackTest&, ListEngine&) {
             AppDelegate::shared()->setAudioController(std::make_shared<core::Object>());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = newsList(channel(3));
        auto& engine = *screen->engine();
        const std::int64_t first = playFirstSpeaking(engine);
        ASSERT_GE(first, 0);
        auto row = rowOf(engine, first);
        auto delegate = AppDelegate::shared();
        EXPECT_EQ(delegate->playIndex(), first);
        EXPECT_EQ(delegate->audioNews(), engine.items()[static_cast<std::size_t>(first)]);
        EXPECT_EQ(delegate->audioButton(), row->buttonForRadio());
        EXPECT_EQ(delegate->itemArray(), engine.soundArray());
        const std::size_t streams = streams_.size();

        itemEnded();
        // The next row waits for its sound and shows the state from now on; the row that ended
        // shows it no more.
        auto nextRow = rowOf(engine, first + 1);
        ASSERT_TRUE(nextRow);
        EXPECT_EQ(imageOf(*nextRow->buttonForRadio()), rows::kLoadingImage);
        EXPECT_EQ(delegate->audioButton(), nextRow->buttonForRadio());
        EXPECT_EQ(imageOf(*row->buttonForRadio()), rows::kPlayImage);
        c.meddle(*this, engine);
        // Silent items are passed over, each after its own delay.
        advance(ListEngine::kAdvanceDelay);
        advance(ListEngine::kAdvanceDelay);
        if (c.advances) {
            EXPECT_GT(delegate->playIndex(), first);
            EXPECT_FALSE(
                engine.soundArray()[static_cast<std::size_t>(delegate->playIndex())].empty());
            EXPECT_EQ(streams_.size(), streams + 1);
            EXPECT_EQ(delegate->audioNews(),
                      engine.items()[static_cast<std::size_t>(delegate->playIndex())]);
            // The row that plays shows it when it is in view; nobody does otherwise.
            auto playingRow = rowOf(engine, delegate->playIndex());
            EXPECT_EQ(delegate->audioButton(), playingRow ? playingRow->buttonForRadio() : nullptr);
            streams_.back()->driveTo(media::AudioStream::State::Playing);
            settle();
            if (playingRow) {
                EXPECT_EQ(imageOf(*playingRow->buttonForRadio()), rows::kStopImage);
            }
            EXPECT_EQ(imageOf(*row->buttonForRadio()), rows::kPlayImage);
        } else {
            EXPECT_EQ(delegate->playIndex(), first);
            EXPECT_EQ(streams_.size(), streams);
        }
    }
}

// The sound that ended is stopped before the list looks for the next item on the channel
// screens; the news list leaves the player as it is.
TEST_F(ListPlaybackTest, TheChannelScreensStopThePlayerBeforeTheyAdvance) {
    auto user = std::make_shared<UserObject>();
    user->setUserId(1207);
    AppDelegate::shared()->setUserObject(user);
    auto opened = [this](auto screen, const std::shared_ptr<ChildrenModel>& child) {
        children_.push_back(child);
        screen->setChildModel(child);
        show(screen);
        return std::shared_ptr<ListScreen>(screen);
    };
    struct Case {
        const char* screen;
        std::function<std::shared_ptr<ListScreen>()> open;
        bool stops;
    };
    const std::vector<Case> cases = {
        {"news", [&] { return newsList(channel(3)); }, false},
        {"directory", [&] { return directory(channel(12)); }, true},
        {"subscriptions", [&] { return opened(ui::create<MyChanelViewController>(), channel(12)); },
         true},
        {"own channel", [&] { return opened(ui::create<MyNewsViewController>(), channel(905)); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        auto screen = c.open();
        auto delegate = AppDelegate::shared();
        auto player = std::make_shared<AudioPlayer>();
        player->setUrl("http://127.0.0.1:1/sound.wav");
        player->play();
        delegate->setAudioPlayer(player);
        delegate->setAudioController(screen);
        delegate->setPlayIndex(0);
        delegate->setAudioNews(screen->engine()->items().at(0));
        itemEnded();
        EXPECT_EQ(player->streamer() == nullptr, c.stops);
        // Only this row's screen hears the next end.
        delegate->setAudioController(nullptr);
        for (auto& window : windows_) window->resignVisible();
        windows_.clear();
    }
}

TEST_F(ListPlaybackTest, AnAdvanceToARowOffScreenLeavesNoRowShowingTheState) {
    auto screen = newsList(channel(3));
    auto& engine = *screen->engine();
    const std::int64_t first = playFirstSpeaking(engine);
    ASSERT_GE(first, 0);
    // The row that plays is the last one in view.
    auto& table = *engine.table();
    const ui::Rect rect = table.rectForRowAtIndexPath({0, engine.rowOfItem(first)});
    table.setContentOffset({0, rect.maxY() - table.bounds().height()});
    settle();
    auto row = rowOf(engine, first);
    ASSERT_TRUE(row);
    ASSERT_FALSE(rowOf(engine, first + 1));
    auto delegate = AppDelegate::shared();
    ASSERT_EQ(delegate->audioButton(), row->buttonForRadio());

    itemEnded();
    EXPECT_EQ(delegate->audioButton(), nullptr);
    EXPECT_EQ(imageOf(*row->buttonForRadio()), rows::kPlayImage);
    advance(ListEngine::kAdvanceDelay);
    advance(ListEngine::kAdvanceDelay);
    ASSERT_GT(delegate->playIndex(), first);
    streams_.back()->driveTo(media::AudioStream::State::Playing);
    settle();
    EXPECT_EQ(imageOf(*row->buttonForRadio()), rows::kPlayImage)
        << "the row that ended does not show the next item playing";
}

TEST_F(ListPlaybackTest, NoAdvancePastTheEndOrForAnItemOfAnotherList) {
    auto screen = newsList(channel(3));
    auto& engine = *screen->engine();
    auto delegate = AppDelegate::shared();
    struct Case {
        const char* name;
        std::int64_t playIndex;
        std::shared_ptr<NewsModel> playing;
    };
    auto foreign = std::make_shared<NewsModel>();
    foreign->setPropId(1);
    const std::vector<Case> cases = {
        {"the last item", static_cast<std::int64_t>(engine.items().size()) - 1,
         engine.items().back()},
        {"an item of another list at the same index", 0, foreign},
        // The list is shorter than the playlist that played.
        {"an index past the list", 40, engine.items().front()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->setAudioController(screen);
        delegate->setPlayIndex(c.playIndex);
        delegate->setAudioNews(c.playing);
        itemEnded();
        advance(ListEngine::kAdvanceDelay);
        EXPECT_EQ(delegate->playIndex(), c.playIndex);
        EXPECT_TRUE(streams_.empty());
    }
}

// The Uyghur news row shows its sound playing only while a list row's button holds the state:
// once the article's page or a radio control holds it, the row drawn again shows play, though the
// article still sounds.
TEST_F(ListPlaybackTest, AUyghurNewsRowShowsItsSoundPlayingOnlyWhileAListRowsButtonHoldsTheState) {
    auto screen = newsList(channel(3));
    auto& engine = *screen->engine();
    const std::int64_t first = playFirstSpeaking(engine);
    ASSERT_GE(first, 0);
    ASSERT_FALSE(streams_.empty());
    streams_.back()->driveTo(media::AudioStream::State::Playing);
    settle();
    auto delegate = AppDelegate::shared();
    auto markedAs = [](PlaybackButtonKind kind) {
        auto button = ui::create<ui::Button>();
        Playback::setKind(*button, kind);
        return button;
    };
    struct Case {
        const char* holder;
        std::function<std::shared_ptr<ui::Button>()> button;
        const char* image;
    };
    const std::vector<Case> cases = {
        {"its own button", [&] { return rowOf(engine, first)->buttonForRadio(); },
         rows::kStopImage},
        {"the article page's radio control",
         [&] { return markedAs(PlaybackButtonKind::RadioControl); }, rows::kPlayImage},
        {"the radio tab's play button", [&] { return markedAs(PlaybackButtonKind::RadioTab); },
         rows::kPlayImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        auto holder = c.button();
        // Handed over as the page's radio control takes it: the row's button is not told, so only
        // the row's own check, when it is drawn again, shows that it no longer holds the state.
        delegate->playback().moveStateTo(holder, false);
        engine.table()->reloadData();
        settle();
        ASSERT_TRUE(delegate->audioPlayer() && delegate->audioPlayer()->audioIsPlaying());
        ASSERT_EQ(delegate->audioNews(), engine.items().at(static_cast<std::size_t>(first)));
        auto row = rowOf(engine, first);
        ASSERT_TRUE(row);
        EXPECT_EQ(imageOf(*row->buttonForRadio()), c.image);
    }
}

TEST_F(ListPlaybackTest, ReadMarksAreSharedBetweenListsAndGoneAfterClearing) {
    auto first = newsList(channel(3))->engine();
    auto second = newsList(channel(3))->engine();
    auto titleColour = [](ListEngine& engine, std::int64_t index) {
        engine.table()->reloadData();
        auto row = std::dynamic_pointer_cast<ArticleRow>(
            engine.table()->cellForRowAtIndexPath({0, engine.rowOfItem(index)}));
        return row ? row->lableForTitle()->textColor() : ui::Color::clear();
    };
    first->didSelectRowAtIndexPath(*first->table(), {0, 3});
    EXPECT_EQ(titleColour(*first, 0), ui::Color::gray());
    EXPECT_EQ(titleColour(*first, 1), ui::Color::black());

    // The other list reads the marks again when it comes on screen, and keeps them when it
    // writes its own.
    second->viewWillAppear();
    EXPECT_EQ(titleColour(*second, 0), ui::Color::gray());
    second->didSelectRowAtIndexPath(*second->table(), {0, 4});
    second->didSelectRowAtIndexPath(*second->table(), {0, 4});
    first->didSelectRowAtIndexPath(*first->table(), {0, 0});  // the headline marks nothing
    first->viewWillAppear();
    EXPECT_EQ(titleColour(*first, 1), ui::Color::gray());
    auto stored = core::Settings::standard().array(Util::get("haveReaded"));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[0]["propId"].toInteger(), engine_id(*first, 1));
    EXPECT_EQ((*stored)[1]["propId"].toInteger(), engine_id(*first, 0));

    ReadMarks::clear();
    first->viewWillAppear();
    EXPECT_EQ(titleColour(*first, 0), ui::Color::black());
    EXPECT_EQ(first->readMarks().count(), 0u);
}

}  // namespace list_playback_test
}  // namespace readingtest
