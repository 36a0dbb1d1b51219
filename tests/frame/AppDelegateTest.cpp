/*
 * Tests how the shared AppDelegate plays article rows from its item list and radio entries from
 * its radio list through AudioPlayer. SetUp installs a stream factory that records every fake
 * stream in creation order, and an observer that keeps each AudioPlayerState notification. Tests
 * move fake streams to a state, then run or advance the loop so the delegate's reaction shows on
 * the state button's image, in the posted names and in the calls each stream received. Settings
 * give fixed sound and radio bases so stream URLs can be compared exactly. The radio list subclass
 * removes the radio base and serves the list and sound files from an in-process news server on
 * loopback. The last test plays a real GStreamer stream.
 */
#include "frame/AppDelegate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/AudioPlayer.hpp"
#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/media/FakeAudioStream.hpp"
#include "platform/media/GstAudioStream.hpp"
#include "platform/media/StreamFailureAlert.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpCookie.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"

namespace app_delegate_test {

using State = media::AudioStream::State;
using Names = std::vector<std::string>;
using Calls = std::vector<std::string>;

constexpr const char* kSoundBase = "http://sounds.test/upload";
// Radio URLs are this base followed directly by the entry, with no slash added, because the base
// already ends with one.
constexpr const char* kRadioBase = "http://radio.test/live/";

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        media::StreamFailureAlert::setEnabled(false);
        // Installed before the delegate is fetched, so every stream any player opens lands in
        // streams. streams[n] is the n-th stream opened, and its size proves whether a call
        // started anything new.
        AudioPlayer::setStreamFactory([this](const std::string& url) {
            auto stream = media::FakeAudioStream::create(url);
            streams.push_back(stream);
            return stream;
        });
        auto& settings = core::Settings::standard();
        settings.set("FixedSoundUploadBase", kSoundBase);
        settings.set("FixedRadioBase", kRadioBase);
        // An empty name subscribes to every notification; only names starting with
        // AudioPlayerState are kept, in posting order.
        token = core::NotificationCenter::defaultCenter().addObserver(
            this, "", nullptr, [this](const core::Notification& n) {
                if (n.name.starts_with("AudioPlayerState")) posted.push_back(n.name);
            });
        delegate = AppDelegate::shared();
    }

    // Only the prop id is set; the delegate tells articles apart by it, so article(9) on row 0
    // counts as a different article from article(1).
    static std::shared_ptr<NewsModel> article(std::int64_t id) {
        auto news = std::make_shared<NewsModel>();
        news->setPropId(id);
        return news;
    }
    // The tag selects how the player shows states: -1 marks the floating radio control. The
    // non-negative tags used in this file all behave as row buttons.
    static std::shared_ptr<ui::Button> stateButton(std::int64_t tag) {
        auto button = ui::create<ui::Button>(ui::Rect(0, 0, 40, 40));
        button->setTag(tag);
        return button;
    }
    // Gives "" when no Normal image is set, so a table can expect "no image".
    static std::string imageName(const ui::Button& button) {
        auto image = button.image(ui::Control::Normal);
        return image ? image->name() : "";
    }
    // A fresh delegate, as each case of a table wants.
    void freshDelegate() {
        // The fixture's reference goes before resetForTesting, so no old delegate is kept by the
        // fixture. Clearing streams and posted afterwards makes a case's indexes start at 0 and
        // its notifications start empty.
        delegate.reset();
        AppDelegate::resetForTesting();
        delegate = AppDelegate::shared();
        streams.clear();
        posted.clear();
    }

    // Declared before loop, whose initializer reads env.loop(); members initialize in declaration
    // order.
    testsupport::TestEnvironment env;
    core::RunLoop* loop = &env.loop();
    std::shared_ptr<AppDelegate> delegate;
    std::vector<std::shared_ptr<media::FakeAudioStream>> streams;
    // Holds the observer registration for the fixture's lifetime.
    core::Subscription token;
    Names posted;
};

