// A channel's list shown in a window against the sample news server, whose article row is tapped
// and whose article page is closed again: what the article benchmarks (ArticlePageBench.cpp) and
// the first-tap probe (probe/FirstTapProbe.cpp) drive. Needs a display.

#pragma once

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/FixedAddresses.hpp"
#include "frame/Util.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/gtk/DesktopWindow.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"
#include "reading/ListEngine.hpp"
#include "reading/NewsTableViewController.hpp"
#include "reading/WebViewController.hpp"

namespace articlebench {

// How long a tap took to show on screen, in milliseconds from the tap.
struct TapTimes {
    // The window's first frame after the tap: the page's slide in has begun.
    double firstFrame = 0;
    // The window's first frame with the page's text.
    double firstText = 0;
};

// The list of a channel, shown in a window as the home tab shows it, on the real main loop.
class Reading {
public:
    bool start() {
        if (!std::getenv("VAROK_HOME")) {
            static std::string home =
                (std::filesystem::temp_directory_path() / "varok-bench-articles").string();
            std::filesystem::remove_all(home);
            std::filesystem::create_directories(home);
            setenv("VAROK_HOME", home.c_str(), 1);
        }
        core::RunLoop::resetMainForTesting();
        core::RunLoop::main().waitInGlibContext();
        useDevice();
        if (!server_.start()) return false;
        Util::initUserLanguage("ug");
        ui::WebView::setEngineFactory(ui::WebKitEngine::factory());

        child_ = std::make_shared<ChildrenModel>();
        child_->setPropId(3);
        child_->setName(std::string("channel"));
        list_ = ui::create<NewsTableViewController>();
        list_->setChildrenModel(child_);
        navigation_ = ui::create<ui::NavigationController>(list_);
        navigation_->setNavigationBarHidden(true);
        window_ = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        finished_ = core::NotificationCenter::defaultCenter().addObserver(
            this, "web view finish", nullptr, [this](const core::Notification&) {
                auto page =
                    std::dynamic_pointer_cast<WebViewController>(navigation_->topViewController());
                if (page && page->webView()->url() == FixedAddresses::articlePageBase()) {
                    core::RunLoop::main().quit();
                }
            });
        // The first page of the list: its articles are the rows of the last section.
        auto& table = *list_->engine()->table();
        const gint64 end = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
        while (g_get_monotonic_time() < end) {
            core::RunLoop::main().runUntilIdle();
            g_main_context_iteration(nullptr, FALSE);
            const std::int64_t sections = table.numberOfSections();
            if (sections > 0 && table.numberOfRowsInSection(sections - 1) > 0) {
                articleRow_ = {sections - 1, 0};
                return true;
            }
            g_usleep(1000);
        }
        return false;
    }

    // The phone the list is shown on, a small one.
    static void useDevice() {
        ui::Device device;
        device.screenSize = {320, 480};
        ui::Device::setCurrent(device);
    }

    ~Reading() {
        finished_.reset();
        if (window_) window_->resignVisible();
        server_.stop();
    }

    // Taps the article row and runs the loop until its page has shown the article.
    void openArticle() {
        auto& table = *list_->engine()->table();
        list_->engine()->didSelectRowAtIndexPath(table, articleRow_);
        core::RunLoop::main().run();
    }

    // Taps the article row and runs the loop until the desktop window has drawn the page's first
    // picture, its text. Looked for every millisecond: each look is a turn of the loop, after
    // which the window looks for what the views marked, so looking more often would slow what is measured.
    TapTimes openArticleUntilShown(ui::DesktopWindow& host) {
        using Clock = std::chrono::steady_clock;
        const auto since = [](Clock::time_point start) {
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        };
        TapTimes times;
        const int drawnAtTap = host.drawCount();
        const Clock::time_point tap = Clock::now();
        auto& table = *list_->engine()->table();
        list_->engine()->didSelectRowAtIndexPath(table, articleRow_);
        int drawnBefore = -1;
        core::RunLoop::main().postRepeating(
            std::chrono::milliseconds(1),
            [&] {
                if (times.firstFrame == 0 && host.drawCount() > drawnAtTap) {
                    times.firstFrame = since(tap);
                }
                auto page =
                    std::dynamic_pointer_cast<WebViewController>(navigation_->topViewController());
                if (!page || !page->webView() || !page->webView()->engine()->snapshot()) return;
                if (drawnBefore < 0) {
                    host.viewTreeMayHaveChanged();
                    drawnBefore = host.drawCount();
                } else if (host.drawCount() > drawnBefore) {
                    times.firstText = since(tap);
                    core::RunLoop::main().quit();
                }
            },
            this);
        // The page's finished load ends a run of the loop too, which may come first.
        const Clock::time_point giveUp = tap + std::chrono::seconds(60);
        while (times.firstText == 0 && Clock::now() < giveUp) core::RunLoop::main().run();
        core::RunLoop::main().cancelAll(this);
        return times;
    }

    void closeArticle() {
        navigation_->popViewController(false);
        core::RunLoop::main().runUntilIdle();
    }

    NewsServer& server() { return server_; }

private:
    InProcessNewsServer server_;
    std::shared_ptr<ChildrenModel> child_;
    std::shared_ptr<NewsTableViewController> list_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
    core::Subscription finished_;
    ui::IndexPath articleRow_;
};

// Runs the main loop for duration, as a reader on the list does between taps.
inline void pauseOnTheList(std::chrono::milliseconds duration) {
    core::RunLoop::main().postDelayed(duration, [] { core::RunLoop::main().quit(); });
    core::RunLoop::main().run();
}

}  // namespace articlebench
