// The article pages on the WebKit engine against the sample news server: the article shown with
// its bars, the font size read back from the page, the article's video started through each
// page's channel, and the pictures of docs/.

#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "frame/AppDelegate.hpp"
#include "frame/Util.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"
#include "platform/ui/gtk/WebKitProcess.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "tests/reading/ToastTexts.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/web/WebTestSupport.hpp"
#include "views/ShareSheetView.hpp"
#include "views/ToastView.hpp"

namespace {

using ui::Color;
using webtest::article;

class ArticlePageEngineTest : public webtest::WebEngineTest {
protected:
    void SetUp() override {
        WebEngineTest::SetUp();
        ui::Device::setCurrent({.screenSize = {320, 480}, .scale = 2, .systemVersion = "8.0"});
    }

    void TearDown() override {
        if (window_) window_->resignVisible();
        window_.reset();
        net::HttpClient::resetSharedForTesting();
    }

    // An article page of either kind, for news.
    static std::shared_ptr<ArticlePage> makePage(bool scriptCapable,
                                                 std::shared_ptr<NewsModel> news) {
        std::shared_ptr<ArticlePage> page;
        if (scriptCapable) {
            page = ui::create<WebKitViewController>();
        } else {
            page = ui::create<WebViewController>();
        }
        page->setNews(std::move(news));
        return page;
    }

    // Shows page over a plain screen.
    void show(const std::shared_ptr<ArticlePage>& page) {
        if (window_) window_->resignVisible();
        auto navigation = ui::create<ui::NavigationController>(ui::create<ui::ViewController>());
        navigation->setNavigationBarHidden(true);
        window_ = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
        window_->setRootViewController(navigation);
        window_->makeKeyAndVisible();
        navigation->pushViewController(page, false);
    }

    // Shows page and waits for its article to be drawn.
    void open(const std::shared_ptr<ArticlePage>& page) {
        show(page);
        auto web = page->pageWebView();
        ASSERT_TRUE(waitFor([&] {
            return web->engine()->snapshot() != nullptr && !web->isLoading() &&
                   evaluate(*web, "document.readyState") == "complete";
        }));
    }

    void advance(double seconds) {
        env_.loop().advance(core::seconds(seconds));
        env_.loop().runUntilIdle();
    }

    ui::ImagePtr shot() {
        window_->layoutIfNeeded();
        return ui::Renderer::renderImage(*window_, 2);
    }

    // Moves the virtual clock on by delta without waiting, as advance() would, for the engine's
    // loads in flight to end first: the tasks now due (a load's time-out) run on the next turn of
    // waitFor.
    void moveClock(core::Duration delta) {
        auto& clock = const_cast<core::VirtualClock&>(
            dynamic_cast<const core::VirtualClock&>(env_.loop().clock()));
        clock.setNow(clock.now() + delta);
    }

    // The address of a server that has stopped: a loopback port that nothing listens on.
    static std::string stoppedServer() {
        NewsServer stopped;
        EXPECT_TRUE(stopped.start());
        std::string address = stopped.baseUrl();
        stopped.stop();
        return address;
    }