TEST_F(AppDelegateTest, ARowPlaysPausesResumesAndGivesWayToAnother) {
    auto first = article(1);
    auto third = article(3);
    delegate->setItemArray({"sound/a.wav", "", "sound/c.wav"});
    auto button = stateButton(0);
    delegate->setAudioButton(button);

    // The first tap opens stream 0 for base + "/sound/a.wav" and records row 0 as the play index.
    delegate->playAudioForIndex(0, first, false);
    delegate->setAudioNews(first);  // as the screens do after starting a row
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]->url(), std::string(kSoundBase) + "/sound/a.wav");
    EXPECT_EQ(delegate->playIndex(), 0);
    // Only after the stream reports Playing and the loop runs does the row button show the stop
    // image.
    streams[0]->driveTo(State::Playing);
    loop->runUntilIdle();
    EXPECT_EQ(imageName(*button), "sound_stop@2x.gif");

    // The same row again pauses; the paused state sets no image, so the reset one stays.
    delegate->playAudioForIndex(0, first, false);
    // Lets the Paused notification be delivered before it is checked.
    loop->runUntilIdle();
    EXPECT_TRUE(streams[0]->isPaused());
    EXPECT_EQ(imageName(*button), "sound_play@2x.gif");
    EXPECT_EQ(posted.back(), "AudioPlayerStatePaused");
    // A third tap on the same row and article resumes the same stream; no second stream is opened.
    delegate->playAudioForIndex(0, first, false);
    EXPECT_TRUE(streams[0]->isPlaying());
    EXPECT_EQ(streams[0]->calls(), (Calls{"start", "pause", "start"}));

    // The same row of another article (the list was refilled) starts over.
    delegate->playAudioForIndex(0, article(9), false);
    // Row 0 matches but the article id is 9, not 1, so the old stream stops and a new one opens
    // for the same entry.
    EXPECT_EQ(streams[0]->calls().back(), "stop");
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[1]->url(), std::string(kSoundBase) + "/sound/a.wav");

    // Another row stops this one and plays its own entry.
    delegate->playAudioForIndex(2, third, false);
    EXPECT_EQ(streams[1]->calls().back(), "stop");
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[2]->url(), std::string(kSoundBase) + "/sound/c.wav");
    EXPECT_EQ(delegate->playIndex(), 2);
}

// Index 1 is the blank entry, 3 is one past the end of the three-entry list, and -1 is before the
// start. Only the blank entry on the advancing road (isNext) announces Idle.
TEST_F(AppDelegateTest, BlankAndOutOfStepEntriesPlayNothing) {
    struct Case {
        std::int64_t index;
        bool isNext;
        Names posted;
    } cases[] = {
        {1, false, {}},
        // On the advancing road a blank entry is skipped by announcing the idle state at once.
        {1, true, {"AudioPlayerStateIdle"}},
        // Past the end of the list nothing is announced, or the screen would walk on for ever.
        {3, true, {}},
        {3, false, {}},
        {-1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.isNext ? " next" : " tap"));
        freshDelegate();
        delegate->setItemArray({"sound/a.wav", "", "sound/c.wav"});
        // A row plays first, so each case can show that whatever played is stopped.
        delegate->playAudioForIndex(0, article(1), false);
        ASSERT_EQ(streams.size(), 1u);
        // Cleared so only notifications from the call under test are compared.
        posted.clear();

        delegate->playAudioForIndex(c.index, article(2), c.isNext);
        EXPECT_EQ(streams[0]->calls().back(), "stop") << "what played stops";
        EXPECT_EQ(streams.size(), 1u) << "nothing new plays";
        // A null streamer means the player was left without any stream.
        EXPECT_FALSE(delegate->audioPlayer()->streamer());
        EXPECT_EQ(posted, c.posted);
    }
}

