/*
 * Support for the WebKit engine tests: one in-process news server for the whole suite, a one-time
 * WebKit warm-up load, a delegate that logs and counts load events, and pixel counting over
 * snapshots. The waits pump both the program's run loop and GLib's default context, under a guard
 * timer. load, loadHTML, run and evaluate each start an asynchronous action, then spin waitFor
 * until the delegate or the completion sets a counter or flag. SetUpTestSuite must run before
 * SetUp, which uses server_.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include "tests/web/WebTestSupport.hpp"

#include <cmath>
#include <cstdio>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"

namespace webtest {

namespace {

// Runs loop's tasks (unless runTasks is false) and GLib's events until done() holds or limit has
// passed; done()'s last answer.
bool waitOn(core::RunLoop& loop, const std::function<bool()>& done, bool runTasks,
            std::chrono::seconds limit) {
    // guardFired lives on this stack frame, so the timer source is removed before returning unless
    // it has already fired and removed itself.
    bool guardFired = false;
    guint guard = g_timeout_add_seconds(
        static_cast<guint>(limit.count()),
        [](gpointer fired) {
            *static_cast<bool*>(fired) = true;
            return G_SOURCE_REMOVE;
        },
        &guardFired);
    for (;;) {
        if (runTasks) loop.runUntilIdle();
        if (done() || guardFired) break;
        // With TRUE this blocks until some GLib event arrives; the guard timer is such an event,
        // so the loop wakes by limit at the latest.
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!guardFired) g_source_remove(guard);
    // done() is asked once more, so a condition met on the turn the guard fired still counts as
    // success.
    return done();
}

// WebKit's first start in a process (its web and network processes, their fonts, their caches)
// can take most of a minute under the sanitizers on a busy machine. It is made once, before the
// program's first test, with minutes for it, so that no test's own limit pays for it: an article
// page with its picture from the server, as the tests load.
void startWebKit(InProcessNewsServer& server) {
    // Set before the load, so a slow or failed warm-up is not repeated by later suites; with no
    // engine available it is skipped, leaving SetUp to fail with its own message.
    static bool started = false;
    if (started || !ui::WebKitEngine::available()) return;
    started = true;
    testsupport::TestEnvironment env;
    ui::WebView::setEngineFactory(ui::WebKitEngine::factory());
    auto recorder = std::make_shared<Recorder>();
    auto view = ui::create<ui::WebView>(ui::Rect(0, 0, 320, 400));
    view->setDelegate(recorder);
    view->loadRequest(server.baseUrl() + "/news/page?catid=3&id=100000&img=1&font=20&lang=ug");
    const auto ended = [&] { return recorder->finished > 0 || recorder->failed > 0; };
    // A warm-up that runs out the five minutes is only reported; the tests still run and meet
    // their own limits.
    if (!waitOn(env.loop(), ended, true, std::chrono::minutes(5))) {
        std::fprintf(stderr, "WebKit did not load its first page in five minutes\n");
    }
}

}  // namespace

bool Recorder::webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                      ui::WebNavigationType type) {
    bool go = url.find(refused) == std::string::npos;
    log.push_back(std::string("should ") + typeName(type) + " " + url + (go ? "" : " refused"));
    return go;
}

void Recorder::webViewDidPaintPage(ui::WebView& w) {
    // The snapshot is taken only on the first paint and only when the view has an engine; painted
    // is counted either way.
    if (painted++ == 0 && w.engine()) firstPaint = w.engine()->snapshot();
}

const char* typeName(ui::WebNavigationType type) {
    switch (type) {
        case ui::WebNavigationType::LinkClicked:
            return "link";
        case ui::WebNavigationType::FormSubmitted:
            return "form";
        case ui::WebNavigationType::BackForward:
            return "back";
        case ui::WebNavigationType::Reload:
            return "reload";
        case ui::WebNavigationType::FormResubmitted:
            return "resubmit";
        // Other, and any value outside the listed cases, gives "other".
        case ui::WebNavigationType::Other:
            break;
    }
    return "other";
}

InProcessNewsServer* WebEngineTest::server_ = nullptr;

void WebEngineTest::SetUpTestSuite() {
    // Owned here and deleted in TearDownTestSuite; a failed start ends the suite setup before the
    // warm-up.
    server_ = new InProcessNewsServer;
    ASSERT_TRUE(server_->start());
    startWebKit(*server_);
}

void WebEngineTest::TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
}

void WebEngineTest::SetUp() {
    ASSERT_TRUE(ui::WebKitEngine::available()) << "no display: run under xvfb-run";
    server_->clearFaults();
    server_->pointSettingsHere();
    ui::WebView::setEngineFactory(ui::WebKitEngine::factory());
}

bool WebEngineTest::waitFor(const std::function<bool()>& done, bool runTasks,
                            std::chrono::seconds limit) {
    return waitOn(env_.loop(), done, runTasks, limit);
}

bool WebEngineTest::load(ui::WebView& view, const std::string& url) {
    // The counts are taken before the load starts, so events from an earlier load cannot end this
    // wait.
    int finished = recorder_->finished;
    int failed = recorder_->failed;
    view.loadRequest(url);
    waitFor([&] { return recorder_->finished > finished || recorder_->failed > failed; });
    // A timeout or a failure leaves finished where it was, so both give false.
    return recorder_->finished > finished;
}

bool WebEngineTest::loadHTML(ui::WebView& view, const std::string& html) {
    int finished = recorder_->finished;
    int failed = recorder_->failed;
    view.loadHTMLString(html, server_->baseUrl() + "/");
    waitFor([&] { return recorder_->finished > finished || recorder_->failed > failed; });
    return recorder_->finished > finished;
}

std::string WebEngineTest::run(ui::ScriptWebView& view, const std::string& script) {
    bool answered = false;
    std::string out;
    view.evaluateJavaScript(script, [&](const std::optional<std::string>& result,
                                        const std::optional<ui::WebError>& error) {
        answered = true;
        // With no result, the text is "error: " plus the error's description, or "error: " alone
        // when there is no error either.
        out = result ? *result : "error: " + (error ? error->description : std::string());
    });
    waitFor([&] { return answered; });
    return out;
}

int pixelsNear(const ui::Image& image, ui::Color colour, double left, double top, double right,
               double bottom, double tolerance) {
    // Rectangle edges are in points and are scaled to pixels, then clamped to the image. At scale
    // 2, the rectangle 0..10 by 0..10 covers pixels 0..20 on each axis: 400 pixels.
    const double s = image.scale();
    int count = 0;
    const int x0 = std::max(0, static_cast<int>(left * s));
    const int x1 = std::min(static_cast<int>(right * s), image.pixelWidth());
    const int y0 = std::max(0, static_cast<int>(top * s));
    const int y1 = std::min(static_cast<int>(bottom * s), image.pixelHeight());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ui::Color p = image.pixel(x, y);
            if (std::abs(p.red - colour.red) <= tolerance &&
                std::abs(p.green - colour.green) <= tolerance &&
                std::abs(p.blue - colour.blue) <= tolerance) {
                ++count;
            }
        }
    }
    // In points, as the rectangle is.
    return static_cast<int>(count / (s * s));
}

std::string WebEngineTest::evaluate(ui::WebView& web, const std::string& script) {
    bool answered = false;
    std::string out;
    web.engine()->evaluate(script, [&](const std::optional<std::string>& result,
                                       const std::optional<ui::WebError>& error) {
        answered = true;
        out = result ? *result : "error: " + (error ? error->description : std::string());
    });
    // Unlike run, a timeout here is a test failure; out stays empty.
    EXPECT_TRUE(waitFor([&] { return answered; }));
    return out;
}

std::shared_ptr<NewsModel> article(std::int64_t id) {
    auto news = std::make_shared<NewsModel>();
    news->setPropId(id);
    news->setCatid(3);
    news->setTime(std::string("20160512"));
    news->setTitle(std::string("title"));
    return news;
}

bool runDueTasksUntil(core::RunLoop& loop, const std::function<bool()>& done,
                      std::chrono::seconds limit) {
    // Wall time from steady_clock, not the environment's virtual clock, so slow engine processes
    // get real time.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        loop.runDueTasks(std::chrono::milliseconds(50));
    }
    return true;
}

void holdPictures(NewsServer& server) {
    // Pictures 0, 1 and 2 are each delayed by five minutes.
    for (const char* picture : {"0", "1", "2"}) {
        server.setFault(std::string("/uploadfile/thumbs/") + picture + ".png",
                        NewsServer::Fault::Delay, std::chrono::minutes(5));
    }
}

}  // namespace webtest
