// The web engine against pages and servers that misbehave: redirects to where no page may go,
// frames that a page adds, a frame that never ends, and a web process that ends.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <httplib.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/ScriptWebView.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"
#include "platform/ui/gtk/WebKitProcess.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/web/WebTestSupport.hpp"

namespace hostile_page_test {

using webtest::WebEngineTest;

// An httplib server of the test's own on loopback, with the hostile answers.
class HostileServer {
public:
    HostileServer() {
        httplib::Server& http = server_.http();
        http.Get("/page", [](const httplib::Request& request, httplib::Response& response) {
            std::string title = request.has_param("t") ? request.get_param_value("t") : "page";
            response.set_content("<html><head><title>" + title + "</title></head><body><p>" +
                                     title + "</p></body></html>",
                                 "text/html");
        });
        http.Get("/redirect", [](const httplib::Request& request, httplib::Response& response) {
            response.status = 302;
            response.set_header("Location", request.get_param_value("to"));
        });
        // Answers only once the test ends.
        http.Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
            ++hung_;
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return stopping_.load(); });
            response.set_content("late", "text/html");
        });
        // A document that never ends, growing as fast as it is read.
        http.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
            ++streaming_;
            response.set_chunked_content_provider(
                "text/html",
                [this](std::size_t, httplib::DataSink& sink) {
                    static const std::string chunk = [] {
                        std::string text;
                        for (int i = 0; i < 256; ++i) text += "<div><p>endless text</p></div>";
                        return text;
                    }();
                    if (stopping_) {
                        sink.done();
                        return true;
                    }
                    if (!sink.write(chunk.data(), chunk.size())) return false;
                    streamed_ += chunk.size();
                    return true;
                },
                [this](bool) { --streaming_; });
        });
        // The same, gzip-compressed by us: sent as a type the server's library leaves as it is
        // (it compresses only lower-case text types), which WebKit takes as HTML all the same.
        http.Get("/endless-gzip", [this](const httplib::Request&, httplib::Response& response) {
            ++streaming_;
            auto compressor = std::shared_ptr<GZlibCompressor>(
                g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 6), g_object_unref);
            response.set_header("Content-Encoding", "gzip");
            response.set_chunked_content_provider(
                "Text/html",
                [this, compressor](std::size_t, httplib::DataSink& sink) {
                    static const std::string chunk = [] {
                        std::string text;
                        for (int i = 0; i < 256; ++i) text += "<div><p>endless text</p></div>";
                        return text;
                    }();
                    if (stopping_) {
                        sink.done();
                        return true;
                    }
                    std::string out(chunk.size() + 1024, '\0');
                    gsize read = 0;
                    gsize written = 0;
                    if (g_converter_convert(G_CONVERTER(compressor.get()), chunk.data(),
                                            chunk.size(), out.data(), out.size(),
                                            G_CONVERTER_FLUSH, &read, &written,
                                            nullptr) == G_CONVERTER_ERROR) {
                        return false;
                    }
                    if (!sink.write(out.data(), written)) return false;
                    streamed_ += read;
                    return true;
                },
                [this](bool) { --streaming_; });
        });
        server_.start();
    }
    ~HostileServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
    }

    std::string url(const std::string& path) const { return server_.url(path); }
    // Endless documents being sent now, and the bytes sent of them all so far (before any
    // compression).
    int streaming() const { return streaming_; }
    std::size_t streamed() const { return streamed_; }
    // How many requests /hang holds, or has held.
    int hung() const { return hung_; }

private:
    testsupport::LoopbackServer server_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> streaming_{0};
    std::atomic<std::size_t> streamed_{0};
    std::atomic<int> hung_{0};
};

class HostilePageTest : public WebEngineTest {
protected:
    // Runs the tasks due now without waiting for a load in flight to end.
    bool dueTasksRun() {
        env_.loop().advance(core::Duration::zero());
        return true;
    }

