// The article page on the WebKit engine against the sample news server: a tap on a list row until
// the pushed page has finished loading its article from the response cache, beside the lower
// bound of a web view loading the same HTML string directly; and the resident memory that
// opening and closing 200 article pages adds after the first ten. Needs a display: run under
// xvfb-run.

#include <benchmark/benchmark.h>

#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/newsserver/NewsServer.hpp"
#include "frame/FixedAddresses.hpp"
#include "frame/Util.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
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

namespace {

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
        ui::Device device;
        device.screenSize = {320, 480};
        ui::Device::setCurrent(device);
        if (!server_.start()) return false;
        core::Settings::standard().set("NewsServerAddress", server_.baseUrl());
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

    ~Reading() {
        finished_.reset();
        if (window_) window_->resignVisible();
        net::HttpClient::resetSharedForTesting();
        server_.stop();
    }

    // Taps the article row and runs the loop until its page has shown the article.
    void openArticle() {
        auto& table = *list_->engine()->table();
        list_->engine()->didSelectRowAtIndexPath(table, articleRow_);
        core::RunLoop::main().run();
    }

    // Taps the article row and runs the loop until the desktop window has drawn the page's first
    // picture, its text. Looked for every 5 ms: each look is a turn of the loop, after which the
    // window looks for what the views marked, so looking more often would slow what is measured.
    void openArticleUntilShown(ui::DesktopWindow& host) {
        auto& table = *list_->engine()->table();
        list_->engine()->didSelectRowAtIndexPath(table, articleRow_);
        int drawnBefore = -1;
        core::RunLoop::main().postRepeating(
            std::chrono::milliseconds(1),
            [&] {
                auto page =
                    std::dynamic_pointer_cast<WebViewController>(navigation_->topViewController());
                if (!page || !page->webView() || !page->webView()->engine()->snapshot()) return;
                if (drawnBefore < 0) {
                    host.viewTreeMayHaveChanged();
                    drawnBefore = host.drawCount();
                } else if (host.drawCount() > drawnBefore) {
                    core::RunLoop::main().quit();
                }
            },
            this);
        core::RunLoop::main().run();
        core::RunLoop::main().cancelAll(this);
    }

    void closeArticle() {
        navigation_->popViewController(false);
        core::RunLoop::main().runUntilIdle();
    }

    NewsServer& server() { return server_; }

private:
    NewsServer server_;
    std::shared_ptr<ChildrenModel> child_;
    std::shared_ptr<NewsTableViewController> list_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
    core::Subscription finished_;
    ui::IndexPath articleRow_;
};

// Half a second on the main loop, outside the timing: a reader is back on the list a moment
// before the next tap, and the web engine uses such moments to make the next page's view ahead.
// The lower bound gets the same pause, so both are measured from a quiet engine.
void readersPause() {
    core::RunLoop::main().postDelayed(std::chrono::milliseconds(500),
                                      [] { core::RunLoop::main().quit(); });
    core::RunLoop::main().run();
}

std::size_t residentBytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The engine and the list loaded; otherwise the benchmark says why it does not run.
bool readyToRead(benchmark::State& state, Reading& reading) {
    if (!ui::WebKitEngine::available()) {
        state.SkipWithError("no display: run under xvfb-run");
        return false;
    }
    if (!reading.start()) {
        state.SkipWithError("the list did not load");
        return false;
    }
    return true;
}

void BM_ArticlePageFromTheResponseCache(benchmark::State& state) {
    Reading reading;
    if (!readyToRead(state, reading)) return;
    // The first opening starts the web process and fills the cache.
    reading.openArticle();
    reading.closeArticle();
    for (auto _ : state) {
        reading.openArticle();
        state.PauseTiming();
        reading.closeArticle();
        readersPause();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ArticlePageFromTheResponseCache)
    ->UseRealTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// A tap on the row until the desktop window shows the article's text: the page's first picture,
// drawn in the window, while the rest of the page (its pictures) may still load.
void BM_ArticleTapToFirstTextInTheWindow(benchmark::State& state) {
    Reading reading;
    if (!readyToRead(state, reading)) return;
    ui::DesktopWindow host;
    host.present();
    reading.openArticle();
    reading.closeArticle();
    for (auto _ : state) {
        reading.openArticleUntilShown(host);
        state.PauseTiming();
        reading.closeArticle();
        readersPause();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ArticleTapToFirstTextInTheWindow)
    ->UseRealTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The lower bound: the same article's HTML loaded as a string into a web view on the engine;
// with argument 1 into a new web view each time, made after the same pause as a tap's page.
void BM_ArticleHtmlIntoTheEngine(benchmark::State& state) {
    Reading reading;
    if (!readyToRead(state, reading)) return;
    // The HTML the page shows, as the server renders it.
    std::string html;
    auto request = net::HttpRequest::create(reading.server().baseUrl() +
                                            "/news/page?catid=12&id=100000&img=1&font=20");
    request->setCompletion([&](const net::HttpResponse& response) {
        html = response.body;
        core::RunLoop::main().quit();
    });
    request->setFailure([](const net::HttpError&) { core::RunLoop::main().quit(); });
    request->startAsynchronous();
    core::RunLoop::main().run();

    struct Finished : ui::WebViewDelegate {
        void webViewDidFinishLoad(ui::WebView&) override { core::RunLoop::main().quit(); }
    };
    auto delegate = std::make_shared<Finished>();
    auto web = ui::create<ui::WebView>(ui::Rect(0, 64, 320, 367));
    web->setDelegate(delegate);
    web->loadHTMLString(html, FixedAddresses::articlePageBase());
    core::RunLoop::main().run();
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(0) != 0) web.reset();
        readersPause();
        state.ResumeTiming();
        if (state.range(0) != 0) {
            // A web view of its own for each article, as each tap makes one.
            web = ui::create<ui::WebView>(ui::Rect(0, 64, 320, 367));
            web->setDelegate(delegate);
        }
        web->loadHTMLString(html, FixedAddresses::articlePageBase());
        core::RunLoop::main().run();
    }
}
BENCHMARK(BM_ArticleHtmlIntoTheEngine)
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Opening and closing 200 article pages: what our process's resident memory grows by after the
// first ten (counter growth_MB; the goal is under 5).
void BM_ArticlePagesOpenedAndClosed(benchmark::State& state) {
    Reading reading;
    if (!readyToRead(state, reading)) return;
    double growth = 0;
    for (auto _ : state) {
        std::size_t afterTen = 0;
        for (int i = 0; i < 200; ++i) {
            reading.openArticle();
            reading.closeArticle();
            if (i == 9) afterTen = residentBytes();
        }
        growth = (static_cast<double>(residentBytes()) - static_cast<double>(afterTen)) /
                 (1024.0 * 1024.0);
    }
    state.counters["growth_MB"] = growth;
}
BENCHMARK(BM_ArticlePagesOpenedAndClosed)
    ->UseRealTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