TEST_F(AppDelegateTest, AnEmptyPlaylistOnlyResetsTheButtonAndStopsWhatPlays) {
    // Without a player, nothing is made.
    auto button = stateButton(5);
    delegate->setAudioButton(button);
    // No item list is set yet, so no player is made; the button is still reset to the play image.
    delegate->playAudioForIndex(0, article(1), false);
    EXPECT_FALSE(delegate->audioPlayer());
    EXPECT_EQ(imageName(*button), "sound_play@2x.gif");

    delegate->setItemArray({"sound/a.wav"});
    delegate->playAudioForIndex(0, article(1), false);
    streams[0]->driveTo(State::Playing);
    loop->runUntilIdle();
    EXPECT_EQ(imageName(*button), "sound_stop@2x.gif");

    // With the list emptied, a next-call at index 7 only resets the button and stops stream 0. The
    // play index stays 0, and Idle is not announced as the last notification.
    delegate->itemArray().clear();
    delegate->playAudioForIndex(7, article(7), true);
    EXPECT_EQ(imageName(*button), "sound_play@2x.gif");
    EXPECT_EQ(streams[0]->calls().back(), "stop");
    EXPECT_EQ(streams.size(), 1u);
    EXPECT_EQ(delegate->playIndex(), 0);
    EXPECT_TRUE(posted.empty() || posted.back() != "AudioPlayerStateIdle");
}

TEST_F(AppDelegateTest, RadioEntriesPlayBlankOnesAreSkippedAndOthersAreIgnored) {
    struct Case {
        std::int64_t index;
        bool isNext;
        // plays is the radio entry expected at base + entry; touched also means a player exists
        // afterwards.
        const char* plays;  // nullptr: nothing
        bool touched;       // the button was reset and the controller cleared
        Names posted;
    } cases[] = {
        {2, false, "radio/live3.wav", true, {}},
        {0, true, "radio/live1.wav", true, {}},
        {1, false, nullptr, true, {}},
        {1, true, nullptr, true, {"AudioPlayerStateIdle"}},
        // Outside the list: nothing at all, not even a reset of the button.
        {3, false, nullptr, false, {}},
        {-1, true, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        freshDelegate();
        // Three entries with a blank middle one, as in the table's indexes 0 to 2.
        delegate->setRadioArray(std::vector<std::string>{"radio/live1.wav", "", "radio/live3.wav"});
        auto button = stateButton(7);
        // Preset to PAUSE, so the untouched cases can show the button was left alone.
        button->setImage(ui::Image::named("PAUSE"), ui::Control::Normal);
        delegate->setAudioButton(button);
        // Set as the audio controller; touched cases clear it.
        auto screen = std::make_shared<core::Object>();
        delegate->setAudioController(screen);

        delegate->playRadio(c.isNext, c.index);
        if (c.plays) {
            ASSERT_EQ(streams.size(), 1u);
            // Radio base and entry are joined with no separator.
            EXPECT_EQ(streams[0]->url(), std::string(kRadioBase) + c.plays);
            EXPECT_EQ(streams[0]->calls(), (Calls{"start"}));
            EXPECT_EQ(delegate->playIndex(), c.index);
        } else {
            EXPECT_TRUE(streams.empty());
        }
        EXPECT_EQ(imageName(*button), c.touched ? "sound_play@2x.gif" : "PAUSE");
        EXPECT_EQ(delegate->audioController() == nullptr, c.touched);
        EXPECT_EQ(delegate->audioPlayer() != nullptr, c.touched);
        EXPECT_EQ(posted, c.posted);
    }
}

TEST_F(AppDelegateTest, TheRadioControlPausesAndResumesTheRadioAfterASecond) {
    delegate->setRadioArray(std::vector<std::string>{"radio/live1.wav", "radio/live2.wav"});
    // Tag -1 is the floating radio control; its image view subview animates while the radio plays.
    auto control = stateButton(-1);
    auto pictures = ui::create<ui::ImageView>(ui::Rect(0, 0, 40, 40));
    pictures->setAnimationImages(
        {ui::Image::imageWithColor(ui::Color::whiteColor()), ui::Image::imageWithColor(ui::Color::black())});
    control->addSubview(pictures);
    delegate->setAudioButton(control);

    delegate->playRadio(false, 1);
    ASSERT_EQ(streams.size(), 1u);
    streams[0]->driveTo(State::Playing);
    loop->runUntilIdle();
    EXPECT_TRUE(pictures->isAnimating());

    // A second press on the same entry stops the animation at once, but the pause lands one second
    // later. At 0.9 s the stream still plays; at 1.0 s it is paused.
    delegate->playRadio(false, 1);
    EXPECT_FALSE(pictures->isAnimating()) << "reset at once";
    loop->advance(core::seconds(0.9));
    EXPECT_TRUE(streams[0]->isPlaying());
    loop->advance(core::seconds(0.1));
    EXPECT_TRUE(streams[0]->isPaused());

    // A third press resumes the same stream after another second; no new stream is opened.
    delegate->playRadio(false, 1);
    loop->advance(core::seconds(1.0));
    EXPECT_TRUE(streams[0]->isPlaying());
    EXPECT_EQ(streams[0]->calls(), (Calls{"start", "pause", "start"}));
    EXPECT_EQ(streams.size(), 1u);
    EXPECT_EQ(delegate->playIndex(), 1);
}

TEST_F(AppDelegateTest, AnyOtherButtonStartsTheRadioOverFromItsFirstEntry) {
    delegate->setRadioArray(
        std::vector<std::string>{"radio/live1.wav", "radio/live2.wav", "radio/live3.wav"});
    delegate->playRadio(false, 2);
    ASSERT_EQ(streams.size(), 1u);
    streams[0]->driveTo(State::Playing);
    loop->runUntilIdle();

    // A row's button shows the state now; asking for the current radio entry starts over.
    delegate->setAudioButton(stateButton(3));
    delegate->playRadio(false, 2);
    EXPECT_EQ(streams[0]->calls().back(), "stop") << "the old stream goes at once";
    EXPECT_EQ(delegate->playIndex(), 0);
    loop->advance(core::seconds(0.99));
    EXPECT_EQ(streams.size(), 1u);
    loop->advance(core::seconds(0.01));
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[1]->url(), std::string(kRadioBase) + "radio/live1.wav");
    EXPECT_EQ(streams[1]->calls(), (Calls{"start"}));
}