    // Brings view on screen again, as a window does.
    static void showAgain(ui::WebView& view) {
        static_cast<ui::WebKitEngine*>(view.engine())->pageShown();
    }

    // The page's title, once its script answers.
    std::string title(ui::ScriptWebView& view) { return run(view, "document.title"); }

    // As waitFor, with the loop's clock following the wall clock, for what the engine looks at
    // on the loop's own time; a load in flight is not waited for. Each wait is for something that
    // a fault makes never happen (a stream that never starts, never stops, a page never failed),
    // so its guard is a minute: under the sanitizers with four busy loops a core, a page with a
    // frame took more than 20 s to ask for the frame.
    bool waitWithClock(const std::function<bool()>& done) {
        const guint ticker = g_timeout_add(
            50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        auto& clock = const_cast<core::VirtualClock&>(
            dynamic_cast<const core::VirtualClock&>(env_.loop().clock()));
        auto last = std::chrono::steady_clock::now();
        const bool held = waitFor(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                clock.setNow(clock.now() + std::chrono::duration_cast<core::Duration>(now - last));
                last = now;
                env_.loop().runDueTasks();
                return done();
            },
            false, std::chrono::seconds(60));
        g_source_remove(ticker);
        return held;
    }

    HostileServer hostile_;
};

// A redirect goes only where a page may go itself; one that may not fails the load, and every
// other page, open or next, still shows its page (loaded again when shown, if WebKit ended the
// web process for the redirect's sake).
TEST_F(HostilePageTest, ARedirectWhereNoPageMayGoFailsTheLoadAndHarmsNoOtherPage) {
    auto open = makeView<ui::ScriptWebView>();
    auto openRecorder = std::make_shared<webtest::Recorder>();
    open->setDelegate(openRecorder);
    open->loadRequest(hostile_.url("/page?t=open"));
    ASSERT_TRUE(waitFor([&] { return openRecorder->finished == 1; }));
    struct Case {
        const char* to;
        bool loads;
    };
    const Case cases[] = {
        {"file:///etc/hostname", false},
        {"data:text/html,<title>data</title>", false},
        {"jsbridge://NotificationReady", false},
        // WebKit itself refuses this one.
        {"about:blank", false},
        {"/page?t=redirected", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        auto web = makeView<ui::ScriptWebView>();
        int failed = recorder_->failed;
        int openFailed = openRecorder->failed;
        EXPECT_EQ(
            load(*web, hostile_.url("/redirect?to=") + httplib::detail::encode_query_param(c.to)),
            c.loads);
        EXPECT_FALSE(web->isLoading());
        if (!c.loads) {
            EXPECT_EQ(recorder_->failed, failed + 1);
            EXPECT_NE(recorder_->lastError.code, ui::WebError::kCancelled);
        }
        if (openRecorder->failed > openFailed) {
            EXPECT_EQ(openRecorder->lastError.code, ui::WebError::kProcessEnded);
            showAgain(*open);
        }
        EXPECT_TRUE(waitFor([&] { return title(*open) == "open"; }));
        ASSERT_TRUE(load(*web, hostile_.url("/page?t=next")));
        EXPECT_EQ(title(*web), "next");
    }
}

// A frame the page holds or adds navigates as the delegate lets it, and never becomes the view's
// own load: the page stays the view's address, its load ends once, and nothing stays pending.
TEST_F(HostilePageTest, AFrameInsideThePageIsNeverTheViewsLoad) {
    auto web = makeView<ui::ScriptWebView>();
    const std::string frame = hostile_.url("/page?t=frame");
    const std::string page = "<html><head><title>article</title></head><body><iframe src='" +
                             frame + "'></iframe></body></html>";
    ASSERT_TRUE(loadHTML(*web, page));
    const std::string address = web->url();
    EXPECT_EQ(recorder_->finished, 1);
    EXPECT_EQ(recorder_->failed, 0) << ::testing::PrintToString(recorder_->log);
    EXPECT_EQ(std::count(recorder_->log.begin(), recorder_->log.end(), "should other " + frame), 1);

    // Frames added later: a player, a bridge signal, an address no page may reach, one refused.
    recorder_->log.clear();
    const std::string refused = hostile_.url("/page?t=refuse");
    run(*web, "for (const src of ['" + hostile_.url("/page?t=player") +
                  "', 'jsbridge://NotificationReady', 'file:///etc/hostname', '" + refused +
                  "']) { const f = document.createElement('iframe'); f.src = src; "
                  "document.body.appendChild(f); } 1");
    ASSERT_TRUE(waitFor([&] {
        return run(*web,
                   "Array.from(document.querySelectorAll('iframe')).every(f => { try { "
                   "return f.contentDocument === null || f.contentDocument.readyState === "
                   "'complete'; } catch (e) { return true; } })") == "true" &&
               recorder_->log.size() >= 3;
    }));
    env_.loop().runUntilIdle();
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->url(), address);
    EXPECT_EQ(recorder_->finished, 1);
    EXPECT_EQ(recorder_->failed, 0);
    for (const std::string& entry : recorder_->log) {
        EXPECT_EQ(entry.rfind("should ", 0), 0u) << entry;
    }
    EXPECT_EQ(title(*web), "article");
}

