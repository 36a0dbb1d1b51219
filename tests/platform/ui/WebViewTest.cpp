/*
 * Tests the `WebView` load cycle. The delegate is asked first, the start is reported at once, and
 * the finish or failure arrives on a later turn of the test run loop. Navigations from the page go
 * only to web addresses, about:blank or the bridge. A page loader can turn a load into an error,
 * and a script evaluator answers scripts, each of which is recorded. `ScriptWebView` adds page
 * messages routed by name and script completions that run on a later turn.
 */
#include "platform/ui/WebView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/ScriptWebView.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace web_view_test {

using ui::Rect;
using ui::WebNavigationType;
using ui::WebView;

// Logs the load sequence; refuses addresses of the "jsbridge" scheme, as the script bridge does.
class Recorder : public ui::WebViewDelegate {
public:
    std::vector<std::string> log;
    bool webViewShouldStartLoad(WebView&, const std::string& url, WebNavigationType type) override {
        log.push_back("should " + url + (type == WebNavigationType::Other ? " other" : " link"));
        // rfind from position 0 is a starts-with test. Returning false refuses the load, which is
        // how bridge signals are swallowed.
        return url.rfind("jsbridge:", 0) != 0;
    }
    void webViewDidStartLoad(WebView& w) override { log.push_back("start " + w.url()); }
    void webViewDidFinishLoad(WebView& w) override { log.push_back("finish " + w.url()); }
    void webViewDidFailLoad(WebView& w, const ui::WebError& e) override {
        log.push_back("fail " + w.url() + " " + std::to_string(e.code));
    }
};

class WebViewTest : public ::testing::Test {
protected:
    // Each test gets a fresh view with the recorder as its delegate. The recorder stays owned
    // here, so a test can reset it to drop the delegate.
    void SetUp() override {
        web_ = ui::create<WebView>(Rect(0, 64, 320, 400));
        web_->setDelegate(recorder_);
    }

