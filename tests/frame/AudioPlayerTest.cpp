/*
 * Tests AudioPlayer on its own, with fake streams recorded by a factory and AudioPlayerState
 * notifications captured by an observer. The shared AppDelegate's audio button decides which kind
 * of button the player updates, chosen by tag: -1 the radio control, -2 the radio tab, other tags
 * rows, null none. The tests map each stream state to a button image, animation and notification,
 * and show that play toggles a single stream. They also show that stop drops the stream and the
 * player's own button, and that the playing and processing flags follow the stream.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/AppDelegate.hpp"
#include "frame/AudioPlayer.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/media/FakeAudioStream.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/IMAudioButton.hpp"

namespace audio_player_test {

using State = media::AudioStream::State;
using Names = std::vector<std::string>;

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every stream a player opens is appended here, so streams.back() is the newest one.
        AudioPlayer::setStreamFactory([this](const std::string& url) {
            auto stream = media::FakeAudioStream::create(url);
            streams.push_back(stream);
            return stream;
        });
        // Keeps only AudioPlayerState notifications, in posting order.
        token = core::NotificationCenter::defaultCenter().addObserver(
            this, "", nullptr, [this](const core::Notification& n) {
                if (n.name.starts_with("AudioPlayerState")) posted.push_back(n.name);
            });
    }

    // Gives "" when no Normal image is set.
    static std::string imageName(const ui::Button& button) {
        auto image = button.image(ui::Control::Normal);
        return image ? image->name() : "";
    }

    testsupport::TestEnvironment env;
    core::RunLoop* loop = &env.loop();
    std::vector<std::shared_ptr<media::FakeAudioStream>> streams;
    core::Subscription token;
    Names posted;
};

// What each kind of state button shows, and what is announced, for each state of the stream.
TEST_F(AudioPlayerTest, EveryStateShowsOnEveryKindOfButton) {
    enum class Kind { Row, RadioTab, RadioControl, None };
    struct Case {
        Kind kind;
        State state;
        const char* image;              // "" for none set
        std::optional<bool> animating;  // the radio control's image view; none: left as it was
        Names posted;
    };
    // Stopping posts Waiting for every kind. The radio tab shows PAUSE while waiting or playing
    // and PLAY_TOP when paused or idle. The radio control animates instead of setting images, and
    // at Idle it posts AudioPlayerStateIdleForRadio rather than Idle.
    const Case cases[] = {
        {Kind::Row, State::WaitingForData, "loading.gif", false, {"AudioPlayerStateWaiting"}},
        {Kind::Row, State::Playing, "sound_stop@2x.gif", false, {"AudioPlayerStatePlaying"}},
        {Kind::Row, State::Paused, "", false, {"AudioPlayerStatePaused"}},
        {Kind::Row, State::Stopping, "", false, {"AudioPlayerStateWaiting"}},
        {Kind::Row, State::Idle, "sound_play@2x.gif", false, {"AudioPlayerStateIdle"}},
        {Kind::RadioTab, State::WaitingForData, "PAUSE", false, {}},
        {Kind::RadioTab, State::Playing, "PAUSE", false, {"AudioPlayerStatePlaying"}},
        {Kind::RadioTab, State::Paused, "PLAY_TOP", false, {}},
        {Kind::RadioTab, State::Stopping, "", false, {"AudioPlayerStateWaiting"}},
        {Kind::RadioTab, State::Idle, "PLAY_TOP", false, {}},
        {Kind::RadioControl, State::WaitingForData, "", true, {}},
        {Kind::RadioControl, State::Playing, "", true, {"AudioPlayerStatePlaying"}},
        {Kind::RadioControl, State::Paused, "", false, {}},
        {Kind::RadioControl, State::Stopping, "", std::nullopt, {"AudioPlayerStateWaiting"}},
        {Kind::RadioControl, State::Idle, "", false, {"AudioPlayerStateIdleForRadio"}},
        {Kind::None, State::WaitingForData, "", false, {"AudioPlayerStateWaiting"}},
        {Kind::None, State::Playing, "", false, {"AudioPlayerStatePlaying"}},
        {Kind::None, State::Paused, "", false, {"AudioPlayerStatePaused"}},
        {Kind::None, State::Idle, "", false, {"AudioPlayerStateIdle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " +
                     media::AudioStream::nameOf(c.state));
        auto button = ui::create<ui::Button>(ui::Rect(0, 0, 50, 50));
        auto pictures = ui::create<ui::ImageView>(ui::Rect(0, 0, 50, 50));
        pictures->setAnimationImages({ui::Image::imageWithColor(ui::Color::whiteColor()),
                                      ui::Image::imageWithColor(ui::Color::black())});
        button->addSubview(pictures);
        // The tag picks the kind: -1 radio control, -2 radio tab, 4 a row.
        button->setTag(c.kind == Kind::RadioControl ? -1 : c.kind == Kind::RadioTab ? -2 : 4);
        // Kind::None sets a null button, so no image is expected and all states are still
        // announced.
        AppDelegate::shared()->setAudioButton(c.kind == Kind::None ? nullptr : button);

        // Each case uses a fresh player whose stream has started, so the state driven below is the
        // only change.
        AudioPlayer player;
        player.setUrl("http://127.0.0.1/a.wav");
        player.play();
        loop->runUntilIdle();
        ASSERT_TRUE(player.streamer());
        // Start from the opposite of what is expected, so that a change is seen.
        button->setImage(nullptr, ui::Control::Normal);
        // If animation is expected, it is stopped first; otherwise it is started. For Stopping,
        // which has no expectation, it is started, and value_or(true) then expects it still
        // animating, showing it was left as it was.
        if (c.animating.value_or(false)) {
            pictures->stopAnimating();
        } else {
            pictures->startAnimating();
        }
        posted.clear();

        streams.back()->driveTo(c.state);
        loop->runUntilIdle();
        // Row Paused and Stopping expect "", because the image cleared above stays unset.
        EXPECT_EQ(imageName(*button), c.kind == Kind::None ? "" : c.image);
        if (c.kind == Kind::RadioControl) {
            EXPECT_EQ(pictures->isAnimating(), c.animating.value_or(true));
        }
        EXPECT_EQ(posted, c.posted);
        // The end of a stream leaves the player stopped, without a stream.
        EXPECT_EQ(player.streamer() == nullptr, c.state == State::Idle);
    }
}

TEST_F(AudioPlayerTest, PlayTogglesOneStreamAndANewAddressWaitsForTheNextStream) {
    AudioPlayer player;
    EXPECT_FALSE(player.audioIsPlaying());
    player.setUrl("http://127.0.0.1/first.wav");
    player.play();
    ASSERT_EQ(streams.size(), 1u);
    auto stream = streams[0];
    EXPECT_EQ(stream->url(), "http://127.0.0.1/first.wav");
    stream->driveTo(State::Playing);

    // A new address while a stream exists does not open a second stream; play only pauses the
    // current one, and the next play resumes it.
    player.setUrl("http://127.0.0.1/second.wav");
    player.play();
    EXPECT_TRUE(stream->isPaused());
    player.play();
    EXPECT_TRUE(stream->isPlaying());
    EXPECT_EQ(stream->calls(), (std::vector<std::string>{"start", "pause", "start"}));
    EXPECT_EQ(streams.size(), 1u);

    // After stop drops the stream, the next play opens a stream for the address set last.
    player.stop();
    player.play();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[1]->url(), "http://127.0.0.1/second.wav");
}

TEST_F(AudioPlayerTest, StopDropsTheStreamShowsPlayOnItsOwnButtonAndHearsNothingMore) {
    // Given to the player as its own button; stop resets it to the play image and then releases
    // it.
    auto own = ui::create<IMAudioButton>(ui::Rect(0, 0, 40, 40));
    AudioPlayer player;
    player.setButton(own);
    player.setUrl("http://127.0.0.1/a.wav");
    player.play();
    streams[0]->driveTo(State::Playing);
    loop->runUntilIdle();
    posted.clear();

    player.stop();
    EXPECT_FALSE(player.streamer());
    EXPECT_EQ(streams[0]->calls().back(), "stop");
    EXPECT_EQ(imageName(*own), "sound_play@2x.gif");
    EXPECT_FALSE(player.button());
    loop->runUntilIdle();
    EXPECT_TRUE(posted.empty()) << "the stopped stream's idle state is nobody's business";

    // Stopping a stopped player does nothing.
    player.stop();
    EXPECT_FALSE(player.streamer());
}

TEST_F(AudioPlayerTest, PlayingAndProcessingFollowTheStream) {
    struct Case {
        std::optional<State> state;  // none: no stream
        bool playing;
        // Processing is true for Starting, WaitingForData, Playing and Stopping. Playing is true
        // only for Playing, and Paused is neither.
        bool processing;
    } cases[] = {
        {std::nullopt, false, false},         {State::Starting, false, true},
        {State::WaitingForData, false, true}, {State::Playing, true, true},
        {State::Paused, false, false},        {State::Stopping, false, true},
    };
    for (const Case& c : cases) {
        AudioPlayer player;
        if (c.state) {
            // No URL is set; play still opens a stream that can be driven.
            player.play();
            streams.back()->driveTo(*c.state);
        }
        EXPECT_EQ(player.audioIsPlaying(), c.playing);
        EXPECT_EQ(player.isProcessing(), c.processing);
    }
}

}  // namespace audio_player_test