    std::shared_ptr<ui::Window> window_;
};

// A server whose every page is a redirect to a local file.
class RedirectingServer {
public:
    RedirectingServer() {
        server_.http().Get(".*", [](const httplib::Request&, httplib::Response& response) {
            response.status = 302;
            response.set_header("Location", "file:///etc/hostname");
        });
        server_.start();
    }
    std::string address() const { return server_.url(""); }

private:
    testsupport::LoopbackServer server_;
};

TEST_F(ArticlePageEngineTest, TheFontSizeAndTheVideoReachThePage) {
    Util::initUserLanguage("ug");
    auto classic = WebViewController::initWithNews(article(100000), "back");
    open(classic);
    auto& web = *classic->pageWebView();
    EXPECT_EQ(evaluate(web, "getComputedStyle(document.body).fontSize"), "20px");
    EXPECT_NE(evaluate(web, "document.getElementById('text').textContent"), "");
    struct Case {
        std::int64_t index;
        const char* size;
    } sizes[] = {{0, "24px"}, {2, "16px"}, {1, "20px"}};
    for (const Case& c : sizes) {
        classic->segmentViewSelectIndex(c.index);
        EXPECT_EQ(evaluate(web, "getComputedStyle(document.body).fontSize"), c.size);
    }

    // The article's video button asks through the bridge, and the page is told to play a second
    // later.
    const std::int64_t videoId = 100008;
    for (bool scriptCapable : {false, true}) {
        SCOPED_TRACE(scriptCapable ? "script" : "classic");
        std::shared_ptr<ArticlePage> page = makePage(scriptCapable, article(videoId));
        open(page);
        auto& view = *page->pageWebView();
        ASSERT_EQ(evaluate(view, "document.getElementById('play-video') ? 'yes' : 'no'"), "yes");
        // A row's play button showing the application's sound: the page's message resets it.
        auto row = ui::create<ui::Button>();
        row->setTag(2);
        AppDelegate::shared()->setAudioButton(row);
        evaluate(view, "document.getElementById('play-video').click(); 1");
        ASSERT_TRUE(waitFor([&] { return row->image(ui::Control::Normal) != nullptr; }));
        EXPECT_EQ(evaluate(view, "document.body.getAttribute('data-playing')"), "none");
        advance(1.1);
        EXPECT_TRUE(waitFor([&] {
            return evaluate(view, "document.body.getAttribute('data-playing')") == "video";
        }));
    }
}

// A reader opening an article whose server is stopped, never answers or redirects to a local
// file sees the failure text within the request's time-out and no spinner; the next article opens
// as usual. (The classic page's request times out in the network client, on the real clock.) The
// script-capable page's redirect ends WebKit's shared web process: the next article opens in a new
// one. So does a web process that hangs (stopped here), which never begins the load: the page
// gives the load up some time-outs after the tap, and the engine ends that process.
TEST_F(ArticlePageEngineTest, AnArticleThatCannotBeHadSaysSoAndTheNextOneOpens) {
    Util::initUserLanguage("ug");
    const std::string failure = Util::get("content_canTload");
    RedirectingServer redirecting;
    // WebHung: the server answers, but WebKit's web process is stopped.
    enum class Server { Stopped, Silent, Redirecting, WebHung };
    struct Case {
        const char* name;
        bool scriptCapable;
        Server server;
    } cases[] = {
        {"classic, server stopped", false, Server::Stopped},
        {"script-capable, server stopped", true, Server::Stopped},
        {"script-capable, never answers", true, Server::Silent},
        {"classic, redirects to a file", false, Server::Redirecting},
        {"script-capable, redirects to a file", true, Server::Redirecting},
        {"script-capable, its web process hung", true, Server::WebHung},
    };
    std::int64_t id = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToastView::resetForTesting();
        std::string address = server_->baseUrl();
        if (c.server == Server::Stopped) address = stoppedServer();
        if (c.server == Server::Redirecting) address = redirecting.address();
        core::Settings::standard().set("NewsServerAddress", address);
        if (c.server == Server::Silent) {
            server_->setFault("/news/page", NewsServer::Fault::Delay, std::chrono::minutes(5));
        }
        const auto asked = server_->requestCount("/news/page");
        std::shared_ptr<ArticlePage> page = makePage(c.scriptCapable, article(id++));
        // Stopped processes are let go on the way out, whatever the case did to them.
        std::vector<int> hung;
        const std::shared_ptr<void> letGo(nullptr, [&hung](void*) {
            for (int pid : hung) {
                if (!ui::webkit::WebKitProcess::processEnding(pid)) ::kill(pid, SIGCONT);
            }
        });
        if (c.server == Server::WebHung) {
            hung = ui::webkit::WebKitProcess::webProcesses();
            ASSERT_FALSE(hung.empty());
            for (int pid : hung) ASSERT_EQ(::kill(pid, SIGSTOP), 0);
        }
        show(page);
        auto web = page->pageWebView();
        if (c.server == Server::WebHung) {
            // A stopped web process never begins the load, however long it is given; the load
            // held keeps the loop busy, so only the tasks due run meanwhile.
            EXPECT_FALSE(webtest::runDueTasksUntil(
                env_.loop(), [&] { return web->documentAskedAt().has_value(); },
                std::chrono::seconds(1)));
            moveClock(ArticlePage::kEngineStartTimeouts *
                      net::HttpClient::shared().defaultTimeout());
        }
        if (c.server == Server::Silent) {
            ASSERT_TRUE(
                waitFor([&] { return server_->requestCount("/news/page") > asked; }, false));
            // The time-out counts from when WebKit began the load, which the view hears of in
            // a task of the loop.
            ASSERT_TRUE(webtest::runDueTasksUntil(
                env_.loop(), [&] { return web->documentAskedAt().has_value(); }));
            moveClock(net::HttpClient::shared().defaultTimeout());
        }
        const auto failureShown = [&] {
            auto shown = readingtest::toastTexts(*window_);
            return std::find(shown.begin(), shown.end(), failure) != shown.end();
        };
        // A load held for ever would keep the loop busy for ever: only the tasks due run.
        if (c.server == Server::WebHung) {
            ASSERT_TRUE(webtest::runDueTasksUntil(env_.loop(), failureShown));
        } else {
            ASSERT_TRUE(waitFor(failureShown));
        }
        EXPECT_FALSE(web->isLoading());
        for (const auto& view : web->subviews()) {
            if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view)) {
                EXPECT_FALSE(spinner->isAnimating());
            }
        }
        for (int pid : hung) {
            ASSERT_TRUE(waitFor([&] { return ui::webkit::WebKitProcess::processEnding(pid); }))
                << "the hung web process " << pid << " was left";
        }

        server_->clearFaults();
        server_->pointSettingsHere();
        auto next = WebViewController::initWithNews(article(100002), "back");
        open(next);
        EXPECT_NE(evaluate(*next->pageWebView(), "document.getElementById('text').textContent"),
                  "");
    }
}

