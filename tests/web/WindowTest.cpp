/*
 * Builds the phone-sized window inside a desktop window and drives it through the X server's
 * pointer and keyboard. show() sets the root screen and desktop services, then present() makes the
 * desktop window visible and creates the input devices. After each click or key press, settle()
 * runs the loop until idle, moves its clock on and redraws. seen() reads the window's pixels back
 * from the server, and the counting helpers and isDark() build on it.
 */
#include "tests/web/WindowTest.hpp"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <thread>

#include "platform/net/HttpClient.hpp"
#include "platform/ui/Application.hpp"

namespace webtest {

void WindowTest::SetUp() {
    WebEngineTest::SetUp();
    // The phone's screen, as the environment's device has it.
    window_ = ui::create<ui::Window>(ui::Rect(0, 0, 375, 667));
    // The desktop window exists from set-up on but is not shown until present().
    host_ = std::make_unique<ui::DesktopWindow>();
}

void WindowTest::TearDown() {
    keyboard_.reset();
    pointer_.reset();
    host_.reset();
    window_->resignVisible();
    window_.reset();
    // The screens' transfers end while the loop they answer on is still there.
    net::HttpClient::resetSharedForTesting();
}

void WindowTest::show(const ui::ViewControllerPtr& root,
                      const std::function<void(ui::DesktopWindow&)>& configure) {
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
    // configure runs after the services are installed and before present(), so what it sets is in
    // place for the first frame and the first input.
    host_->installDesktopServices(ui::Application::shared());
    if (configure) configure(*host_);
    present();
}

void WindowTest::present() {
    ASSERT_TRUE(ui::PointerDevice::available()) << "the X server has no XTest";
    host_->present();
    // The devices are made only after the first draw, so the pointer and keyboard act on a window
    // that is already drawn.
    ASSERT_TRUE(waitFor([&] { return host_->drawCount() > 0; }, false));
    pointer_ = std::make_unique<ui::PointerDevice>(*host_);
    keyboard_ = std::make_unique<ui::KeyboardDevice>(*host_);
}

void WindowTest::click(ui::Point location) {
    ASSERT_TRUE(pointer_->press(location));
    ASSERT_TRUE(pointer_->release(location));
    settle();
}

void WindowTest::press(unsigned keyval, unsigned modifiers) {
    ASSERT_TRUE(keyboard_->press(keyval, modifiers)) << gdk_keyval_name(keyval);
    settle();
}

void WindowTest::settle() {
    // Queued tasks run before the clock moves, so timers they start count from the current time;
    // with settleTime_ at zero, the clock does not move.
    env_.loop().runUntilIdle();
    if (settleTime_ > core::Duration::zero()) env_.loop().advance(settleTime_);
    redraw();
}

void WindowTest::redraw() {
    host_->viewTreeMayHaveChanged();
    ASSERT_TRUE(waitFor([&] { return !host_->redrawQueued(); }, false));
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void WindowTest::drawFrames(std::chrono::milliseconds limit) {
    const int drawn = host_->drawCount();
    host_->viewTreeMayHaveChanged();
    const auto end = std::chrono::steady_clock::now() + limit;
    // Returns as soon as the draw count changes or limit runs out; when no source is ready it
    // sleeps 2 ms instead of spinning.
    while (host_->drawCount() == drawn && std::chrono::steady_clock::now() < end) {
        if (!g_main_context_iteration(nullptr, FALSE)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

std::vector<WindowTest::Pixel> WindowTest::seen(ui::Rect rect) {
    std::vector<Pixel> pixels;
    // What was drawn last is on the server before it is read back.
    gdk_display_sync(gdk_display_get_default());
    GdkPixbuf* image =
        gdk_pixbuf_get_from_window(gtk_widget_get_window(host_->window()),
                                   static_cast<int>(rect.x()), static_cast<int>(rect.y()),
                                   static_cast<int>(rect.width()), static_cast<int>(rect.height()));
    // No pixbuf, for example when rect lies outside the window, gives an empty result.
    if (!image) return pixels;
    const int channels = gdk_pixbuf_get_n_channels(image);
    const int stride = gdk_pixbuf_get_rowstride(image);
    const guchar* data = gdk_pixbuf_get_pixels(image);
    for (int y = 0; y < gdk_pixbuf_get_height(image); ++y) {
        for (int x = 0; x < gdk_pixbuf_get_width(image); ++x) {
            // Rows are addressed by stride, which can exceed width times channels; any alpha
            // channel is dropped.
            const guchar* p = data + y * stride + x * channels;
            pixels.push_back({p[0], p[1], p[2]});
        }
    }
    g_object_unref(image);
    return pixels;
}

int WindowTest::countSeen(ui::Rect rect, const std::function<bool(const Pixel&)>& test) {
    const auto pixels = seen(rect);
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), test));
}

double WindowTest::shareSeen(ui::Rect rect, const std::function<bool(const Pixel&)>& test) {
    const auto pixels = seen(rect);
    if (pixels.empty()) return 0;
    return static_cast<double>(std::count_if(pixels.begin(), pixels.end(), test)) /
           static_cast<double>(pixels.size());
}

bool WindowTest::isDark(const Pixel& pixel) {
    // 0.45 × 255 = 114.75, so (114,114,114) counts as dark but (115,0,0) does not.
    return std::max({pixel[0], pixel[1], pixel[2]}) <= 0.45 * 255;
}

bool WindowTest::waitForText(ui::WebView& page) {
    return waitFor([&] {
        ui::ImagePtr picture = page.engine()->snapshot();
        // Needs a snapshot, a finished load, and a pixelsNear count above 40 in the top 375×150 of
        // the picture.
        return picture && !page.isLoading() &&
               pixelsNear(*picture, ui::Color::black(), 0, 0, 375, 150, 0.4) > 40;
    });
}

}  // namespace webtest