TEST_F(AppDelegateTest, AfterTheRadioTheFirstRowPlaysItsOwnSoundInsteadOfTogglingTheRadio) {
    auto first = article(1);
    delegate->setItemArray({"sound/a.wav", "sound/b.wav"});
    delegate->setRadioArray(std::vector<std::string>{"radio/live1.wav", "radio/live2.wav"});
    auto row = stateButton(0);
    delegate->setAudioButton(row);
    delegate->playAudioForIndex(0, first, false);
    delegate->setAudioNews(first);
    ASSERT_EQ(streams.size(), 1u);

    // The floating radio control takes over as the shell does: the row's sound stops and the
    // radio starts from its first entry, at the same play index as the row.
    delegate->audioPlayer()->stop();
    delegate->setPlayIndex(0);
    auto control = stateButton(-1);
    delegate->setAudioButton(control);
    delegate->playRadio(false, 0);
    loop->advance(core::seconds(1.0));
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[1]->url(), std::string(kRadioBase) + "radio/live1.wav");
    streams[1]->driveTo(State::Playing);
    loop->runUntilIdle();
    // Starting the radio clears the stored article.
    EXPECT_EQ(delegate->audioNews(), nullptr);

    // A tap on the first row plays that row's sound; the radio's stream goes.
    delegate->setAudioButton(row);
    // With playIndex still 0 and a row button current, row 0 plays its own sound rather than
    // toggling the radio.
    delegate->playAudioForIndex(0, first, false);
    EXPECT_EQ(streams[1]->calls(), (Calls{"start", "stop"}));
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[2]->url(), std::string(kSoundBase) + "/sound/a.wav");
}