// A page whose frame never ends is stopped once its loads received more than a page may: loading
// or shown, the reader is told (kTooLarge), and the stream ends; so it does when a page streaming
// one is left. A page shown again after that is not loaded again.
TEST_F(HostilePageTest, APageThatNeverEndsLoadingIsStoppedAtTheBound) {
    // The test server compresses the stream: the web process's growth is what stops it, where
    // an uncompressed one would pass the bytes' bound first.
    const std::uint64_t bound = std::uint64_t{4} << 20;
    ui::WebKitEngine::setPageLimits(bound, 24 * bound);
    const std::string frame = "<iframe src='" + hostile_.url("/endless") + "'></iframe>";
    enum class Ends { Loading, Shown, Left };
    struct Case {
        const char* name;
        Ends ends;
    };
    const Case cases[] = {
        {"the page holds the frame", Ends::Loading},
        {"the page adds the frame once shown", Ends::Shown},
        {"the page is left while the frame streams", Ends::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto web = makeView<ui::ScriptWebView>();
        const int failed = recorder_->failed;
        const std::size_t streamedBefore = hostile_.streamed();
        if (c.ends == Ends::Shown) {
            ASSERT_TRUE(loadHTML(*web, "<html><body><p>article</p></body></html>"));
            run(*web, "document.body.insertAdjacentHTML('beforeend', \"" + frame + "\"); 1");
        } else {
            web->loadHTMLString("<html><body><p>article</p>" + frame + "</body></html>",
                                server_->baseUrl() + "/");
        }
        ASSERT_TRUE(waitWithClock([&] { return hostile_.streaming() == 1; }));
        if (c.ends == Ends::Left) {
            ASSERT_TRUE(
                waitWithClock([&] { return hostile_.streamed() > streamedBefore + bound / 4; }));
            web.reset();
        } else {
            ASSERT_TRUE(waitWithClock([&] { return recorder_->failed > failed; }))
                << hostile_.streamed() - streamedBefore << " bytes sent";
            EXPECT_EQ(recorder_->lastError.code, ui::WebError::kTooLarge);
            EXPECT_FALSE(web->isLoading());
        }
        EXPECT_TRUE(waitWithClock([&] { return hostile_.streaming() == 0; }))
            << hostile_.streamed() - streamedBefore << " bytes sent";
        if (!web) continue;
        showAgain(*web);
        env_.loop().runUntilIdle();
        EXPECT_EQ(hostile_.streaming(), 0);
        EXPECT_EQ(recorder_->lastError.code, ui::WebError::kTooLarge);
    }
    // The pages after it load as ever.
    auto next = makeView<ui::ScriptWebView>();
    ASSERT_TRUE(load(*next, hostile_.url("/page?t=next")));
    EXPECT_EQ(title(*next), "next");
}

// A compressed frame that never ends is charged with what it decodes to, not with the little its
// socket carries: it is stopped at the bytes' bound as an uncompressed one is, long before the web
// process's growth or memory would stop it.
TEST_F(HostilePageTest, ACompressedFrameThatNeverEndsIsStoppedAtTheBoundOfWhatItDecodesTo) {
    const std::uint64_t bound = std::uint64_t{4} << 20;
    ui::WebKitEngine::setPageLimits(bound, std::uint64_t{4} << 30);
    ui::WebKitEngine::setWebProcessLimit(std::uint64_t{4} << 30);
    const std::string path = "/endless-gzip";
    auto web = makeView<ui::ScriptWebView>();
    const int failed = recorder_->failed;
    const std::size_t streamedBefore = hostile_.streamed();
    web->loadHTMLString(
        "<html><body><p>article</p><iframe src='" + hostile_.url(path) + "'></iframe></body></html>",
        server_->baseUrl() + "/");
    ASSERT_TRUE(waitWithClock([&] { return recorder_->failed > failed; }))
        << hostile_.streamed() - streamedBefore << " bytes sent";
    EXPECT_EQ(recorder_->lastError.code, ui::WebError::kTooLarge);
    // Decoded, some times the bound at most (what the web process took meanwhile, besides what
    // waits in the network process, and what the sockets hold): charged by its compressed bytes
    // alone, it would go on to hundreds of times the bound.
    EXPECT_LT(hostile_.streamed() - streamedBefore, 64 * bound);
    EXPECT_TRUE(waitWithClock([&] { return hostile_.streaming() == 0; }));
}

// The resident memory of this process's web processes, in megabytes.
std::uint64_t webProcessMegabytes() {
    return ui::WebKitEngine::webProcessMemoryForTesting() >> 20;
}

// A page whose script allocates without end fails once its web process holds more than it may,
// whether it is shown or left early: the web process never nears WebKit's own gigabyte, and what
// the page took is given back once it goes. A page that took more than two thirds of the limit
// (what a web process of ours settles under) and then stopped is no threat while it stays, but
// what it took stays with the process when it goes: the process is ended as it goes. In every
// case the web process is ended, which a page shown beside fails with, and loads again after.
TEST_F(HostilePageTest, APageThatAllocatesWithoutEndFailsAndGivesItsMemoryBack) {
    const std::uint64_t limit = std::uint64_t{512} << 20;
    ui::WebKitEngine::setWebProcessLimit(limit);
    // The page grows once loaded: while its load is open, the growth of the web process is
    // charged to the load (PageByteBound), which a busy machine's slow load would meet first.
    // step() takes 32 MB; grow() takes 8 MB a tenth of a second, without end: some 40 MB between
    // two of the watch's looks, so that a busy machine's late look or slow end of the process
    // still finds the page well below WebKit's own bound (taking all it could, a page grew by
    // hundreds of megabytes past the limit before its end under the sanitizers).
    const std::string page =
        "<html><body><p>article</p><script>const kept = []; function take(arrays) { for (let "
        "i = 0; i < arrays; ++i) kept.push(new Float64Array(1 << 20).fill(i + Math.random())); } "
        "function step() { take(4); } function grow() { take(1); setTimeout(grow, 100); }"
        "</script></body></html>";
    enum class Ends { Shown, LeftGrowing, LeftGrown };
    struct Case {
        const char* name;
        Ends ends;
    };
    const Case cases[] = {
        {"the page stays on screen as it allocates", Ends::Shown},
        {"the page is left while it allocates", Ends::LeftGrowing},
        {"the page is left after it stopped allocating", Ends::LeftGrown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto beside = makeView<ui::ScriptWebView>();
        auto besideRecorder = std::make_shared<webtest::Recorder>();
        beside->setDelegate(besideRecorder);
        beside->loadRequest(hostile_.url("/page?t=beside"));
        ASSERT_TRUE(waitFor([&] { return besideRecorder->finished == 1; }));

        auto web = makeView<ui::ScriptWebView>();
        const int failed = recorder_->failed;
        std::uint64_t peak = 0;
        const auto watching = [&](const std::function<bool()>& done) {
            return [&peak, done] {
                peak = std::max(peak, webProcessMegabytes());
                return done();
            };
        };
        ASSERT_TRUE(loadHTML(*web, page));
        // Past two thirds of the limit, in steps the test takes, which stay well below the limit.
        for (int steps = 0; webProcessMegabytes() <= 400; ++steps) {
            ASSERT_LT(steps, 32) << webProcessMegabytes() << " MB";
            ASSERT_EQ(run(*web, "step(); 'grown'"), "grown");
            peak = std::max(peak, webProcessMegabytes());
        }
        ASSERT_EQ(recorder_->failed, failed) << "ended below the limit";
        ASSERT_EQ(besideRecorder->failed, 0) << "ended below the limit";
        if (c.ends != Ends::LeftGrown) run(*web, "grow(); 'growing'");
        if (c.ends == Ends::Shown) {
            ASSERT_TRUE(waitWithClock(watching([&] { return recorder_->failed > failed; })))
                << peak << " MB at most";
            EXPECT_EQ(recorder_->lastError.code, ui::WebError::kProcessEnded);
        } else {
            web.reset();
            EXPECT_TRUE(waitWithClock(watching([&] { return webProcessMegabytes() < 256; })))
                << webProcessMegabytes() << " MB held after the page went";
        }
        EXPECT_TRUE(waitWithClock([&] { return besideRecorder->failed > 0; }))
            << "the web process was not ended";
        EXPECT_EQ(besideRecorder->lastError.code, ui::WebError::kProcessEnded);
        showAgain(*beside);
        EXPECT_TRUE(waitFor([&] { return title(*beside) == "beside"; }));
        // Some looks' growth past the limit at most, nowhere near WebKit's own bound.
        EXPECT_LT(peak, 768u);
    }
    // The pages after it load as ever.
    auto next = makeView<ui::ScriptWebView>();
    ASSERT_TRUE(load(*next, hostile_.url("/page?t=next")));
    EXPECT_EQ(title(*next), "next");
}

// The web process ends: every page it served fails, loading or shown, the next page loads in a
// new one, and a page shown again loads again.
TEST_F(HostilePageTest, AnEndedWebProcessFailsEveryPageItServed) {
    auto shown = makeView<ui::ScriptWebView>();
    auto shownRecorder = std::make_shared<webtest::Recorder>();
    shown->setDelegate(shownRecorder);
    int finished = shownRecorder->finished;
    shown->loadRequest(hostile_.url("/page?t=shown"));
    ASSERT_TRUE(waitFor([&] { return shownRecorder->finished > finished; }));
    auto loading = makeView<ui::ScriptWebView>();
    loading->loadRequest(hostile_.url("/hang"));

    auto* engine = static_cast<ui::WebKitEngine*>(shown->engine());
    engine->endProcessForTesting();
    ASSERT_TRUE(waitFor(
        [&] { return dueTasksRun() && recorder_->failed == 1 && shownRecorder->failed == 1; },
        false));
    EXPECT_EQ(recorder_->lastError.code, ui::WebError::kProcessEnded);
    EXPECT_EQ(shownRecorder->lastError.code, ui::WebError::kProcessEnded);
    EXPECT_FALSE(loading->isLoading());

    auto next = makeView<ui::ScriptWebView>();
    ASSERT_TRUE(load(*next, hostile_.url("/page?t=next")));
    EXPECT_EQ(title(*next), "next");

    EXPECT_NE(title(*shown), "shown");
    showAgain(*shown);
    EXPECT_TRUE(waitFor([&] { return title(*shown) == "shown"; }));
}

// WebKit's network process ends (a crash, or past its memory bound), thrice, beside a page already
// loaded: each time the load in flight fails as the end of a process, whether its document or only
// a picture was still on its way, and the loaded page never does. The web process may give the
// load up with its own internal error rather than WebKit's transport error, as a busy machine had
// it do: that is handed to the engine here at once, before WebKit says anything. The next load
// brings a new network process, which is watched in turn.
TEST_F(HostilePageTest, WhenTheNetworkProcessEndsOnlyTheLoadInFlightFails) {
    auto loaded = makeView<ui::ScriptWebView>();
    auto loadedRecorder = std::make_shared<webtest::Recorder>();
    loaded->setDelegate(loadedRecorder);
    loaded->loadRequest(hostile_.url("/page?t=loaded"));
    ASSERT_TRUE(waitFor([&] { return loadedRecorder->finished == 1; }));
    struct Case {
        const char* name;
        std::function<void(ui::WebView&)> start;
        bool internalError;  // the web process fails the load with its own internal error
    };
    const auto pictureNeverComes = [&](ui::WebView& view) {
        view.loadHTMLString("<p>text</p><img src='" + hostile_.url("/hang") + "'>",
                            hostile_.url("/"));
    };
    // A load asked for just after the network process ended may fail inside WebKit for want of
    // the next one: only the first case asks the network for its document.
    const Case cases[] = {
        {"a document that never comes",
         [&](ui::WebView& view) { view.loadRequest(hostile_.url("/hang")); }, false},
        {"a document whose picture never comes", pictureNeverComes, false},
        {"a document whose picture never comes, given up with WebKit's internal error",
         pictureNeverComes, true},
    };
    // Loads in flight keep the loop busy: only the tasks due run while they last.
    const auto until = [&](const std::function<bool()>& done) {
        return webtest::runDueTasksUntil(env_.loop(), done);
    };
    int ended = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loading = makeView<ui::ScriptWebView>();
        const int failed = recorder_->failed;
        const int hung = hostile_.hung();
        c.start(*loading);
        // The network process carries the request once the server has it; WebKit's word that
        // the load began has come before any failure of it.
        ASSERT_TRUE(until(
            [&] { return hostile_.hung() > hung && loading->documentAskedAt().has_value(); }));
        const int network = ui::WebKitEngine::runningNetworkProcessForTesting();
        ASSERT_GT(network, 0);
        ASSERT_NE(network, ended) << "a new network process";
        ASSERT_EQ(::kill(network, SIGKILL), 0);
        ended = network;
        if (c.internalError) {
            // Once the network process is seen ending, as the web process would see it.
            for (int i = 0; i < 6000 && !ui::webkit::WebKitProcess::processEnding(network); ++i) {
                usleep(10000);
            }
            GError* internal = g_error_new_literal(g_quark_from_static_string("WebKitErrorDomain"),
                                                   300, "Internal error");
            gboolean handled = FALSE;
            const std::string uri = hostile_.url("/");
            g_signal_emit_by_name(static_cast<ui::WebKitEngine*>(loading->engine())->widget(),
                                  "load-failed", WEBKIT_LOAD_COMMITTED, uri.c_str(), internal,
                                  &handled);
            g_error_free(internal);
        }
        EXPECT_TRUE(until([&] { return recorder_->failed > failed; }));
        EXPECT_EQ(recorder_->lastError.code, ui::WebError::kProcessEnded);
        EXPECT_FALSE(loading->isLoading());
        EXPECT_EQ(loadedRecorder->failed, 0) << ::testing::PrintToString(loadedRecorder->log);
    }
    EXPECT_EQ(title(*loaded), "loaded");
    EXPECT_EQ(loadedRecorder->failed, 0);
}

}  // namespace hostile_page_test