// The views of the tree under view whose tag is tag.
void findTagged(const ui::View& view, std::int64_t tag, std::vector<ui::ViewPtr>& found) {
    for (const auto& child : view.subviews()) {
        if (child->tag() == tag) found.push_back(child);
        findTagged(*child, tag, found);
    }
}

// The page's own buttons stand clear of the floating share and radio buttons, at every font size
// and wherever the page is scrolled; the article's date reads left to right in either language.
TEST_F(ArticlePageEngineTest, TheListenButtonStaysClearOfTheFloatingButtons) {
    const char* const buttonRect =
        "(function(){var r=document.getElementById('play-sound').getBoundingClientRect();"
        "return [r.left,r.top,r.width,r.height].join(' ');})()";
    // Where the year and the time of the date line stand.
    const char* const dateOrder =
        "(function(){var w=document.createTreeWalker(document.querySelector('.meta'),"
        "NodeFilter.SHOW_TEXT),n;while((n=w.nextNode())){var y=n.data.indexOf('2016');"
        "if(y<0)continue;var t=n.data.indexOf(':')-2,r=document.createRange();"
        "r.setStart(n,y);r.setEnd(n,y+4);var a=r.getBoundingClientRect().left;"
        "r.setStart(n,t);r.setEnd(n,t+5);var b=r.getBoundingClientRect().left;"
        "return a<b?'year first':'time first';}return 'no date';})()";
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Util::initUserLanguage(language);
        auto page = WebViewController::initWithNews(article(100000), "back");
        open(page);
        auto& web = *page->pageWebView();
        ASSERT_EQ(evaluate(web, "String(window.innerWidth)"),
                  std::to_string(static_cast<int>(web.bounds().width())));
        EXPECT_EQ(evaluate(web, dateOrder), "year first");

        std::vector<ui::ViewPtr> floating{page->shareButton()};
        findTagged(*page->view(), -1, floating);  // the radio button, in Uyghur
        EXPECT_EQ(floating.size(), std::string(language) == "ug" ? 2u : 1u);
        for (std::int64_t size : {0, 1, 2}) {  // big, middle, small
            SCOPED_TRACE(size);
            page->segmentViewSelectIndex(size);
            double x = 0, y = 0, width = 0, height = 0;
            std::istringstream(evaluate(web, buttonRect)) >> x >> y >> width >> height;
            ASSERT_GT(width, 0);
            const ui::Rect button = web.convertRectTo({x, y, width, height}, nullptr);
            // The button's column over the whole page: clear at any scroll.
            const ui::Rect column{button.x(), 0, button.width(), 480};
            for (const auto& view : floating) {
                const ui::Rect over = view->convertRectTo(view->bounds(), nullptr);
                EXPECT_FALSE(column.intersects(over))
                    << "button " << button.x() << "+" << button.width() << ", floating " << over.x()
                    << "+" << over.width();
            }
        }
        window_->resignVisible();
        window_.reset();
    }
}

