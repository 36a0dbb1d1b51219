// What plays moves in the desktop window as it does on the phone: the playing row's button and the
// floating radio control are clicked through the X server, and their pictures are read back from
// the window's pixels while the clock runs.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/AudioPlayer.hpp"
#include "frame/Playback.hpp"
#include "frame/Util.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "platform/media/FakeAudioStream.hpp"
#include "platform/media/StreamFailureAlert.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "reading/ArticleRow.hpp"
#include "reading/ListEngine.hpp"
#include "reading/NewsTableViewController.hpp"
#include "reading/RowSupport.hpp"
#include "reading/WebViewController.hpp"
#include "tests/web/WebTestSupport.hpp"
#include "tests/web/WindowTest.hpp"
#include "views/IMButton.hpp"

namespace playback_window_test {

using ui::Point;
using ui::Rect;

class PlaybackWindowTest : public webtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The live radio is offered on the Uyghur pages.
        Util::initUserLanguage("ug");
        media::StreamFailureAlert::setEnabled(false);
        AudioPlayer::setStreamFactory([this](const std::string& url) {
            auto stream = media::FakeAudioStream::create(url);
            streams_.push_back(stream);
            return stream;
        });
        // The clock moves only as each case says: what plays moves with it.
        settleTime_ = core::Duration::zero();
    }

    // Shows root in the window, under a navigation without its bar.
    void showUnderNavigation(const ui::ViewControllerPtr& root) {
        navigation_ = ui::create<ui::NavigationController>(root);
        navigation_->setNavigationBarHidden(true);
        show(navigation_);
        settle();
    }

    // How many different pictures the window shows in rect over a second of the clock, looked at
    // every tenth of a second once the window has had its frames.
    std::size_t picturesOverASecond(Rect rect) {
        std::set<std::vector<Pixel>> pictures;
        for (int tenth = 0; tenth <= 10; ++tenth) {
            if (tenth > 0) env_.loop().advance(core::seconds(0.1));
            // A picture that does not move asks for no frames, so the wait is bounded.
            drawFrames(std::chrono::milliseconds(400));
            pictures.insert(seen(rect));
        }
        return pictures.size();
    }

    static std::shared_ptr<ui::Button> radioControlIn(const ui::ViewPtr& view) {
        auto button = std::dynamic_pointer_cast<ui::Button>(view);
        if (button && Playback::kindOf(*button) == PlaybackButtonKind::RadioControl) return button;
        for (const auto& child : view->subviews()) {
            if (auto found = radioControlIn(child)) return found;
        }
        return nullptr;
    }

    static Rect onScreen(const ui::View& view) {
        return view.convertRectTo(view.bounds(), nullptr);
    }

    std::shared_ptr<ui::NavigationController> navigation_;
    std::vector<std::shared_ptr<media::FakeAudioStream>> streams_;
};

TEST_F(PlaybackWindowTest, ThePlayingRowsButtonMovesInTheWindow) {
    auto channel = std::make_shared<ChildrenModel>();
    channel->setPropId(3);
    channel->setName(std::string("channel"));
    auto screen = ui::create<NewsTableViewController>();
    screen->setChildrenModel(channel);
    ASSERT_NO_FATAL_FAILURE(showUnderNavigation(screen));
    ListEngine& engine = *screen->engine();
    ASSERT_TRUE(waitFor([&] { return !engine.items().empty(); }));
    settle();

    // The first row with a sound that stands wholly in the window.
    std::shared_ptr<IMButton> button;
    for (std::size_t i = 0; i < engine.soundArray().size() && !button; ++i) {
        if (engine.soundArray()[i].empty()) continue;
        auto row = std::dynamic_pointer_cast<ArticleRow>(engine.table()->cellForRowAtIndexPath(
            {0, engine.rowOfItem(static_cast<std::int64_t>(i))}));
        if (!row) continue;
        const Rect rect = onScreen(*row->buttonForRadio());
        const Rect screen(0, 0, 375, 667);
        if (screen.contains(rect.origin) && screen.contains({rect.maxX(), rect.maxY()})) {
            button = row->buttonForRadio();
        }
    }
    ASSERT_TRUE(button) << "a row with a sound in view";
    const Rect rect = onScreen(*button);
    click(rect.center());
    ASSERT_EQ(streams_.size(), 1u) << "the row's sound was asked for";
    streams_.back()->driveTo(media::AudioStream::State::Playing);
    settle();
    auto image = button->image(ui::Control::Normal);
    ASSERT_TRUE(image && image->name() == rows::kStopImage);

    // Four pictures a fifth of a second each: a second shows each of them. A redraw for some other
    // change (a progress box that goes) would show one more at most.
    EXPECT_GE(picturesOverASecond(rect), 3u) << "the button stands still";
}

TEST_F(PlaybackWindowTest, ThePlayingRadioControlMovesInTheWindow) {
    ASSERT_NO_FATAL_FAILURE(showUnderNavigation(ui::create<ui::ViewController>()));
    auto page = WebViewController::initWithNews(webtest::article(100000), "back");
    navigation_->pushViewController(page, false);
    // The page's text is there and nothing more is on its way, so only the control can move.
    auto web = page->pageWebView();
    ASSERT_TRUE(waitFor([&] {
        ui::ImagePtr picture = web->engine()->snapshot();
        return picture && !web->isLoading();
    }));
    env_.loop().advance(core::seconds(1));
    settle();

    auto control = radioControlIn(page->view());
    ASSERT_TRUE(control && control->window() == window_) << "the page's radio control";
    const Rect rect = onScreen(*control);
    click(rect.center());
    // The live radio's list comes, and its first entry plays a second later.
    env_.loop().advance(core::seconds(1.1));
    settle();
    ASSERT_FALSE(streams_.empty()) << "the radio was asked for";
    streams_.back()->driveTo(media::AudioStream::State::Playing);
    settle();

    // Three pictures over a second.
    EXPECT_GE(picturesOverASecond(rect), 3u) << "the control stands still";
}

}  // namespace playback_window_test
