/*
 * Tests the shell's floating radio control and its share button. Each test gets a shell from the
 * fixture's startedShell and acts on it by tapping, by direct calls or by posting notifications.
 * It then moves the fixture's clock with advance and drains loop_ so that delayed work runs. The
 * checks cover AppDelegate's audio button and play index, the fake audio streams collected in
 * streams_, the HUD text, and the requests recorded by the share kits. The fixture counts
 * BigRadioPressed posts for the length of each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/FixedAddresses.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/ImageView.hpp"
#include "shell/TabBarViewController.hpp"
#include "shell/TabBarViewControllerTestApi.hpp"
#include "tests/shell/ShellTestSupport.hpp"
#include "views/IMButton.hpp"
#include "views/ProgressHUD.hpp"

namespace tab_bar_floating_controls_test {

using State = media::AudioStream::State;

class TabBarFloatingControlsTest : public shelltest::ShellFixture {
protected:
    // The base SetUp runs first so the shell environment exists before the observer is added. The
    // observer lives as long as token_, and the radio test uses the count to check that one tap
    // posts exactly one BigRadioPressed.
    void SetUp() override {
        ShellFixture::SetUp();
        token_ = core::NotificationCenter::defaultCenter().addObserver(
            this, "BigRadioPressed", nullptr,
            [this](const core::Notification&) { ++bigRadioPressed_; });
    }
    void TearDown() override {
        // Releasing the subscription before the base teardown stops the counting lambda, which
        // captures this, from running after the fixture is gone.
        token_.reset();
        ShellFixture::TearDown();
    }
    // Returns an empty string when no HUD is up, so a test can compare against "" to mean that
    // nothing was shown.
    static std::string hudText() {
        auto hud = MySingletonClass::currentHUD();
        return hud ? hud->labelText() : "";
    }
    // The wave animation is taken to be the first ImageView among the play button's subviews that
    // is not the button's own image view. The helper returns null when there is none, and callers
    // guard that with ASSERT_TRUE.
    static std::shared_ptr<ui::ImageView> waves(const TabBarViewController& shell) {
        for (const auto& view : shell.playButton()->subviews()) {
            if (auto images = std::dynamic_pointer_cast<ui::ImageView>(view);
                images && images != shell.playButton()->imageView()) {
                return images;
            }
        }
        return nullptr;
    }

    core::Subscription token_;
    int bigRadioPressed_ = 0;
};

TEST_F(TabBarFloatingControlsTest, RadioControlTakesOverThePlaybackAndStartsTheLiveRadio) {
    auto shell = startedShell("ug");
    auto app = AppDelegate::shared();
    auto waveImages = waves(*shell);
    ASSERT_TRUE(waveImages);
    // The waves cycle through three frames in one second.
    EXPECT_EQ(waveImages->animationImages().size(), 3u);
    EXPECT_EQ(waveImages->animationDuration(), 1.0);

    // A list row held the playback state: the player stops and the radio starts at its first.
    app->setItemArray({"sound/clip.wav"});
    // A 25 by 25 button tagged 3 stands in for a list row's play button. Once it is made the audio
    // button, playAudioForIndex opens stream 0 for the row's clip.
    auto row = ui::create<ui::Button>(ui::Rect(0, 0, 25, 25));
    row->setTag(3);
    app->setAudioButton(row);
    app->playAudioForIndex(0, nullptr, false);
    ASSERT_EQ(streams_.size(), 1u);
    // The play index 2 left by the list must not carry over. After the radio takes over, the index
    // reads 0.
    app->setPlayIndex(2);

    ui::EventInjector input;
    // One tap must post BigRadioPressed once, move the audio button to the shell's play button,
    // and end the row's stream with a final "stop".
    ASSERT_TRUE(input.tap(*shell->playButton()));
    EXPECT_EQ(bigRadioPressed_, 1);
    EXPECT_EQ(app->audioButton(), shell->playButton());
    EXPECT_EQ(streams_[0]->calls().back(), "stop");
    // Draining the loop lets the radio list request get its answer before the one-second start
    // delay is stepped past.
    loop_->runUntilIdle();
    // The fetched list starts on the entry the player is on, a second later.
    advance(1.1);
    ASSERT_EQ(streams_.size(), 2u);
    EXPECT_EQ(streams_[1]->url(), server_.baseUrl() + "/uploadfile/radio/live1.mp3");
    EXPECT_EQ(app->playIndex(), 0);
    // The waves start only when the new stream reports Playing, not when it is created.
    streams_[1]->driveTo(State::Playing);
    loop_->runUntilIdle();
    EXPECT_TRUE(waveImages->isAnimating());
}

TEST_F(TabBarFloatingControlsTest, IdleRadioMovesOnUnlessTheLastEntryPlayed) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> radios;
        std::int64_t playing;
        // The url that plays a second later; empty when nothing does.
        std::string next;
    } cases[] = {
        {"first of three", std::vector<std::string>{"radio/a.wav", "radio/b.wav", "radio/c.wav"}, 0,
         "/uploadfile/radio/b.wav"},
        {"last of three", std::vector<std::string>{"radio/a.wav", "radio/b.wav", "radio/c.wav"}, 2,
         ""},
        {"only one", std::vector<std::string>{"radio/a.wav"}, 0, ""},
        // With no list the comparison wraps round: the list is fetched and played.
        {"empty list", std::vector<std::string>{}, 0, "/uploadfile/radio/live1.mp3"},
    };
    auto shell = startedShell("ug");
    auto app = AppDelegate::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty stream list, so the emptiness checks see only what this
        // case started.
        streams_.clear();
        app->setRadioArray(c.radios);
        app->setPlayIndex(c.playing);
        // The shell's play button must hold the audio button for the idle notification to step the
        // radio on. AGoneShellLeavesNoPlaybackControlBehind shows that nothing moves when no
        // button is held.
        app->setAudioButton(shell->playButton());
        core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdleForRadio");
        // 0.9 s is just short of the one-second step delay, and the further 0.2 s passes it.
        advance(0.9);
        EXPECT_TRUE(streams_.empty()) << "waits a second";
        advance(0.2);
        // For the empty list, this drain lets the fetched list arrive. The following 1.1 s covers
        // its own one-second start.
        loop_->runUntilIdle();
        // A fetched list plays a second after it arrives.
        advance(1.1);
        // The last of three and the only entry both stop here instead of wrapping to the first
        // entry.
        if (c.next.empty()) {
            EXPECT_TRUE(streams_.empty());
            continue;
        }
        ASSERT_FALSE(streams_.empty());
        EXPECT_EQ(streams_.back()->url(), server_.baseUrl() + c.next);
    }
}

TEST_F(TabBarFloatingControlsTest, TheVersionAlertCancelsTheStepToTheNextEntry) {
    // An optional-update manifest puts the version alert on screen at start-up.
    server_.setManifestMode(NewsServer::ManifestMode::NewerOptional);
    auto shell = startedShell("ug");
    auto app = AppDelegate::shared();
    app->setRadioArray(std::vector<std::string>{"radio/a.wav", "radio/b.wav"});
    app->setPlayIndex(0);
    shell->playNextForTab();
    auto alert = alertOnScreen();
    ASSERT_TRUE(alert);
    ui::EventInjector input;
    // Pressing the alert's cancel button drops the step that playNextForTab scheduled, so two
    // seconds later no stream has been opened.
    ASSERT_TRUE(input.tap(*alert->buttonAtIndex(alert->cancelButtonIndex())));
    advance(2);
    EXPECT_TRUE(streams_.empty());
}

TEST_F(TabBarFloatingControlsTest, ReturningShellTakesBackAPlayingLiveRadio) {
    auto shell = startedShell("ug");
    auto app = AppDelegate::shared();
    app->setRadioArray(std::vector<std::string>{"radio/a.wav"});
    // An article page's floating radio control started the radio over the shell, and it plays.
    navigation_->pushViewController(ui::create<ui::ViewController>(), false);
    // Tag -1 is the tag the shell's own play button carries. This lets the article page's control
    // stand in for it with its own wave view.
    auto other = ui::create<ui::Button>(ui::Rect(0, 0, 50, 50));
    other->setTag(-1);
    auto otherWaves = other->addNewSubview<ui::ImageView>(ui::Rect(0, 0, 50, 50));
    // The control is given one animation frame so that isAnimating can become true for it.
    otherWaves->setAnimationImages({ui::Image::named("RADIO_GIF_1")});
    app->setAudioButton(other);
    app->playRadio(false, 0);
    ASSERT_EQ(streams_.size(), 1u);
    streams_[0]->driveTo(State::Playing);
    loop_->runUntilIdle();
    EXPECT_TRUE(otherWaves->isAnimating());
    EXPECT_FALSE(waves(*shell)->isAnimating());

    // A second after the shell is back on top, the shell has taken the audio button back, and the
    // animation has moved from the page's waves to its own.
    navigation_->popViewController(false);
    advance(1);
    EXPECT_FALSE(otherWaves->isAnimating());
    EXPECT_EQ(app->audioButton(), shell->playButton());
    EXPECT_TRUE(waves(*shell)->isAnimating());

    // A list row's button is not taken over.
    navigation_->pushViewController(ui::create<ui::ViewController>(), false);
    // This row button does not carry the floating control's tag -1. After the pop it stays the
    // audio button.
    auto row = ui::create<ui::Button>(ui::Rect(0, 0, 25, 25));
    app->setAudioButton(row);
    navigation_->popViewController(false);
    advance(1);
    EXPECT_EQ(app->audioButton(), row);
}

TEST_F(TabBarFloatingControlsTest, AGoneShellLeavesNoPlaybackControlBehind) {
    auto app = AppDelegate::shared();
    app->setRadioArray(std::vector<std::string>{"radio/a.wav"});
    {
        // The shell lives only inside this block. Replacing the root and resetting navigation_
        // drop its remaining owners.
        auto shell = startedShell("ug");
        shell->radioAction(*shell->playButton());
        EXPECT_EQ(app->audioButton(), shell->playButton());
        window_->setRootViewController(ui::create<ui::ViewController>());
        navigation_.reset();
    }
    // No audio button outlives the shell.
    EXPECT_FALSE(app->audioButton());
    app->setStopImages();
    core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdleForRadio");
    advance(2);
    // The single stream is the one radioAction started. With no shell, the idle post steps nothing
    // on.
    EXPECT_EQ(streams_.size(), 1u) << "nobody moves the radio on";
}

TEST_F(TabBarFloatingControlsTest, ShareButtonOpensTheSheetWithTheSixTargets) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        auto shell = startedShell(language);
        ui::EventInjector input;
        ASSERT_TRUE(input.tap(*TabBarViewControllerTestApi(*shell).share()));
        std::shared_ptr<ShareSheetView> sheet;
        for (const auto& view : navigation_->view()->subviews()) {
            // If there are several sheets, the last one in subview order is kept.
            if (auto found = std::dynamic_pointer_cast<ShareSheetView>(view)) sheet = found;
        }
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->delegate().get(), static_cast<ShareSheetViewDelegate*>(shell.get()));
        // The sheet has six target positions, no title and no cancel button. Its delegate is the
        // shell itself, checked by pointer identity.
        EXPECT_EQ(sheet->postionIndexNumber(), 6);
        EXPECT_FALSE(sheet->isHadTitle());
        EXPECT_FALSE(sheet->isHadCancelButton());
        EXPECT_EQ(
            TabBarViewControllerTestApi::shareButtonTitleArray(),
            (std::vector<std::string>{
                Util::get("SHARE_TITLE_WECHAT_FRIEND"), Util::get("SHARE_TITLE_WECHAT_SIRCLE"),
                Util::get("SHARE_TITLE_WECHAT_COLLECTION"), Util::get("SHARE_TITLE_QZONE"),
                Util::get("SHARE_TITLE_QQ"), Util::get("SHARE_TITLE_SINA_WEIBO")}));
        // Leaving the shell takes the sheet away.
        navigation_->pushViewController(ui::create<ui::ViewController>(), false);
        // Pushing any controller over the shell must remove the sheet from the navigation view.
        bool stillThere = false;
        for (const auto& view : navigation_->view()->subviews()) {
            stillThere = stillThere || std::dynamic_pointer_cast<ShareSheetView>(view) != nullptr;
        }
        EXPECT_FALSE(stillThere);
    }
}

TEST_F(TabBarFloatingControlsTest, EachTargetGoesToItsKitOrSaysItsAppIsMissing) {
    struct Case {
        std::int64_t index;
        bool installed;
        const char* missingKey;  // the HUD when the app is missing
        std::optional<int> wechatScene;
        std::optional<kits::ShareTarget> kitTarget;
    } cases[] = {
        {0, false, "ALERT_NOT_INSITALED_WX", std::nullopt, std::nullopt},
        {0, true, nullptr, 0, std::nullopt},
        {1, true, nullptr, 1, std::nullopt},
        {2, true, nullptr, 2, std::nullopt},
        {3, false, "ALERT_NOT_INSITALED_QQ", std::nullopt, std::nullopt},
        {3, true, nullptr, std::nullopt, kits::ShareTarget::QZone},
        {4, false, "ALERT_NOT_INSITALED_QQ", std::nullopt, std::nullopt},
        {4, true, nullptr, std::nullopt, kits::ShareTarget::QQ},
        {5, false, "ALERT_NOT_INSITALED_WEIBO", std::nullopt, std::nullopt},
        {5, true, nullptr, std::nullopt, kits::ShareTarget::SinaWeibo},
        {6, true, nullptr, std::nullopt, std::nullopt},
        {-1, true, nullptr, std::nullopt, std::nullopt},
    };
    auto shell = startedShell("zh-Hans");
    // The link is looked up in two steps: the first key's value is itself the key of the site
    // link.
    const std::string siteLink = Util::get(Util::get("url_varokmedia_test"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.installed ? " installed" : " missing"));
        // Each case starts from empty kit records, so the size assertions below count only this
        // case's send. The WeChat app is registered again after the reset.
        resetHelpers();
        kits::WeChatKit::shared().registerApp("wx1");
        kits::WeChatKit::shared().setInstalledForTesting(c.installed);
        kits::QQKit::shared().setInstalledForTesting(c.installed);
        kits::WeiboKit::shared().setInstalledForTesting(c.installed);
        shell->didClickOnImageIndex(c.index);
        loop_->runUntilIdle();
        // When the target app is missing, the HUD names it and clears itself within 2.1 s. No kit
        // receives anything.
        if (c.missingKey) {
            EXPECT_EQ(hudText(), Util::get(c.missingKey));
            advance(2.1);
            EXPECT_FALSE(MySingletonClass::currentHUD()) << "gone after two seconds";
        }
        const auto& sent = kits::WeChatKit::shared().sentRequests();
        // Indexes 0 to 2 send exactly one WeChat request, whose scene equals the index. Index 6
        // and -1 send nothing anywhere.
        ASSERT_EQ(sent.size(), c.wechatScene ? 1u : 0u);
        if (c.wechatScene) {
            EXPECT_EQ(sent[0].scene, *c.wechatScene);
            EXPECT_EQ(sent[0].message.webpageUrl, siteLink);
            EXPECT_EQ(sent[0].message.title, Util::get("PROJECT_NAME"));
            EXPECT_FALSE(sent[0].message.description.empty());
            EXPECT_EQ(hudText(), "") << "the chat app answers later";
        }
        const auto& shares = kits::ShareKit::shared().shares();
        ASSERT_EQ(shares.size(), c.kitTarget ? 1u : 0u);
        if (!c.kitTarget) continue;
        const kits::ShareCall& call = shares[0];
        EXPECT_EQ(call.target, *c.kitTarget);
        // Every kit share carries media type 2, automatic authorisation, view style 2, status-bar
        // tips, and an image file that really exists on disk.
        EXPECT_EQ(call.content.mediaType, 2);
        EXPECT_TRUE(call.options.autoAuth);
        EXPECT_EQ(call.options.viewStyle, 2);
        EXPECT_TRUE(call.statusBarTips);
        EXPECT_TRUE(std::filesystem::exists(call.content.imagePath)) << call.content.imagePath;
        if (*c.kitTarget == kits::ShareTarget::SinaWeibo) {
            // Weibo gets a single text made of the project name, three spaces and the link, and
            // the share follows the Weibo account.
            EXPECT_EQ(call.content.content, Util::get("PROJECT_NAME") + "   " + siteLink);
            EXPECT_EQ(call.content.url, siteLink);
            EXPECT_EQ(call.options.followAccounts.count(kits::ShareTarget::SinaWeibo), 1u);
        } else {
            EXPECT_EQ(call.content.title, Util::get("PROJECT_NAME"));
            // QQ shares the site link, while QZone shares the fixed share address.
            EXPECT_EQ(call.content.url, *c.kitTarget == kits::ShareTarget::QQ
                                            ? siteLink
                                            : FixedAddresses::shareLink());
        }
        EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_SUCCESS"));
    }
}

TEST_F(TabBarFloatingControlsTest, ShareOutcomesShowTheirHudAndAGoneShellShowsNothing) {
    kits::QQKit::shared().setInstalledForTesting(true);
    struct Case {
        kits::ShareState state;
        const char* key;
    } cases[] = {{kits::ShareState::Success, "ALERT_SHARE_SUCCESS"},
                 {kits::ShareState::Fail, "ALERT_SHARE_FAIL"},
                 {kits::ShareState::Cancel, nullptr}};
    auto shell = startedShell("ug");
    for (const Case& c : cases) {
        // The HUD is hidden before each outcome, so a leftover success HUD cannot satisfy the fail
        // or cancel case.
        MySingletonClass::hideHUD();
        kits::ShareKit::shared().setAnswerForTesting(c.state);
        shell->shareQQAction();
        loop_->runUntilIdle();
        // Success and Fail each show their HUD. Cancel shows none.
        EXPECT_EQ(hudText(), c.key ? Util::get(c.key) : "");
    }
    MySingletonClass::hideHUD();
    // The QZone share is answered with Fail only when the loop runs, and by then the shell has
    // been destroyed. No HUD may appear for it.
    kits::ShareKit::shared().setAnswerForTesting(kits::ShareState::Fail);
    shell->shareQzoneAction();
    window_->setRootViewController(ui::create<ui::ViewController>());
    navigation_.reset();
    shell.reset();
    loop_->runUntilIdle();
    EXPECT_EQ(hudText(), "");
}

}  // namespace tab_bar_floating_controls_test
