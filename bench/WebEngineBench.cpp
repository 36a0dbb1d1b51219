// A 20 KB article loaded as an HTML string into a web view on the WebKit engine, until the
// delegate hears the load finished, against the same load into a bare WebKit view of our own
// driven by GLib's main loop alone. Both need a display: run under xvfb-run.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"

namespace {

// About 20 KB of an article in both scripts, as the server renders one.
const std::string& article() {
    static const std::string html = [] {
        std::string page =
            "<!DOCTYPE html><html><head><meta charset='utf-8'><title>article</title><style>"
            "body{font:16px 'UKIJ CJK';margin:8px}p{line-height:1.6}</style></head><body>"
            "<h1>شىنجاڭدا يېڭى يىلنىڭ تۇنجى ساياھەت پويىزى يولغا چىقتى</h1>";
        while (page.size() < 20 * 1024) {
            page +=
                "<p dir='rtl'>مۇخبىرىمىز نەق مەيداندىن خەۋەر قىلىدۇ: پائالىيەتكە مىڭدىن ئارتۇق "
                "ئادەم قاتناشتى.</p><p>本报记者现场报道：一千多人参加了活动。专家认为，今年产量将比"
                "去年增长百分之十。</p>";
        }
        return page + "</body></html>";
    }();
    return html;
}

constexpr const char* kBase = "http://127.0.0.1/news/page";

class Finished : public ui::WebViewDelegate {
public:
    explicit Finished(core::RunLoop& loop) : loop_(loop) {}
    bool failed = false;
    void webViewDidFinishLoad(ui::WebView&) override { loop_.quit(); }
    void webViewDidFailLoad(ui::WebView&, const ui::WebError& error) override {
        if (error.code == ui::WebError::kCancelled) return;
        failed = true;
        loop_.quit();
    }

private:
    core::RunLoop& loop_;
};

void BM_WebViewLoadsArticle(benchmark::State& state) {
    if (!ui::WebKitEngine::available()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    core::RunLoop::resetMainForTesting();
    core::RunLoop& loop = core::RunLoop::main();
    loop.waitInGlibContext();
    auto web = ui::create<ui::WebView>(ui::Rect(0, 0, 375, 603));
    web->useEngine(ui::WebKitEngine::factory());
    auto delegate = std::make_shared<Finished>(loop);
    web->setDelegate(delegate);
    // The first load starts the web process; it is not what is measured.
    web->loadHTMLString(article(), kBase);
    loop.run();
    loop.runUntilIdle();
    for (auto _ : state) {
        web->loadHTMLString(article(), kBase);
        loop.run();
        // The snapshot that follows a load is not part of it.
        state.PauseTiming();
        loop.runUntilIdle();
        state.ResumeTiming();
        if (delegate->failed) state.SkipWithError("the load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * article().size()));
}
BENCHMARK(BM_WebViewLoadsArticle)->UseRealTime()->Unit(benchmark::kMillisecond);

// The lower bound: WebKit's own view in an offscreen window, the same kind of context, and GLib's
// loop iterated until the view says the load finished.
void BM_BareWebKitLoadsArticle(benchmark::State& state) {
    if (!ui::WebKitEngine::available()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    auto* view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    GtkWidget* window = gtk_offscreen_window_new();
    gtk_widget_set_size_request(GTK_WIDGET(view), 375 * 2, 603 * 2);
    webkit_web_view_set_zoom_level(view, 2);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    bool finished = false;
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                     }),
                     &finished);
    webkit_web_view_load_html(view, article().c_str(), kBase);
    while (!finished) g_main_context_iteration(nullptr, TRUE);
    for (auto _ : state) {
        finished = false;
        webkit_web_view_load_html(view, article().c_str(), kBase);
        while (!finished) g_main_context_iteration(nullptr, TRUE);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * article().size()));
    gtk_widget_destroy(window);
    g_object_unref(context);
}
BENCHMARK(BM_BareWebKitLoadsArticle)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
