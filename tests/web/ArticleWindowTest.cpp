// The article page in the desktop window, driven as a person drives it: the X server's pointer
// clicks, and what the person sees is read back from the window's pixels. What the screens draw
// over the page (the floating share button, the menu, the dim cover, toasts) is seen and takes the
// clicks; the page takes them only where it is topmost; the window keeps its size.

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>

#include "frame/Util.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/gtk/DesktopWindow.hpp"
#include "platform/ui/gtk/PointerDevice.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"
#include "reading/WebViewController.hpp"
#include "tests/reading/ToastTexts.hpp"
#include "tests/web/WebTestSupport.hpp"
#include "views/ShareSheetView.hpp"
#include "views/ToastView.hpp"

namespace article_window_test {

using ui::Point;
using ui::Rect;

template <typename T>
std::shared_ptr<T> findView(const ui::ViewPtr& view) {
    if (auto found = std::dynamic_pointer_cast<T>(view); found && !view->isHidden()) return found;
    for (const auto& child : view->subviews()) {
        if (auto found = findView<T>(child)) return found;
    }
    return nullptr;
}

class ArticleWindowTest : public webtest::WebEngineTest {
protected:
    void SetUp() override {
        WebEngineTest::SetUp();
        ui::Device::setCurrent({.screenSize = {375, 667}, .scale = 2, .systemVersion = "8.0"});
        core::Settings::standard().set("NewsServerAddress", server_->baseUrl());
        Util::initUserLanguage("zh-Hans");
        auto root = ui::create<ui::ViewController>();
        navigation_ = ui::create<ui::NavigationController>(root);
        navigation_->setNavigationBarHidden(true);
        window_ = ui::create<ui::Window>(Rect(0, 0, 375, 667));
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        host_ = std::make_unique<ui::DesktopWindow>();
        host_->installDesktopServices(ui::Application::shared());
        host_->present();
        pointer_ = std::make_unique<ui::PointerDevice>(*host_);
    }

    void TearDown() override {
        ShareSheetView::hide();
        pointer_.reset();
        host_.reset();
        window_->resignVisible();
        window_.reset();
        net::HttpClient::resetSharedForTesting();
    }

    // Pushes the classic article page and waits until its text shows in the window.
    std::shared_ptr<WebViewController> openArticle() {
        auto page = WebViewController::initWithNews(webtest::article(100000), "back");
        navigation_->pushViewController(page, false);
        auto web = page->pageWebView();
        EXPECT_TRUE(waitFor([&] {
            ui::ImagePtr picture = web->engine()->snapshot();
            return picture && !web->isLoading() &&
                   webtest::pixelsNear(*picture, ui::Color::black(), 0, 0, 375, 150, 0.4) > 40;
        }));
        settle();
        return page;
    }

    // Clicks at location through the X server, then lets the screens answer it and the window
    // draw what they did.
    void click(Point location) {
        ASSERT_TRUE(pointer_->press(location));
        ASSERT_TRUE(pointer_->release(location));
        settle();
    }

    // Runs the loop and its animations to their end, then lets the window draw what they did
    // (as after each turn of the running application's loop).
    void settle() {
        env_.loop().runUntilIdle();
        env_.loop().advance(core::seconds(1));
        host_->viewTreeMayHaveChanged();
        ASSERT_TRUE(waitFor([&] { return !host_->redrawQueued(); }, false));
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    }