    testsupport::TestEnvironment env;
    // Later turns run only when a test drains this loop, which is what lets the tests see the
    // state between start and finish.
    core::RunLoop* loop_ = &env.loop();
    std::shared_ptr<WebView> web_;
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(WebViewTest, AnHTMLStringLoadsUnderItsBaseAddressOnALaterTurn) {
    web_->loadHTMLString("<p>news</p>", "http://127.0.0.1/page/");
    // Asking and starting happen within the call, but the HTML is only installed when the loop
    // runs.
    EXPECT_TRUE(web_->isLoading());
    EXPECT_FALSE(web_->html());
    EXPECT_EQ(recorder_->log, (std::vector<std::string>{"should http://127.0.0.1/page/ other",
                                                        "start http://127.0.0.1/page/"}));
    loop_->runUntilIdle();
    EXPECT_FALSE(web_->isLoading());
    EXPECT_EQ(web_->html(), "<p>news</p>");
    EXPECT_EQ(recorder_->log.back(), "finish http://127.0.0.1/page/");
    // The scroll view fills the web view's bounds: origin 0, not the web view's y of 64.
    EXPECT_EQ(web_->scrollView()->frame(), Rect(0, 0, 320, 400));
    EXPECT_EQ(ui::ViewDump::line(*web_), "WebView (0,64,320,400) url=\"http://127.0.0.1/page/\"");
}

// A page reaches web addresses, about:blank and the bridge only; anything else it asks for is
// refused before the delegate hears of it, whatever letter case the scheme is in.
TEST_F(WebViewTest, APageNavigatesOnlyToWebAddressesBlankAndTheBridge) {
    struct Case {
        const char* url;
        bool asked;
    };
    // The scheme check ignores case, as HTTPS shows. about:srcdoc is refused while about:blank is
    // allowed, so only that exact about address passes.
    const Case cases[] = {
        {"http://127.0.0.1/a", true}, {"HTTPS://127.0.0.1/a", true}, {"about:blank", true},
        {"jsbridge://play", true},    {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"data:text/html,x", false},  {"about:srcdoc", false},       {"no scheme", false},
    };
    for (const Case& c : cases) {
        recorder_->log.clear();
        web_->navigateFromPage(c.url);
        // A logged entry means the delegate was asked; refused addresses leave the log empty.
        EXPECT_EQ(!recorder_->log.empty(), c.asked) << c.url;
        EXPECT_EQ(ui::WebView::pageMayNavigateTo(c.url), c.asked) << c.url;
        // Draining lets any accepted load finish before the next case starts.
        loop_->runUntilIdle();
    }
}

TEST_F(WebViewTest, TheDelegateDecidesAndThePageLoaderFinishesOrFails) {
    // This loader fails only the missing page, with code 404; every other address loads.
    web_->setPageLoader([](WebView&, const std::string& url) -> std::optional<ui::WebError> {
        if (url == "http://127.0.0.1/missing") return ui::WebError{404, "not found"};
        return std::nullopt;
    });
    web_->loadRequest("http://127.0.0.1/article");
    loop_->runUntilIdle();
    // The page's script signals through a navigation that the delegate refuses: nothing loads.
    recorder_->log.clear();
    // The delegate refuses this one, so no start follows, and the current address stays the
    // article.
    web_->navigateFromPage("jsbridge://NotificationReady", WebNavigationType::Other);
    EXPECT_EQ(recorder_->log,
              (std::vector<std::string>{"should jsbridge://NotificationReady other"}));
    EXPECT_FALSE(web_->isLoading());
    EXPECT_EQ(web_->url(), "http://127.0.0.1/article");

    recorder_->log.clear();
    // Without a type argument, the navigation is reported as a link.
    web_->navigateFromPage("http://127.0.0.1/missing");
    loop_->runUntilIdle();
    EXPECT_EQ(recorder_->log, (std::vector<std::string>{"should http://127.0.0.1/missing link",
                                                        "start http://127.0.0.1/missing",
                                                        "fail http://127.0.0.1/missing 404"}));

    // A new load replaces one still running, which fails as cancelled.
    recorder_->log.clear();
    web_->loadRequest("http://127.0.0.1/one");
    // The second request is asked before the first fails with -999. The cancellation is reported
    // before about:blank starts.
    web_->loadRequest("about:blank");
    loop_->runUntilIdle();
    EXPECT_EQ(recorder_->log, (std::vector<std::string>{
                                  "should http://127.0.0.1/one other", "start http://127.0.0.1/one",
                                  "should about:blank other", "fail http://127.0.0.1/one -999",
                                  "start about:blank", "finish about:blank"}));
}

TEST_F(WebViewTest, ScriptsAreRecordedAndAnsweredByThePageModel) {
    // Without an evaluator, the answer is empty, but the script is still recorded, as the first
    // entry below shows.
    EXPECT_EQ(web_->stringByEvaluatingJavaScript("window['jsBridge']?'true':'false'"), "");
    web_->setScriptEvaluator([](WebView&, const std::string& script) {
        return script == "window['jsBridge']?'true':'false'" ? std::string("true") : std::string();
    });
    EXPECT_EQ(web_->stringByEvaluatingJavaScript("window['jsBridge']?'true':'false'"), "true");
    EXPECT_EQ(web_->stringByEvaluatingJavaScript("iosStop();"), "");
    EXPECT_EQ(web_->evaluatedScripts(),
              (std::vector<std::string>{"window['jsBridge']?'true':'false'",
                                        "window['jsBridge']?'true':'false'", "iosStop();"}));
}

TEST_F(WebViewTest, ALoadOutlivingItsViewOrDelegateEndsQuietly) {
    web_->loadRequest("http://127.0.0.1/a");
    // The delegate goes away mid-load; the load must still end, with no call into the freed
    // recorder.
    recorder_.reset();
    loop_->runUntilIdle();
    EXPECT_FALSE(web_->isLoading());
    web_->loadRequest("http://127.0.0.1/b");
    // The view is dropped with a load pending, and draining the loop afterwards must not crash.
    web_.reset();
    loop_->runUntilIdle();
}

class AudioHandler : public ui::ScriptMessageHandler {
public:
    std::vector<std::string> bodies;
    void didReceiveScriptMessage(ui::ScriptWebView&, const ui::ScriptMessage& message) override {
        // Recording the name along with the body shows which handler name each message reached.
        bodies.push_back(message.name + ":" + message.body.description());
    }
};

TEST_F(WebViewTest, TheScriptCapableViewRoutesPageMessagesByNameAndAnswersScriptsLater) {
    auto web = ui::create<ui::ScriptWebView>(Rect(0, 0, 320, 400));
    auto handler = std::make_shared<AudioHandler>();
    web->addScriptMessageHandler(handler, "audio");
    // Returns true only when a handler is registered under that name.
    EXPECT_TRUE(web->postMessageFromPage("audio", core::Value("play")));
    EXPECT_FALSE(web->postMessageFromPage("video", core::Value("play")));
    EXPECT_EQ(handler->bodies, (std::vector<std::string>{"audio:play"}));

    web->setScriptEvaluator([](WebView&, const std::string&) { return std::string("42"); });
    std::vector<std::string> results;
    web->evaluateJavaScript("ios_vPlay();", [&](const std::optional<std::string>& result,
                                                const std::optional<ui::WebError>& error) {
        results.push_back(result.value_or("none") + (error ? " error" : ""));
    });
    web->evaluateJavaScript("font20px();");  // no completion: evaluated all the same
    // Completions are deferred to a later loop turn, never run within the call.
    EXPECT_TRUE(results.empty());
    loop_->runUntilIdle();
    EXPECT_EQ(results, (std::vector<std::string>{"42"}));
    EXPECT_EQ(web->evaluatedScripts(), (std::vector<std::string>{"ios_vPlay();", "font20px();"}));

    // A completion does not run for a view that is gone; a handler that is gone gets nothing.
    web->evaluateJavaScript(
        "late();", [&](const std::optional<std::string>&, const std::optional<ui::WebError>&) {
            results.push_back("late");
        });
    // Once the test drops its handler, the view reports no handler and delivers nothing.
    handler.reset();
    EXPECT_FALSE(web->hasScriptMessageHandler("audio"));
    EXPECT_FALSE(web->postMessageFromPage("audio", core::Value("play")));
    // Dropping the view before the loop runs means the late completion never runs, so results
    // keeps its one entry.
    web.reset();
    loop_->runUntilIdle();
    EXPECT_EQ(results.size(), 1u);
}

}  // namespace web_view_test
