#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/newsserver/InProcessNewsServer.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScriptWebView.hpp"
#include "platform/ui/WebView.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace webtest {

// Logs what a web view tells its delegate; refuses addresses that contain refused.
class Recorder : public ui::WebViewDelegate {
public:
    std::vector<std::string> log;
    std::string refused = "refuse";
    int finished = 0;
    int failed = 0;
    ui::WebError lastError;
    // How often the page being loaded was said to show, and its picture when it was first said.
    int painted = 0;
    ui::ImagePtr firstPaint;

    bool webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                ui::WebNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& w) override { log.push_back("start " + w.url()); }
    void webViewDidFinishLoad(ui::WebView& w) override {
        ++finished;
        log.push_back("finish " + w.url());
    }
    void webViewDidPaintPage(ui::WebView& w) override;
    void webViewDidFailLoad(ui::WebView& w, const ui::WebError& e) override {
        ++failed;
        lastError = e;
        log.push_back("fail " + w.url() + " " + std::to_string(e.code));
    }
};

const char* typeName(ui::WebNavigationType type);

// A virtual-clock environment whose web views get the WebKit engine, and the sample news server,
// one for every test of the program, which the settings name.
class WebEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Runs the loop, and GLib's events when the loop has nothing to wait for, until done() holds;
    // false if it still does not after a generous guard (a fault, not a timing).
    // With runTasks false, only GLib's events are handled: what they post to the loop waits.
    bool waitFor(const std::function<bool()>& done, bool runTasks = true,
                 std::chrono::seconds limit = std::chrono::seconds(20));
    // A web view of frame with the recorder as its delegate.
    template <typename View = ui::WebView>
    std::shared_ptr<View> makeView(ui::Rect frame = ui::Rect(0, 0, 320, 400)) {
        auto view = ui::create<View>(frame);
        view->setDelegate(recorder_);
        return view;
    }
    // Loads and waits for the load to end; true when it finished.
    bool load(ui::WebView& view, const std::string& url);
    bool loadHTML(ui::WebView& view, const std::string& html);
    // The result of script, run through the script-capable view's completion.
    std::string run(ui::ScriptWebView& view, const std::string& script);
    // The result of script, run through the view's engine ("error: ..." when it fails).
    std::string evaluate(ui::WebView& web, const std::string& script);

    static InProcessNewsServer* server_;
    testsupport::TestEnvironment env_;
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

// An article of the sample server's, as a list row hands it to the article page.
std::shared_ptr<NewsModel> article(std::int64_t id);

// Makes server hold every article picture (for minutes, or until it stops): the page's text is
// there while its pictures are still on their way.
void holdPictures(NewsServer& server);

// Runs the loop's due tasks until done() holds or limit has passed on the wall clock, and gives
// done()'s last answer. The engine's processes paint on their own time, which a loaded machine
// stretches; a count of turns would not do, as due animation frames make turns short.
bool runDueTasksUntil(core::RunLoop& loop, const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(60));

// How many points' worth of pixels of image, inside the rectangle in points, are close to colour.
int pixelsNear(const ui::Image& image, ui::Color colour, double left, double top, double right,
               double bottom, double tolerance = 0.15);

}  // namespace webtest
