// The article pages in varok itself, as a reader meets them on a slow network: clicked in its
// window through the X server, an article shows its title and text at once, while its pictures
// are still on their way, on either kind of article page, for the first article of a run and a
// later one, in either language. What the reader sees is read from the window's own pixels.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/newsserver/NewsServer.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/web/VarokProcess.hpp"
#include "tests/web/WebTestSupport.hpp"

namespace article_run_test {

using namespace std::chrono_literals;

// How long after the click the reader's text may take, at most: far more than a busy machine
// takes to start WebKit in a fresh run under the sanitizers and lay the text out (the first
// article's click meets that start), and far less than the pictures are held (five minutes),
// which is what a page that waits for its pictures before showing its text would take.
constexpr auto kTextLimit = 2min;

// The window's layout, in its pixels (a point a pixel): its width, and where the article's page
// begins under its top bar.
constexpr int kWidth = 375;
constexpr int kPageTop = 64;

// One article opened: what to click to reach its list, and the row to click.
struct Opening {
    const char* name;
    std::vector<std::string> before;  // commands that bring its list on screen
    std::string row;                  // the row's title, as the list shows it
};

struct Session {
    const char* language;
    std::string languageButton;
    std::vector<Opening> openings;
};

// The article page is on screen, all of it: the right of its top bar is black (a list's top bar
// holds its channels there, or nothing a page shows), and the page's own white margin runs the
// window's width under the bar (a list has its channel bar or its headline picture there, and a
// page sliding in leaves some of the list beside it).
bool articlePageShown(const webtest::WindowPixels& pixels) {
    return pixels.darkIn(kWidth - 75, 22, kWidth, 62) == 75 * 40 &&
           pixels.whiteIn(0, kPageTop, kWidth, kPageTop + 8) == kWidth * 8;
}

// The page's title and its text: dark pixels in the first lines of the page and in the lines
// below them (the spinner turns in the middle, lower down).
bool articleTextShown(const webtest::WindowPixels& pixels) {
    return pixels.darkIn(0, kPageTop + 8, kWidth, kPageTop + 70) > 300 &&
           pixels.darkIn(0, kPageTop + 90, kWidth, kPageTop + 200) > 300;
}

using ArticleRunTest = webtest::VarokRunTest;

TEST_F(ArticleRunTest, AnArticlesTextShowsAtOnceWhileItsPicturesAreStillOnTheirWay) {
    NewsServer server;
    ASSERT_TRUE(server.start());
    webtest::holdPictures(server);

    const std::string back = "tap 30,42";
    const std::string backUg = "tap 345,42";
    const Session sessions[] = {
        {"zh-Hans",
         "中文",
         {{"a plain article first", {}, "阿克苏苹果采摘季开始，农民收入增加"},
          {"a video later", {back, "wait \"视频\" 30", "tap \"视频\""}, "喀什古城迎来旅游旺季"}}},
        {"ug",
         "ئۇيغۇرچە",
         {{"a video first",
           {"wait \"سىن\" 30", "tap \"سىن\""},
           "تۇرپان ئۈزۈم ساياھەت بايرىمى داغدۇغىلىق ئېچىلدى"},
          {"a plain article later",
           {backUg, "wait \"باش بەت\" 30", "tap \"باش بەت\""},
           "تۇرپان ئۈزۈم ساياھەت بايرىمى داغدۇغىلىق ئېچىلدى"}}},
    };
    for (const Session& run : sessions) {
        SCOPED_TRACE(run.language);
        webtest::VarokProcess varok({.server = server.baseUrl(), .typedScript = true});
        const unsigned long window = varok.waitForWindow();
        ASSERT_NE(window, 0u) << varok.output();
        ASSERT_TRUE(varok.run("wait \"" + run.languageButton + "\" 60")) << varok.output();
        ASSERT_TRUE(varok.run("tap \"" + run.languageButton + "\"")) << varok.output();
        for (const Opening& opening : run.openings) {
            SCOPED_TRACE(opening.name);
            for (const std::string& command : opening.before) {
                ASSERT_TRUE(varok.run(command)) << varok.output();
            }
            ASSERT_TRUE(varok.run("wait \"" + opening.row + "\" 60")) << varok.output();
            ASSERT_TRUE(varok.run("tap \"" + opening.row + "\"")) << varok.output();
            const auto textShown = [](const webtest::WindowPixels& pixels) {
                return articlePageShown(pixels) && articleTextShown(pixels);
            };
            const auto pixels = webtest::pixelsOnceShown(window, textShown, kTextLimit);
            const bool shown = pixels && textShown(*pixels);
            if (!shown && pixels) {
                const auto file = pixels->saveForReport("article-run-" + std::string(run.language) +
                                                        "-" + opening.name);
                ADD_FAILURE()
                    << "no text "
                    << std::chrono::duration_cast<std::chrono::seconds>(kTextLimit).count()
                    << " s after the click; the window"
                    << " showed " << file << "\n"
                    << varok.output();
            }
            EXPECT_TRUE(shown);
        }
        // Its pictures are still on their way: the run ends cleanly all the same.
        const std::optional<int> status = varok.quit();
        ASSERT_TRUE(status) << "still running after quit\n" << varok.output();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << "ended with wait status " << *status << "\n"
            << varok.output();
    }
    server.stop();
}

}  // namespace article_run_test
