/*
 * Tests drive a FakeAudioStream through its states and check four things. State reports arrive
 * only when the run loop turns, and each state answers the player's questions correctly. A dropped
 * callback or a released stream hears nothing more. A failure shows one StreamFailureAlert at a
 * time, whose button title is looked up in the main bundle's strings table. The fixture's
 * listenedStream attaches a callback that appends to `heard`, and tests spin the environment's
 * loop with runUntilIdle to deliver queued reports.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Bundle.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/media/FakeAudioStream.hpp"
#include "platform/media/StreamFailureAlert.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace audio_stream_test {

using State = media::AudioStream::State;

class AudioStreamTest : public ::testing::Test {
protected:
    // A stream whose reports land in `heard`.
    std::shared_ptr<media::FakeAudioStream> listenedStream() {
        auto stream = media::FakeAudioStream::create("http://127.0.0.1/a.wav");
        stream->setStateCallback(
            [this](media::AudioStream&, State state) { heard.push_back(state); });
        return stream;
    }

    testsupport::TestEnvironment env;
    // Declared after env so that env already exists when its loop's address is taken; reordering
    // these members would read an unconstructed object.
    core::RunLoop* loop = &env.loop();
    std::vector<State> heard;
};

TEST_F(AudioStreamTest, ReportsEveryChangeOnTheLoopAndNeverFromInsideACall) {
    auto stream = listenedStream();
    stream->start();
    EXPECT_EQ(stream->state(), State::Starting);
    EXPECT_TRUE(heard.empty()) << "start() itself reports nothing";
    // The single report queued by start() arrives only here.
    loop->runUntilIdle();
    EXPECT_EQ(heard, (std::vector{State::Starting}));

    stream->driveTo(State::WaitingForData);
    stream->driveTo(State::Playing);
    // Driving to the current state queues nothing, which is why Playing appears only once after
    // WaitingForData below.
    stream->driveTo(State::Playing);  // no change, no report
    stream->pause();
    stream->start();
    stream->stop();
    loop->runUntilIdle();
    EXPECT_EQ(heard, (std::vector{State::Starting, State::WaitingForData, State::Playing,
                                  State::Paused, State::Playing, State::Idle}));
    // Only the public control calls are logged; driveTo is a test hook and leaves no entry.
    EXPECT_EQ(stream->calls(), (std::vector<std::string>{"start", "pause", "start", "stop"}));
}

TEST_F(AudioStreamTest, StatesAnswerTheQuestionsOfThePlayer) {
    // Starting and WaitingForData both count as waiting, and Stopping is the only state that
    // counts as finishing.
    struct Case {
        State state;
        bool idle, waiting, playing, paused, finishing;
    } cases[] = {
        {State::Idle, true, false, false, false, false},
        {State::Starting, false, true, false, false, false},
        {State::WaitingForData, false, true, false, false, false},
        {State::Playing, false, false, true, false, false},
        {State::Paused, false, false, false, true, false},
        {State::Stopping, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        auto stream = media::FakeAudioStream::create("x");
        stream->driveTo(c.state);
        // Puts the state's name in the output of any failing expectation in this iteration.
        SCOPED_TRACE(media::AudioStream::nameOf(c.state));
        EXPECT_EQ(stream->isIdle(), c.idle);
        EXPECT_EQ(stream->isWaiting(), c.waiting);
        EXPECT_EQ(stream->isPlaying(), c.playing);
        EXPECT_EQ(stream->isPaused(), c.paused);
        EXPECT_EQ(stream->isFinishing(), c.finishing);
    }
}

TEST_F(AudioStreamTest, ADroppedCallbackOrStreamHearsNothingMore) {
    auto stream = listenedStream();
    stream->start();
    // The report was queued before the callback was cleared, yet it is not heard, so delivery uses
    // the callback present at that time.
    stream->setStateCallback(nullptr);
    loop->runUntilIdle();
    EXPECT_TRUE(heard.empty());

    auto gone = listenedStream();
    gone->start();
    // The queued report must not keep the stream alive; once the last owner lets go, the report
    // never fires.
    gone.reset();
    loop->runUntilIdle();
    EXPECT_TRUE(heard.empty());
}

TEST_F(AudioStreamTest, AHolderMayLetGoOfTheStreamInsideItsCallback) {
    auto holder = media::FakeAudioStream::create("x");
    std::weak_ptr<media::FakeAudioStream> watched = holder;
    bool aliveAfterLettingGo = false;
    holder->setStateCallback([&](media::AudioStream& stream, State) {
        // Drops the only owning pointer while the stream is still running its own callback.
        holder.reset();
        // Still whole: the stream goes on the next turn of the loop, not under its own call-back.
        aliveAfterLettingGo = !watched.expired() && stream.url() == "x";
    });
    holder->start();
    loop->runUntilIdle();
    EXPECT_TRUE(aliveAfterLettingGo);
    // After the loop turn ends, the stream is finally destroyed.
    EXPECT_TRUE(watched.expired());
}

TEST_F(AudioStreamTest, FailureAlertShowsOnceAtATimeWithItsFixedTexts) {
    // A bundle without a default strings table: the button reads "OK".
    testsupport::TemporaryFolder resources;
    core::Bundle::setMainPath(resources.path());
    auto window = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    // Counts alert views among the window's direct subviews.
    auto alertsOnScreen = [&] {
        int count = 0;
        for (const auto& view : window->subviews()) {
            if (std::dynamic_pointer_cast<ui::AlertView>(view)) ++count;
        }
        return count;
    };

    auto first = listenedStream();
    first->start();
    first->failWithError();
    EXPECT_EQ(alertsOnScreen(), 0) << "handed to the loop, not shown from inside the stream";
    loop->runUntilIdle();
    // A failure leaves the stream Idle and reports that state like any other change.
    EXPECT_EQ(heard.back(), State::Idle);
    EXPECT_TRUE(first->hasFailed());
    ASSERT_EQ(alertsOnScreen(), 1);
    auto alert = media::StreamFailureAlert::current();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "播放停止");
    EXPECT_EQ(alert->message(), "网络出现故障,请重试一次.");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");

    // The next rows of a failing playlist fail too, but the one alert stays the only one; the
    // same stream failing again raises nothing.
    for (int row = 0; row < 3; ++row) {
        auto next = media::FakeAudioStream::create("row");
        next->start();
        next->failWithError();
    }
    first->start();
    first->failWithError();
    loop->runUntilIdle();
    EXPECT_EQ(alertsOnScreen(), 1);

    // Once dismissed, the next failure may show it again, with the bundle's own "OK".
    alert->dismissWithClickedButtonIndex(0);
    // Dismissing clears current(), which lets the next failure show a new alert.
    EXPECT_FALSE(media::StreamFailureAlert::current());
    testsupport::TemporaryFolder withTable;
    // The button title is looked up when the alert is shown, so switching the bundle path now
    // changes the next alert's button text.
    testsupport::writeFile(withTable.path() / "Localizable.strings", "\"OK\" = \"好\";\n");
    core::Bundle::setMainPath(withTable.path());
    auto later = media::FakeAudioStream::create("later");
    later->start();
    later->failWithError();
    loop->runUntilIdle();
    ASSERT_TRUE(media::StreamFailureAlert::current());
    EXPECT_EQ(media::StreamFailureAlert::current()->buttonTitleAtIndex(0), "好");

    // Switched off, a failure shows nothing.
    media::StreamFailureAlert::current()->dismissWithClickedButtonIndex(0);
    // A static switch, so it affects every stream that fails after this call.
    media::StreamFailureAlert::setEnabled(false);
    auto quiet = media::FakeAudioStream::create("quiet");
    quiet->start();
    quiet->failWithError();
    loop->runUntilIdle();
    EXPECT_EQ(alertsOnScreen(), 0);
}

}  // namespace audio_stream_test