// The pictures in docs/: the article page with its bars, and its share sheet open.
// A page's text shows as soon as it is laid out, and the spinner stops then, while a picture of
// the page is still on its way (here: held by the server until the test ends): whether the text is
// long (the Uyghur article) or too short for WebKit to count the page as worth painting before its
// pictures come (the Chinese one). A blank page never stands without the spinner; and a page whose
// document has come is never given up for its slow picture.
TEST_F(ArticlePageEngineTest, AnArticlesTextShowsBeforeItsSlowPicture) {
    InProcessNewsServer slow;
    ASSERT_TRUE(slow.start());
    webtest::holdPictures(slow);
    for (const char* language : {"ug", "zh-Hans"}) {
        Util::initUserLanguage(language);
        const std::string failure = Util::get("content_canTload");
        // The first two articles of either language have pictures.
        std::int64_t id = 100000;
        for (bool scriptCapable : {false, true}) {
            SCOPED_TRACE(std::string(language) +
                         (scriptCapable ? ", script-capable" : ", classic"));
            ToastView::resetForTesting();
            std::shared_ptr<ArticlePage> page = makePage(scriptCapable, article(id++));
            show(page);
            auto web = page->pageWebView();
            std::shared_ptr<ui::ActivityIndicatorView> spinner;
            for (const auto& view : web->subviews()) {
                if (auto found = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view)) {
                    spinner = found;
                }
            }
            ASSERT_TRUE(spinner);
            // The loop's due tasks run, but nothing waits for the page's load, which the held
            // picture keeps open.
            bool turnedBeforeText = false;
            bool blankWithoutSpinner = false;
            auto textShown = [&] {
                ui::ImagePtr picture = web->engine()->snapshot();
                // Dark pixels where the title and the text are: the page is there, not a blank.
                bool shown = picture && webtest::pixelsNear(*picture, Color::black(), 0, 0, 320,
                                                            120, 0.4) > 40;
                if (!shown && spinner->isAnimating()) turnedBeforeText = true;
                if (!shown && !spinner->isAnimating()) blankWithoutSpinner = true;
                return shown;
            };
            ASSERT_TRUE(webtest::runDueTasksUntil(env_.loop(), textShown));
            EXPECT_TRUE(turnedBeforeText) << "the spinner turns until the page shows";
            EXPECT_FALSE(blankWithoutSpinner) << "a blank page stood without the spinner";
            EXPECT_TRUE(web->isLoading()) << "its picture is still on its way";
            EXPECT_FALSE(spinner->isAnimating());

            // Past a request's time-out the page is still read, its picture still awaited. Its
            // text may show before the engine has read the document to its end, which a busy
            // machine makes a long moment: the clock moves once the document is read.
            ASSERT_TRUE(
                webtest::runDueTasksUntil(env_.loop(), [&] { return web->documentLoaded(); }));
            moveClock(net::HttpClient::shared().defaultTimeout() + core::seconds(1));
            ASSERT_FALSE(webtest::runDueTasksUntil(
                env_.loop(),
                [&] {
                    auto shown = readingtest::toastTexts(*window_);
                    return std::find(shown.begin(), shown.end(), failure) != shown.end() ||
                           !web->isLoading();
                },
                std::chrono::seconds(1)))
                << "a page whose document came was given up";
        }
    }
    window_->resignVisible();
    window_.reset();
    slow.stop();
}

// WebKit's network process ends (as its memory bound ends it) under an article still loading: the
// reader is told.
TEST_F(ArticlePageEngineTest, AnArticleWhoseNetworkProcessEndsSaysSo) {
    Util::initUserLanguage("ug");
    const std::string failure = Util::get("content_canTload");
    InProcessNewsServer slow;
    ASSERT_TRUE(slow.start());
    webtest::holdPictures(slow);
    auto page = WebViewController::initWithNews(article(100000), "back");
    show(page);
    auto web = page->pageWebView();
    auto until = [&](const std::function<bool()>& done) {
        return webtest::runDueTasksUntil(env_.loop(), done);
    };
    ASSERT_TRUE(until([&] { return web->engine()->snapshot() && web->isLoading(); }));
    const int network = ui::WebKitEngine::networkProcessForTesting();
    ASSERT_GT(network, 0);
    ASSERT_EQ(::kill(network, SIGKILL), 0);
    ASSERT_TRUE(until([&] {
        auto shown = readingtest::toastTexts(*window_);
        return std::find(shown.begin(), shown.end(), failure) != shown.end();
    }));
    EXPECT_FALSE(web->isLoading());

    window_->resignVisible();
    window_.reset();
    slow.stop();
}

TEST_F(ArticlePageEngineTest, PicturesOfTheArticlePage) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        const bool ug = std::string(language) == "ug";
        Util::initUserLanguage(language);
        auto page = WebViewController::initWithNews(article(100000), ug ? "خەۋەر" : "新闻");
        open(page);
        auto image = shot();
        ASSERT_TRUE(image);
        // The white page between the black bars, with dark text in it.
        EXPECT_GT(webtest::pixelsNear(*image, Color::rgb(1, 1, 1), 0, 64, 320, 431, 0.02),
                  320 * 150);
        EXPECT_GT(webtest::pixelsNear(*image, Color::rgb(0, 0, 0), 0, 64, 320, 431, 0.4), 200);
        EXPECT_GT(webtest::pixelsNear(*image, Color::black(), 0, 440, 320, 480, 0.05), 320 * 20);
        const std::string suffix = ug ? "ug" : "zh";
        std::string name = "article-page-" + suffix + ".png";
        testsupport::writePicture(*image, name);

        page->actionForShare(*page->shareButton());
        advance(ShareSheetView::kAnimationDuration + 0.1);
        auto shared = shot();
        ASSERT_TRUE(shared);
        name = "article-share-" + suffix + ".png";
        testsupport::writePicture(*shared, name);
        ShareSheetView::hide();
        window_->resignVisible();
        window_.reset();
    }
}

}  // namespace