TEST_F(AppDelegateTest, WeakReferencesReadAsNoneOnceTheirTargetsAreGone) {
    auto news = article(1);
    auto screen = std::make_shared<core::Object>();
    auto button = stateButton(2);
    delegate->setAudioNews(news);
    delegate->setAudioController(screen);
    delegate->setAudioButton(button);
    EXPECT_EQ(delegate->audioNews(), news);
    EXPECT_EQ(delegate->audioController(), screen);
    EXPECT_EQ(delegate->audioButton(), button);
    // Only the test's own references kept these targets alive. Once they are released, all three
    // getters read null.
    news.reset();
    screen.reset();
    button.reset();
    EXPECT_FALSE(delegate->audioNews());
    EXPECT_FALSE(delegate->audioController());
    EXPECT_FALSE(delegate->audioButton());
    // A button gone is a row button whose changes go nowhere.
    delegate->setStopImages();
}

// The radio list from the sample server on loopback.
class AppDelegateRadioListTest : public AppDelegateTest {
protected:
    // The base SetUp runs first so the factory and observer are in place. The list is written
    // under the ug folder, matching the language set below. Removing FixedRadioBase makes radio
    // URLs come from the server's base plus "/uploadfile/".
    void SetUp() override {
        AppDelegateTest::SetUp();
        testsupport::writeFile(fixtures.path() / "ug" / "radio_live.json",
                               R"(["radio/live1.wav","radio/live2.wav","radio/live3.wav"])");
        ASSERT_TRUE(server.start());
        core::Settings::standard().remove("FixedRadioBase");
        Util::initUserLanguage("ug");
        window = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
    }

    testsupport::TemporaryFolder fixtures;
    // Declared after fixtures, so the folder exists before the server is built on it.
    InProcessNewsServer server{fixtures.path()};
    std::shared_ptr<ui::Window> window;
};

TEST_F(AppDelegateRadioListTest, AMissingListIsFetchedThenTheStoredEntryPlays) {
    auto& cookies = net::HttpClient::shared().sessionCookies();
    // A session cookie for 127.0.0.1. playRadio clears the session cookies before it asks for the
    // list, so the request carries an empty cookie header.
    cookies.add({std::make_shared<net::HttpCookie>("session", "s1", "127.0.0.1")},
                static_cast<std::int64_t>(std::time(nullptr)));
    // The stored play index decides the entry: once the list arrives, entry 1 (live2) plays, not
    // the index 0 passed to playRadio.
    delegate->setPlayIndex(1);
    delegate->setAudioController(std::make_shared<core::Object>());

    delegate->playRadio(false, 0);
    // The controller is cleared synchronously, before the fetch completes.
    EXPECT_FALSE(delegate->audioController());
    EXPECT_TRUE(cookies.cookies().empty()) << "the session's cookies are cleared first";
    // Lets the list request finish and the stored entry start.
    loop->runUntilIdle();

    ASSERT_TRUE(delegate->radioArray());
    EXPECT_EQ(*delegate->radioArray(),
              (std::vector<std::string>{"radio/live1.wav", "radio/live2.wav", "radio/live3.wav"}));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]->url(), server.baseUrl() + "/uploadfile/radio/live2.wav");
    EXPECT_EQ(delegate->playIndex(), 1);
    auto request = server.lastRequest("/api/radio/live");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->cookieHeader, "");
    EXPECT_FALSE(MySingletonClass::currentHUD());
}