    // How much of rect is dark (no channel above 0.45), as the X server holds it.
    double seenDark(Rect rect) {
        GdkPixbuf* pixels = gdk_pixbuf_get_from_window(
            gtk_widget_get_window(host_->window()), static_cast<int>(rect.x()),
            static_cast<int>(rect.y()), static_cast<int>(rect.width()),
            static_cast<int>(rect.height()));
        if (!pixels) return 0;
        const int channels = gdk_pixbuf_get_n_channels(pixels);
        const int stride = gdk_pixbuf_get_rowstride(pixels);
        const guchar* data = gdk_pixbuf_get_pixels(pixels);
        const int width = gdk_pixbuf_get_width(pixels);
        const int height = gdk_pixbuf_get_height(pixels);
        int dark = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const guchar* p = data + y * stride + x * channels;
                if (std::max({p[0], p[1], p[2]}) <= 0.45 * 255) ++dark;
            }
        }
        g_object_unref(pixels);
        return static_cast<double>(dark) / (width * height);
    }

    int windowWidth() const {
        int width = 0;
        int height = 0;
        gtk_window_get_size(GTK_WINDOW(host_->window()), &width, &height);
        return width;
    }

    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<ui::DesktopWindow> host_;
    std::unique_ptr<ui::PointerDevice> pointer_;
};

// The floating share button, the menu's entries and the dim cover lie over the page: each answers
// a real click, and the page answers one only where it is topmost. Back on the list the window is
// as wide as before.
TEST_F(ArticleWindowTest, WhatLiesOverThePageTakesTheClicksAndTheWindowKeepsItsSize) {
    auto page = openArticle();
    auto web = page->pageWebView();
    ASSERT_FALSE(HasFailure());
    const Rect share = page->shareButton()->convertRectTo(page->shareButton()->bounds(), nullptr);
    ASSERT_TRUE(web->convertRectTo(web->bounds(), nullptr).contains(share.center()))
        << "the share button floats over the page";
    // The share button's dark square is drawn in the window, not hidden under the page.
    EXPECT_GT(seenDark(share), 0.5);

    click(share.center());
    EXPECT_TRUE(findView<ShareSheetView>(window_)) << "the share sheet opens";
    // The dim cover over the page closes it.
    click(Point{187, 200});
    EXPECT_FALSE(findView<ShareSheetView>(window_));

    // The menu's "copy link" puts the article's address on the desktop's clipboard.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "", 0);
    click(Point{234, 640});  // the bottom bar's settings button opens the menu over the page
    click(Point{100, 601});  // "复制链接"
    gchar* copied = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    ASSERT_TRUE(copied);
    EXPECT_NE(std::string(copied).find("/news/share"), std::string::npos) << copied;
    g_free(copied);

    // Where the page is topmost, the click is the page's own. WebKit hands a page its mouse
    // events one after another as the page takes them, so the click lands a while later.
    evaluate(*web,
             "document.addEventListener('click', function (e) { document.title = 'clicked ' + "
             "Math.round(e.clientY); }); 'ready'");
    click(Point{187, 300});
    EXPECT_TRUE(webtest::runDueTasksUntil(env_.loop(), [&] {
        return evaluate(*web, "document.title").rfind("clicked", 0) == 0;
    }));

    // Back to the list: the page slides out, and the window stays the phone's size.
    click(Point{40, 42});
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(windowWidth(), 375);
}

// The page's process ended (as WebKit ends it past its memory bound): the failure text is seen
// over the page, not hidden under it.
TEST_F(ArticleWindowTest, APageWhoseProcessEndsSaysSoOverIt) {
    auto page = openArticle();
    ASSERT_FALSE(HasFailure());
    static_cast<ui::WebKitEngine*>(page->pageWebView()->engine())->endProcessForTesting();
    const std::string failure = Util::get("content_canTload");
    ASSERT_TRUE(waitFor([&] {
        auto shown = readingtest::toastTexts(*window_);
        return std::find(shown.begin(), shown.end(), failure) != shown.end();
    }));
    // Faded in, and still up.
    env_.loop().advance(core::seconds(ToastView::kFadeInDuration));
    host_->viewTreeMayHaveChanged();
    ASSERT_TRUE(waitFor([&] { return !host_->redrawQueued(); }, false));
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    auto toast = findView<ToastView>(window_);
    ASSERT_TRUE(toast);
    const Rect frame = toast->convertRectTo(toast->bounds(), nullptr);
    // The toast's translucent dark ground darkens whatever of the page lies under it.
    EXPECT_GT(seenDark(frame), 0.5);
}

}  // namespace article_window_test
