// What plays moves in the desktop window as it does on the phone: the playing row's button and the
// floating radio control are clicked through the X server, and their pictures are read back from
// the window's pixels while the clock runs.

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frame/AudioPlayer.hpp"
#include "frame/Playback.hpp"
#include "frame/Util.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "platform/media/FakeAudioStream.hpp"
#include "platform/media/StreamFailureAlert.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/gtk/DesktopWindow.hpp"
#include "platform/ui/gtk/PointerDevice.hpp"
#include "reading/ArticleRow.hpp"
#include "reading/ListEngine.hpp"
#include "reading/NewsTableViewController.hpp"
#include "reading/RowSupport.hpp"
#include "reading/WebViewController.hpp"
#include "tests/web/WebTestSupport.hpp"
#include "views/IMButton.hpp"

namespace playback_window_test {

using ui::Point;
using ui::Rect;

class PlaybackWindowTest : public webtest::WebEngineTest {
protected:
    void SetUp() override {
        WebEngineTest::SetUp();
        ui::Device::setCurrent({.screenSize = {375, 667}, .scale = 2, .systemVersion = "8.0"});
        // The live radio is offered on the Uyghur pages.
        Util::initUserLanguage("ug");
        media::StreamFailureAlert::setEnabled(false);
        AudioPlayer::setStreamFactory([this](const std::string& url) {
            auto stream = media::FakeAudioStream::create(url);
            streams_.push_back(stream);
            return stream;
        });
    }

    void TearDown() override {
        pointer_.reset();
        host_.reset();
        if (window_) window_->resignVisible();
        window_.reset();
        net::HttpClient::resetSharedForTesting();
    }

    // Shows root in the desktop window, under a navigation without its bar.
    void show(const ui::ViewControllerPtr& root) {
        navigation_ = ui::create<ui::NavigationController>(root);
        navigation_->setNavigationBarHidden(true);
        window_ = ui::create<ui::Window>(Rect(0, 0, 375, 667));
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        host_ = std::make_unique<ui::DesktopWindow>();
        host_->installDesktopServices(ui::Application::shared());
        host_->present();
        pointer_ = std::make_unique<ui::PointerDevice>(*host_);
        settle();
    }

    // Lets answers arrive and their work run, then lets the window draw what they did.
    void settle() {
        env_.loop().runUntilIdle();
        host_->viewTreeMayHaveChanged();
        ASSERT_TRUE(waitFor([&] { return !host_->redrawQueued(); }, false));
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    }

    void click(Point location) {
        ASSERT_TRUE(pointer_->press(location));
        ASSERT_TRUE(pointer_->release(location));
        settle();
    }

    // The pixels of rect as the X server holds them.
    std::string seen(Rect rect) {
        gdk_display_sync(gdk_display_get_default());
        GdkPixbuf* pixels = gdk_pixbuf_get_from_window(
            gtk_widget_get_window(host_->window()), static_cast<int>(rect.x()),
            static_cast<int>(rect.y()), static_cast<int>(rect.width()),
            static_cast<int>(rect.height()));
        if (!pixels) return {};
        std::string bytes(reinterpret_cast<const char*>(gdk_pixbuf_read_pixels(pixels)),
                          gdk_pixbuf_get_byte_length(pixels));
        g_object_unref(pixels);
        return bytes;
    }

    // How many different pictures the window shows in rect over a second of the clock, looked at
    // every tenth of a second once the window has had its frames.
    std::size_t picturesOverASecond(Rect rect) {
        std::set<std::string> pictures;
        for (int tenth = 0; tenth <= 10; ++tenth) {
            if (tenth > 0) env_.loop().advance(core::seconds(0.1));
            host_->viewTreeMayHaveChanged();
            // The display's next frames, and the drawing they ask for; a picture that does not
            // move asks for none, so the wait is bounded.
            const int drawn = host_->drawCount();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
            while (host_->drawCount() == drawn && std::chrono::steady_clock::now() < limit) {
                if (!g_main_context_iteration(nullptr, FALSE)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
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
    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<ui::DesktopWindow> host_;
    std::unique_ptr<ui::PointerDevice> pointer_;
    std::vector<std::shared_ptr<media::FakeAudioStream>> streams_;
};

TEST_F(PlaybackWindowTest, ThePlayingRowsButtonMovesInTheWindow) {
    auto channel = std::make_shared<ChildrenModel>();
    channel->setPropId(3);
    channel->setName(std::string("channel"));
    auto screen = ui::create<NewsTableViewController>();
    screen->setChildrenModel(channel);
    show(screen);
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
    show(ui::create<ui::ViewController>());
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
