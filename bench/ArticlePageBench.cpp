// The article page on the WebKit engine against the sample news server: a tap on a list row until
// the pushed page has finished loading its article from the response cache, beside the lower
// bound of a web view loading the same HTML string directly; a tap until the window shows the
// page's text, later in a run and as its first tap; and the resident memory that opening and
// closing 200 article pages adds after the first ten. Needs a display: run under xvfb-run.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/newsserver/NewsServer.hpp"
#include "bench/ArticleReading.hpp"
#include "frame/FixedAddresses.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/gtk/DesktopWindow.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"

namespace {

using articlebench::Reading;

// Half a second on the main loop, outside the timing: a reader is back on the list a moment
// before the next tap, and the web engine uses such moments to make the next page's view ahead.
// The lower bound gets the same pause, so both are measured from a quiet engine.
void readersPause() {
    articlebench::pauseOnTheList(std::chrono::milliseconds(500));
}

// How long the list is on screen before the first tap of a run: the reader finds an article.
constexpr std::chrono::milliseconds kFirstTapPause{1000};

// What the process holds in memory, in megabytes, three ways.
struct MemoryUse {
    // Resident: all of it, with the pages of the libraries' code that are in memory now.
    double resident = 0;
    // Anonymous resident memory: every heap, ours and WebKit's own allocator's in our process.
    double anonymous = 0;
    // What our process's heap (the C library's allocator, which GTK and GLib use too) has handed
    // out and not taken back; without what it keeps free.
    double heap = 0;

    static MemoryUse now() {
        constexpr double kMB = 1024.0 * 1024.0;
        MemoryUse use;
        long pages = 0;
        long resident = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) == 2) {
                use.resident = static_cast<double>(resident) *
                               static_cast<double>(sysconf(_SC_PAGESIZE)) / kMB;
            }
            std::fclose(statm);
        }
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("RssAnon:", 0) == 0) {
                use.anonymous = std::strtod(line.c_str() + 8, nullptr) / 1024.0;
            }
        }
        use.heap = static_cast<double>(mallinfo2().uordblks) / kMB;
        return use;
    }
};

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
    double firstFrames = 0;
    for (auto _ : state) {
        firstFrames += reading.openArticleUntilShown(host).firstFrame;
        state.PauseTiming();
        reading.closeArticle();
        readersPause();
        state.ResumeTiming();
    }
    state.counters["first_frame_ms"] =
        benchmark::Counter(firstFrames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ArticleTapToFirstTextInTheWindow)
    ->UseRealTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The same, for the first tap of a run: each iteration a fresh process (varok_first_tap_probe)
// whose web engine has not been used, with its list in the window a moment before the tap. Its
// counter first_frame_ms is how long the tap took to show in the window at all (the slide in).
void BM_ArticleFirstTapToFirstTextInTheWindow(benchmark::State& state) {
    if (!ui::WebKitEngine::available()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::filesystem::path probe =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "varok_first_tap_probe";
    const std::string command = probe.string() + " " + std::to_string(kFirstTapPause.count());
    double firstFrames = 0;
    for (auto _ : state) {
        FILE* out = popen(command.c_str(), "r");
        double firstFrame = 0;
        double firstText = 0;
        const bool read = out && std::fscanf(out, "%lf %lf", &firstFrame, &firstText) == 2;
        const int status = out ? pclose(out) : -1;
        if (!read || status != 0) {
            state.SkipWithError("the probe could not measure");
            break;
        }
        state.SetIterationTime(firstText / 1000.0);
        firstFrames += firstFrame;
    }
    state.counters["first_frame_ms"] =
        benchmark::Counter(firstFrames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ArticleFirstTapToFirstTextInTheWindow)
    ->UseManualTime()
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
// first ten (counter growth_MB; the goal is under 2). Beside it, what of that is anonymous memory
// (anon_MB: the heaps, ours and WebKit's) and what is our heap's memory in use (heap_MB); the
// rest is library code paged in, which the system may also page out meanwhile on a busy machine.
void BM_ArticlePagesOpenedAndClosed(benchmark::State& state) {
    Reading reading;
    if (!readyToRead(state, reading)) return;
    MemoryUse growth;
    for (auto _ : state) {
        MemoryUse afterTen;
        for (int i = 0; i < 200; ++i) {
            reading.openArticle();
            reading.closeArticle();
            if (i == 9) afterTen = MemoryUse::now();
        }
        const MemoryUse end = MemoryUse::now();
        growth = {end.resident - afterTen.resident, end.anonymous - afterTen.anonymous,
                  end.heap - afterTen.heap};
    }
    state.counters["growth_MB"] = growth.resident;
    state.counters["anon_MB"] = growth.anonymous;
    state.counters["heap_MB"] = growth.heap;
}
BENCHMARK(BM_ArticlePagesOpenedAndClosed)
    ->UseRealTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