TEST_F(AppDelegateRadioListTest, NoUsableListShowsTheHudAndPlaysNothing) {
    struct Case {
        const char* name;
        const char* answer;
        // The fault the server applies to the list request in this case.
        NewsServer::Fault fault;
        // After the answer: absent (a failure keeps what was there), or the empty list.
        bool emptied;
    } cases[] = {
        {"no connection", "[\"radio/live1.wav\"]", NewsServer::Fault::DropConnection, false},
        {"server error", "[\"radio/live1.wav\"]", NewsServer::Fault::ServerError, true},
        {"empty list", "[]", NewsServer::Fault::None, true},
        {"not a list", R"({"radio":["radio/live1.wav"]})", NewsServer::Fault::None, true},
        {"not only texts", R"(["radio/live1.wav",5])", NewsServer::Fault::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshDelegate();
        // Hides any HUD left by the previous case, so currentHUD shows this case's HUD.
        MySingletonClass::hideHUD();
        testsupport::writeFile(fixtures.path() / "ug" / "radio_live.json", c.answer);
        server.clearFaults();
        server.setFault("/api/radio/live", c.fault);
        // Counted beforehand, so each case can check that exactly one more request was made.
        std::size_t asked = server.requestCount("/api/radio/live");

        delegate->playRadio(false, 0);
        loop->runUntilIdle();
        EXPECT_EQ(server.requestCount("/api/radio/live"), asked + 1);
        EXPECT_TRUE(streams.empty());
        if (c.emptied) {
            ASSERT_TRUE(delegate->radioArray());
            EXPECT_TRUE(delegate->radioArray()->empty());
        } else {
            EXPECT_FALSE(delegate->radioArray());
        }
        // The HUD is text only, with offset and margin of 10, and it disappears after two seconds.
        auto hud = MySingletonClass::currentHUD();
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->labelText(), Util::get("ALERT_ERROR_AUODIO_CANT_LOAD"));
        EXPECT_EQ(hud->mode(), ProgressHUDMode::Text);
        EXPECT_FALSE(hud->customView());
        EXPECT_EQ(hud->yOffset(), 10);
        EXPECT_EQ(hud->margin(), 10);
        loop->advance(core::seconds(2));
        EXPECT_FALSE(MySingletonClass::currentHUD()) << "gone after two seconds";
    }

    // After an empty answer the next press fetches again, and now it plays.
    testsupport::writeFile(fixtures.path() / "ug" / "radio_live.json", R"(["radio/live3.wav"])");
    server.clearFaults();
    delegate->playRadio(false, 0);
    loop->runUntilIdle();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]->url(), server.baseUrl() + "/uploadfile/radio/live3.wav");
}

TEST_F(AppDelegateRadioListTest, ARowsSoundPlaysThroughGStreamerToItsEnd) {
    // Copies the sample clip into the served folder so the server can return it.
    testsupport::writeFile(fixtures.path() / "uploadfile" / "sound" / "clip.wav",
                           testsupport::readFile(NewsServer::defaultFixtureFolder() / "uploadfile" /
                                                 "sound" / "clip.wav"));
    // A null factory makes players use a real GStreamer stream, so streams stays empty in this
    // test.
    AudioPlayer::setStreamFactory(nullptr);
    // A fakesink with sync=true discards the audio but keeps real-time pacing, so the clip runs to
    // its end without a sound device.
    media::GstAudioStream::setAudioSinkDescription("fakesink sync=true");
    // Without the fixed sound base, the row's URL points at the loopback server.
    core::Settings::standard().remove("FixedSoundUploadBase");
    delegate->setItemArray({"sound/clip.wav"});
    auto button = stateButton(0);
    delegate->setAudioButton(button);

    delegate->playAudioForIndex(0, article(1), false);
    // Waits while the stream plays, until it has settled.
    loop->runUntilIdle();
    // Restores the default sink so later tests are not affected.
    media::GstAudioStream::setAudioSinkDescription("");

    // The first notification is Waiting, Playing appears somewhere, and Idle comes exactly once,
    // at the end.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.front(), "AudioPlayerStateWaiting");
    EXPECT_NE(std::find(posted.begin(), posted.end(), "AudioPlayerStatePlaying"), posted.end());
    EXPECT_EQ(posted.back(), "AudioPlayerStateIdle");
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "AudioPlayerStateIdle"), 1);
    EXPECT_FALSE(delegate->audioPlayer()->streamer());
    EXPECT_EQ(imageName(*button), "sound_play@2x.gif");
}

}  // namespace app_delegate_test
