// The two article pages against the sample news server, on the stand-in web view: what they ask
// the server for, their actions, the push hand-over and the article's sound and video.

#include <gtest/gtest.h>

#include "frame/BaseViewController.hpp"
#include "frame/FixedAddresses.hpp"
#include "frame/SettingCell.hpp"
#include "platform/core/Archive.hpp"
#include "platform/kits/QQKit.hpp"
#include "platform/kits/ShareKit.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/kits/WeiboKit.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "reading/FavouritesStore.hpp"
#include "reading/WebKitViewController.hpp"
#include "reading/WebViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/reading/ToastTexts.hpp"
#include "tests/support/InertEngine.hpp"
#include "tests/support/TestSupport.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUD.hpp"
#include "views/SegmentView.hpp"
#include "views/ShareSheetView.hpp"

namespace readingtest {
namespace {

// An engine that begins a load, reads its document, finishes and pictures the page only when the
// test says: WebKit busy with its own start or its pictures on a busy machine, or a server that is
// slow to answer. It counts the loads given up with it as hung.
class StartingEngine : public testsupport::InertEngine {
public:
    using InertEngine::InertEngine;
    // Counts calls to abandonLoad; the time-out test expects exactly one, and only when the engine
    // never began its load.
    int abandoned = 0;
    void abandonLoad() override { ++abandoned; }
};

// Builds on ListFixture, whose server_, settle(), advance(), lastQuery(), toasts(), windows_ and
// streams_ these tests use.
class ArticlePageTest : public ListFixture {
protected:
    // Category 12, time 20160512 and title "title" show up in the expected queries and links: the
    // default id gives "time=20160512&id=100003&catid=12" in the share link.
    static std::shared_ptr<NewsModel> article(std::int64_t id = 100003,
                                              NewsKind kind = NewsKind::Article,
                                              bool video = false) {
        auto news = std::make_shared<NewsModel>();
        news->setPropId(id);
        news->setCatid(12);
        news->setTime(std::string("20160512"));
        news->setTitle(std::string("title"));
        news->setKind(kind);
        news->setIsVideo(video);
        return news;
    }

    // Shows page over a plain page, as a list pushes it, and lets its article arrive.
    template <class Page>
    std::shared_ptr<Page> open(std::shared_ptr<NewsModel> news, bool mine = false) {
        // The page goes onto a navigation stack whose root is a plain BaseViewController, so it is
        // second and can be popped. The window is kept in windows_ so it stays alive after this
        // returns, and settle() lets the article arrive before the checks run.
        auto page = ui::create<Page>();
        page->setName("back");
        page->setNews(std::move(news));
        // mine makes the page the author's own, which gives the menu its edit and remove rows.
        page->setIsMine(mine);
        auto navigation = ui::create<ui::NavigationController>(ui::create<BaseViewController>());
        navigation->setNavigationBarHidden(true);
        auto window = ui::create<ui::Window>(ui::Rect(0, 0, kWidth, kHeight));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        windows_.push_back(window);
        navigation->pushViewController(page, false);
        settle();
        return page;
    }

    // The script-capable page over engine, shown as the video list pushes it: its load asked.
    std::shared_ptr<WebKitViewController> openOnEngine(StartingEngine*& engine) {
        // view() is called first so that the web view exists before its engine is chosen; the
        // factory writes the engine it makes into the caller's pointer, and setNews comes after
        // useEngine, so the load is asked of that engine.
        auto page = ui::create<WebKitViewController>();
        page->view();
        page->pageWebView()->useEngine([&engine](ui::WebEngine::Client& client) {
            auto made = std::make_unique<StartingEngine>(client);
            engine = made.get();
            return made;
        });
        page->setNews(article());
        auto window = ui::create<ui::Window>(ui::Rect(0, 0, kWidth, kHeight));
        // This page is the navigation's root, not a pushed page, and sits in a window that the
        // fixture keeps alive.
        window->setRootViewController(ui::create<ui::NavigationController>(page));
        window->makeKeyAndVisible();
        windows_.push_back(window);
        settle();
        return page;
    }

    // Whether the spinner over the page's web view turns.
    static bool spinnerTurns(ArticlePage& page) {
        // Looks only at the web view's direct subviews and reads the first spinner found; with no
        // spinner there, the answer is false.
        for (const auto& view : page.pageWebView()->subviews()) {
            if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view)) {
                return spinner->isAnimating();
            }
        }
        return false;
    }

    // The page's script posting a notification with message through the bridge.
    static void pagePosts(ui::WebView& web, const std::string& message) {
        // Answers only the bridge's pop call, with a notification named "article" that carries the
        // message; every other script gets an empty string. The message goes into the JSON as it
        // stands, so it must hold no quote or backslash.
        web.setScriptEvaluator([message](ui::WebView&, const std::string& script) {
            // rfind with a start of 0 tests whether the script begins with the pop call.
            if (script.rfind("jsBridge.popNotificationObject", 0) != 0) return std::string();
            return R"({"name":"article","userInfo":{"message":")" + message + R"("}})";
        });
        // Navigating to the bridge address makes the page's bridge pop the notification set up
        // above.
        web.navigateFromPage("jsbridge://PostNotificationWithId-1");
    }

    // Counts exact matches only, so a script that merely contains the text is not counted.
    static std::size_t count(const std::vector<std::string>& scripts, const std::string& script) {
        return static_cast<std::size_t>(std::count(scripts.begin(), scripts.end(), script));
    }

    // Sheets live in the window's root screen.
    static bool showsShareSheet() {
        // Looks only at the direct subviews of the root view controller's view.
        auto window = ViewsHost::applicationWindow();
        for (const auto& view : window->rootViewController()->view()->subviews()) {
            if (std::dynamic_pointer_cast<ShareSheetView>(view)) return true;
        }
        return false;
    }

    static std::string hudText() {
        // Returns an empty text when no HUD is up, so a comparison with a key's text fails cleanly
        // rather than crashing.
        auto hud = MySingletonClass::currentHUD();
        return hud ? hud->labelText() : "";
    }

    // A live player playing a list's sound, with a row's button showing it.
    std::shared_ptr<ui::Button> playSomething() {
        // The row's button is handed to the app as its audio button and the list holds one sound;
        // streams_.back() is the stream the player has just opened, driven to Playing so that
        // there is something for the page to stop.
        auto app = AppDelegate::shared();
        auto row = ui::create<ui::Button>();
        row->setTag(3);
        app->setAudioButton(row);
        app->setItemArray({"sound/clip.wav"});
        app->playAudioForIndex(0, article(1), false);
        streams_.back()->driveTo(media::AudioStream::State::Playing);
        EXPECT_TRUE(app->audioPlayer()->audioIsPlaying());
        return row;
    }
};

// The script-capable page loads its address without the font size.
TEST_F(ArticlePageTest, ThePageAsksForItsArticleWithThePicturesAndFontSizeInForce) {
    // The font size is 20 with no stored label, 24 for big and 16 for small; Chinese adds lang=zh,
    // and the script-capable page's address carries no font at all.
    struct Case {
        const char* language;
        bool noImage;
        const char* label;  // stored font-size label, nullptr for none
        const char* query;
        const char* scriptCapableQuery;
    } cases[] = {
        {"ug", false, nullptr, "catid=12&id=100000&img=1&font=20", "catid=12&id=100000&img=1"},
        {"ug", true, "font_size_big", "catid=12&id=100000&img=0&font=24",
         "catid=12&id=100000&img=0"},
        {"zh-Hans", false, "font_size_small", "catid=12&id=100000&img=1&font=16&lang=zh",
         "catid=12&id=100000&img=1&lang=zh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // Language, picture setting and size label are set before both pages of the case are
        // opened, so each page reads them as it loads.
        Util::initUserLanguage(c.language);
        auto& settings = core::Settings::standard();
        settings.set(Util::get("img_no_content"), core::Value(c.noImage));
        if (c.label) settings.set(Util::get("font_size"), core::Value(std::string(c.label)));
        // Each set of settings is checked on both kinds of page.
        for (bool scriptCapable : {false, true}) {
            std::shared_ptr<ArticlePage> page;
            if (scriptCapable) {
                page = open<WebKitViewController>(article(100000));
                // Loaded by the view itself, straight from the server's address.
                EXPECT_EQ(page->pageWebView()->url(),
                          server_.baseUrl() + "/news/page?" + c.scriptCapableQuery);
            } else {
                // The classic page fetches the page from the server itself, so exactly one more
                // request is seen.
                const auto asked = server_.requestCount("/news/page");
                page = open<WebViewController>(article(100000));
                ASSERT_EQ(server_.requestCount("/news/page"), asked + 1);
                EXPECT_EQ(lastQuery("/news/page"), std::string("GET ") + c.query);
                // The answer shown as the page, at the article pages' base address.
                ASSERT_TRUE(page->pageWebView()->html());
                EXPECT_NE(page->pageWebView()->html()->find("<h1 id=\"title\">"),
                          std::string::npos);
                EXPECT_EQ(page->pageWebView()->url(), FixedAddresses::articlePageBase());
                // The page holds pictures unless the no-picture setting is on.
                EXPECT_EQ(page->pageWebView()->html()->find("<img") == std::string::npos,
                          c.noImage);
            }
        }
    }
}

// Only the classic Uyghur page of a plain article has the radio button; the share button sits 50
// from the right edge in Uyghur and at the left edge in Chinese, always 44 + 170 above the bottom.
TEST_F(ArticlePageTest, FloatingButtonsFollowTheLanguageAndTheKindOfPage) {
    struct Case {
        const char* language;
        bool scriptCapable;
        bool video;
        bool radio;
        double shareX;
    } cases[] = {
        {"ug", false, false, true, kWidth - 50},
        {"ug", false, true, false, kWidth - 50},
        {"ug", true, false, false, kWidth - 50},
        {"zh-Hans", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.scriptCapable ? " script" : " classic") +
                     (c.video ? " video" : ""));
        Util::initUserLanguage(c.language);
        auto news = article(100003, c.video ? NewsKind::Video : NewsKind::Article, c.video);
        std::shared_ptr<ArticlePage> page;
        if (c.scriptCapable) {
            page = open<WebKitViewController>(news);
        } else {
            page = open<WebViewController>(news);
        }
        // The share button's superview is the floating holder, which must sit directly on the
        // page's view.
        auto share = page->shareButton()->superview();
        ASSERT_TRUE(share && share->superview() == page->view());
        EXPECT_EQ(share->frame().x(), c.shareX);
        EXPECT_EQ(share->frame().y(), kHeight - 44 - 170);
        bool radio = false;
        // Counts a tag -1 button only when it is a direct child of one of the page view's own
        // subviews.
        for (const auto& sub : page->view()->subviews()) {
            if (auto button = sub->viewWithTag(-1)) radio = radio || button->superview() == sub;
        }
        EXPECT_EQ(radio, c.radio);
    }
}

TEST_F(ArticlePageTest, TheFontSizeControlStoresItsLabelAndRestylesThePage) {
    auto page = open<WebViewController>(article());
    // Opens the menu through the settings action, with the favourite button passed as the sender.
    page->actionForSettings(*page->favoriteButton());
    settle();
    EXPECT_TRUE(page->isMenuShown());
    // Index 0 is big at 24px, 2 is small at 16px and 1 is normal at 20px; the order ends on
    // normal, so the stored size is back at normal afterwards.
    struct Case {
        std::int64_t index;
        const char* label;
        const char* script;
    } cases[] = {{0, "font_size_big", "font24px();"},
                 {2, "font_size_small", "font16px();"},
                 {1, "font_size_normal", "font20px();"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Choosing an index stores its label, restyles the page with the matching script and is
        // then reported by getIndex().
        page->segmentViewSelectIndex(c.index);
        EXPECT_EQ(core::Settings::standard().text(Util::get("font_size")), c.label);
        EXPECT_EQ(page->pageWebView()->evaluatedScripts().back(), c.script);
        EXPECT_EQ(ArticlePage::getIndex(), c.index);
    }
    // Three rows for a reader's article, five for the user's own.
    EXPECT_EQ(page->menuTable()->frame().height(), 132);
    // 5 rows × 44 = 220 for the author's own article, opened with mine set.
    EXPECT_EQ(open<WebViewController>(article(), true)->menuTable()->frame().height(), 220);
}

TEST_F(ArticlePageTest, TheMenuOffersItsRowsInTheLanguageAndEditingOnlyToTheAuthor) {
    struct Row {
        const char* image;
        const char* ug;
        const char* zh;
    } rows[] = {
        {"img_font_size", "خەت چوڭلۇقى", "调整字体"},
        {"img_copy_url", "ئۇلانما كۆچۈرۈش", "复制链接"},
        {"img_safari_open", "توركۆرگۈچتە ئېچىش", "在浏览器中打开"},
        {"edit_black", "تەھرىرلەش", "编辑"},
        {"remove_black", "ئۆچۈرۈش", "删除"},
    };
    // Every combination of language, author or reader, and page kind is checked against the same
    // rows.
    for (const char* language : {"ug", "zh-Hans"}) {
        Util::initUserLanguage(language);
        for (bool mine : {false, true}) {
            for (bool scriptCapable : {false, true}) {
                SCOPED_TRACE(std::string(language) + (mine ? " author" : " reader") +
                             (scriptCapable ? " script" : " classic"));
                std::shared_ptr<ArticlePage> page;
                if (scriptCapable) {
                    page = open<WebKitViewController>(article(), mine);
                } else {
                    page = open<WebViewController>(article(), mine);
                }
                auto& table = *page->menuTable();
                // The edit and remove rows, the last two, appear only for the author.
                const std::int64_t count = mine ? 5 : 3;
                ASSERT_EQ(page->numberOfRowsInSection(table, 0), count);
                // Each row is 44 high, so the table's height grows with the row count.
                EXPECT_EQ(table.frame().height(), 44.0 * static_cast<double>(count));
                for (std::int64_t i = 0; i < count; ++i) {
                    SCOPED_TRACE(i);
                    const Row& row = rows[i];
                    auto cell = std::dynamic_pointer_cast<SettingCell>(
                        page->cellForRowAtIndexPath(table, {0, i}));
                    ASSERT_TRUE(cell);
                    EXPECT_EQ(cell->labelForName()->text(),
                              std::string(language) == "ug" ? row.ug : row.zh);
                    EXPECT_EQ(cell->img()->image(), ui::Image::named(row.image));
                    // Only the font-size row carries the size strip.
                    EXPECT_EQ(!cell->segmentView()->isHidden(), i == 0);
                }
                // One past the last row gives no cell.
                EXPECT_FALSE(page->cellForRowAtIndexPath(table, {0, count}));
                // Popping after each combination leaves the window with only its root page again.
                page->navigationController()->popViewController(false);
                settle();
            }
        }
    }
}

TEST_F(ArticlePageTest, FavouriteTogglesTheStoreAndTheButton) {
    for (bool scriptCapable : {false, true}) {
        SCOPED_TRACE(scriptCapable ? "script" : "classic");
        // Starts each page kind from an empty store.
        core::Settings::standard().remove(Util::get("KEY_FOR_COLLECTION"));
        std::shared_ptr<ArticlePage> page;
        if (scriptCapable) {
            page = open<WebKitViewController>(article(7));
        } else {
            page = open<WebViewController>(article(7));
        }
        auto button = page->favoriteButton();
        ASSERT_TRUE(button);
        // Article 5 is stored first, so the store holds another entry when article 7 goes in.
        FavouritesStore::toggle(*article(5));
        // Adds article 7: the store then holds two entries, with 7 first, and the button turns to
        // the collected star with white title text.
        page->actionForFavorite(*button);
        auto stored = FavouritesStore::load();
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_EQ(stored[0]->propId(), 7);
        EXPECT_EQ(button->image(ui::Control::Normal), ui::Image::named("COLLECTED"));
        EXPECT_EQ(button->titleColor(ui::Control::Normal), ui::Color::whiteColor());

        // The second press removes article 7 and leaves article 5 in the store.
        page->actionForFavorite(*button);
        ASSERT_EQ(FavouritesStore::load().size(), 1u);
        EXPECT_EQ(button->image(ui::Control::Normal), ui::Image::named("FAVORITE_UG"));
        EXPECT_EQ(button->titleColor(ui::Control::Normal), ui::Color::gray());

        // A page that comes on screen shows a stored favourite at once.
        page->actionForFavorite(*button);
        auto again = scriptCapable
                         ? std::shared_ptr<ArticlePage>(open<WebKitViewController>(article(7)))
                         : std::shared_ptr<ArticlePage>(open<WebViewController>(article(7)));
        EXPECT_EQ(again->favoriteButton()->image(ui::Control::Normal),
                  ui::Image::named("COLLECTED"));
    }
}

// On a full disk or in a home that cannot be written, a star pressed does not take: the window
// says so with the failure toast, the star shows what is stored, and a restart finds the same.
TEST_F(ArticlePageTest, AFavouriteThatCannotBeKeptIsSaidAndTheStarShowsWhatIsStored) {
    struct Case {
        const char* what;
        bool scriptCapable;
        bool favourite;
    } cases[] = {
        {"adding, classic page", false, false},
        {"removing, classic page", false, true},
        {"adding, script-capable page", true, false},
        {"removing, script-capable page", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty store.
        core::Settings::standard().remove(Util::get("KEY_FOR_COLLECTION"));
        if (c.favourite) {
            // toggle returns true when it adds; the case's article is stored before the page
            // opens.
            ASSERT_EQ(FavouritesStore::toggle(*article(7)), true);
        }
        std::shared_ptr<ArticlePage> page;
        if (c.scriptCapable) {
            page = open<WebKitViewController>(article(7));
        } else {
            page = open<WebViewController>(article(7));
        }
        auto button = page->favoriteButton();
        ASSERT_TRUE(button);
        // The star that matches what is stored, which must not change when the press fails.
        const auto star = ui::Image::named(c.favourite ? "COLLECTED" : "FAVORITE_UG");
        ASSERT_EQ(button->image(ui::Control::Normal), star);
        // Clears earlier toasts so the check below sees only the failure toast.
        ToastView::resetForTesting();
        {
            // Settings cannot be written while this object lives, so the press inside the block
            // cannot be stored.
            testsupport::UnwritableSettings unwritable;
            page->actionForFavorite(*button);
            EXPECT_EQ(button->image(ui::Control::Normal), star);
            EXPECT_EQ(toastTexts(*ViewsHost::applicationWindow()),
                      std::vector<std::string>{Util::get("content_canTsave")});
            EXPECT_EQ(FavouritesStore::contains(7), c.favourite);
        }
        // Reloads the settings as a restart would, so the store is read back from what was
        // actually written.
        core::Settings::resetStandardForTesting();
        EXPECT_EQ(FavouritesStore::contains(7), c.favourite) << "after a restart";
    }
}

// A size chosen in the menu that cannot be stored is not taken: the page keeps its size, the
// strip shows the size in force again, and the window says so.
TEST_F(ArticlePageTest, AFontSizeThatCannotBeKeptIsNotTaken) {
    // The classic page; its menu is opened the same way as in the font-size test.
    auto page = open<WebViewController>(article());
    page->actionForSettings(*page->favoriteButton());
    settle();
    std::shared_ptr<SegmentView> strip;
    // The strip is the one segment view among the visible cells that is not hidden, the font-size
    // row's.
    for (const auto& cell : page->menuTable()->visibleCells()) {
        auto row = std::dynamic_pointer_cast<SettingCell>(cell);
        if (row && !row->segmentView()->isHidden()) strip = row->segmentView();
    }
    ASSERT_TRUE(strip);
    // Normal size, index 1, is in force before the choice.
    ASSERT_EQ(ArticlePage::getIndex(), 1);
    // The number of scripts already run, so any script the failed choice runs can be counted.
    const std::size_t scripts = page->pageWebView()->evaluatedScripts().size();
    ToastView::resetForTesting();
    {
        testsupport::UnwritableSettings unwritable;
        // Chooses big, index 0, which cannot be stored.
        strip->chooseItemWithIndex(0);
        EXPECT_EQ(ArticlePage::getIndex(), 1);
        EXPECT_FALSE(strip->itemsArray()[0]->isSelected());
        EXPECT_TRUE(strip->itemsArray()[1]->isSelected());
        EXPECT_EQ(count(page->pageWebView()->evaluatedScripts(), "font24px();"), 0u);
        // At most one new script is allowed, which lets the page restyle to the size in force, but
        // it may not be the big size's script.
        EXPECT_LE(page->pageWebView()->evaluatedScripts().size(), scripts + 1);
        EXPECT_EQ(toastTexts(*ViewsHost::applicationWindow()),
                  std::vector<std::string>{Util::get("content_canTsave")});
    }
    core::Settings::resetStandardForTesting();
    // After reloading, the size is still normal.
    EXPECT_EQ(ArticlePage::getIndex(), 1) << "after a restart";
}

TEST_F(ArticlePageTest, LinksAreCopiedEscapedAndOpenedOnlyWhenTheyAreWebAddresses) {
    auto page = open<WebViewController>(article());
    auto& app = ui::Application::shared();
    // Built from the article's time, id and category, as article() sets them.
    const std::string link = server_.baseUrl() + "/news/share?time=20160512&id=100003&catid=12";
    // Row 1 copies the link and row 2 opens it.
    page->didSelectRowAtIndexPath(*page->menuTable(), {0, 1});
    EXPECT_EQ(app.pasteboardString(), link);
    page->didSelectRowAtIndexPath(*page->menuTable(), {0, 2});
    EXPECT_EQ(app.openedURLs(), std::vector<std::string>{link});
    // After the open, the menu closes once the loop settles.
    settle();
    EXPECT_FALSE(page->isMenuShown());

    // An article address that is not a web address goes nowhere.
    core::Settings::standard().set("NewsServerAddress", std::string("file:///etc"));
    page->news()->setTime(std::string("x"));
    EXPECT_FALSE(page->articleLink());
    // Neither row does anything now: the pasteboard keeps the earlier link and no second address
    // is opened.
    page->didSelectRowAtIndexPath(*page->menuTable(), {0, 1});
    page->didSelectRowAtIndexPath(*page->menuTable(), {0, 2});
    EXPECT_EQ(app.pasteboardString(), link);
    EXPECT_EQ(app.openedURLs().size(), 1u);
}

// Indexes 0 to 2 go to WeChat with the index as its scene; 3 goes to QZone, 4 to QQ and 5 to
// Weibo. Each of these apps is tried both missing and installed, except that index 1 is tried only
// installed.
TEST_F(ArticlePageTest, SharingGoesToEachTargetOrSaysItsAppIsMissing) {
    struct Case {
        std::int64_t index;
        bool installed;
        const char* missingKey;
        std::optional<kits::ShareTarget> target;
    } cases[] = {
        {0, false, "ALERT_NOT_INSITALED_WX", std::nullopt},
        {1, true, nullptr, std::nullopt},
        {3, false, "ALERT_NOT_INSITALED_QQ", std::nullopt},
        {3, true, nullptr, kits::ShareTarget::QZone},
        {4, true, nullptr, kits::ShareTarget::QQ},
        {5, false, "ALERT_NOT_INSITALED_WEIBO", std::nullopt},
        {5, true, nullptr, kits::ShareTarget::SinaWeibo},
    };
    const std::string link = server_.baseUrl() + "/news/share?time=20160512&id=100003&catid=12";
    for (bool scriptCapable : {false, true}) {
        std::shared_ptr<ArticlePage> page;
        if (scriptCapable) {
            page = open<WebKitViewController>(article());
        } else {
            page = open<WebViewController>(article());
        }
        // The share sheet opens from the share action, as a subview of the window's root screen.
        page->actionForShare(*page->shareButton());
        settle();
        EXPECT_TRUE(showsShareSheet()) << "the sheet over the page";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.index) + (scriptCapable ? " script" : " classic"));
            // Kits and HUD are reset for every case, so sent requests, shares and HUD text come
            // only from this tap.
            kits::WeChatKit::shared().resetForTesting();
            kits::ShareKit::shared().resetForTesting();
            MySingletonClass::resetForTesting();
            kits::WeChatKit::shared().registerApp("wx1");
            // The same installed flag is given to all three kits, so whichever one the index picks
            // sees it.
            kits::WeChatKit::shared().setInstalledForTesting(c.installed);
            kits::QQKit::shared().setInstalledForTesting(c.installed);
            kits::WeiboKit::shared().setInstalledForTesting(c.installed);
            page->didClickOnImageIndex(c.index);
            settle();
            if (c.missingKey) {
                EXPECT_EQ(hudText(), Util::get(c.missingKey));
            }
            const auto& sent = kits::WeChatKit::shared().sentRequests();
            // Only an installed WeChat with an index below 3 sends a request to WeChat.
            const bool wechat = c.index < 3 && c.installed;
            ASSERT_EQ(sent.size(), wechat ? 1u : 0u);
            if (wechat) {
                EXPECT_EQ(sent[0].scene, c.index);
                EXPECT_EQ(sent[0].message.webpageUrl, link);
                EXPECT_EQ(sent[0].message.title, "title");
            }
            const auto& shares = kits::ShareKit::shared().shares();
            ASSERT_EQ(shares.size(), c.target ? 1u : 0u);
            // Cases with no share target, WeChat or a missing app, have nothing more to check.
            if (!c.target) continue;
            EXPECT_EQ(shares[0].target, *c.target);
            if (*c.target == kits::ShareTarget::SinaWeibo) {
                // Weibo gets a single text: the title, three spaces, then the link.
                EXPECT_EQ(shares[0].content.content, "title   " + link);
            } else {
                EXPECT_EQ(shares[0].content.url, link);
                EXPECT_EQ(shares[0].content.title, "title");
                // Only QZone from the script-capable page is expected with empty content.
                const bool emptied = scriptCapable && *c.target == kits::ShareTarget::QZone;
                EXPECT_EQ(shares[0].content.content.empty(), emptied);
            }
            // Every share that goes out shows the success text in the HUD.
            EXPECT_EQ(hudText(), Util::get("ALERT_SHARE_SUCCESS"));
        }
        // The sheet goes with the page.
        page->navigationController()->popViewController(false);
        settle();
        EXPECT_FALSE(showsShareSheet());
        EXPECT_EQ(page->pageWebView()->url(), "about:blank");
    }
}

TEST_F(ArticlePageTest, RemovalAnswersAndFaults) {
    // Only a removal shows the server's word over the page, which then goes; everything else is
    // said over the window and leaves the page, with a text to read: the server's refusal, or
    // the failure text when there is no answer to read.
    struct Case {
        const char* name;
        NewsServer::Fault fault;
        bool removed;
        std::string toast;
    } cases[] = {
        {"removed", NewsServer::Fault::None, true, "مۇۋەپپەقىيەتلىك بولدى"},
        {"refused", NewsServer::Fault::Refused, false, "مەشغۇلات مەغلۇپ بولدى"},
        {"not JSON", NewsServer::Fault::NotJson, false, Util::get("content_canTload")},
        {"no connection", NewsServer::Fault::DropConnection, false, Util::get("content_canTload")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the removal address is given this case's fault.
        server_.clearFaults();
        server_.setFault("/api/news/remove", c.fault);
        int refreshed = 0;
        auto page = open<WebViewController>(article(), true);
        // Counts calls of the callback the page makes to refresh the author's list.
        page->setMyVc([&refreshed] { ++refreshed; });
        auto navigation = page->navigationController();
        const auto asked = server_.requestCount("/api/news/remove");
        ToastView::resetForTesting();
        // Row 4 is the remove row, present only because the page is the author's.
        page->didSelectRowAtIndexPath(*page->menuTable(), {0, 4});
        settle();
        // A dropped connection may be tried once more by the client.
        EXPECT_GE(server_.requestCount("/api/news/remove"), asked + 1);
        EXPECT_EQ(lastQuery("/api/news/remove"), "GET id=100003&catid=12&lang=ug");
        EXPECT_EQ(refreshed, c.removed ? 1 : 0);
        // Exactly one toast for each outcome.
        EXPECT_EQ(toasts(), 1u);
        EXPECT_EQ(toastTexts(*ViewsHost::applicationWindow()), std::vector<std::string>{c.toast});
        // Only a removal also shows its toast on the page's own view.
        EXPECT_EQ(toastTexts(*page->view()).size(), c.removed ? 1u : 0u);
        // The page is still on top 1.4 s after the answer and is gone by 1.6 s only when the
        // article was removed.
        advance(1.4);
        EXPECT_EQ(navigation->topViewController(), page);
        advance(0.2);
        EXPECT_EQ(navigation->topViewController() == page, !c.removed);
    }
    // Removal is asked of the server every time, never answered from a copy.
    server_.clearFaults();
    auto page = open<WebViewController>(article(), true);
    const auto asked = server_.requestCount("/api/news/remove");
    // Two removals in a row give two requests, so no answer is kept and reused.
    page->removeAction();
    settle();
    page->removeAction();
    settle();
    EXPECT_EQ(server_.requestCount("/api/news/remove"), asked + 2);
}

TEST_F(ArticlePageTest, APushWhileThePageIsShownLoadsItsArticle) {
    for (bool scriptCapable : {false, true}) {
        SCOPED_TRACE(scriptCapable ? "script" : "classic");
        std::shared_ptr<ArticlePage> page;
        if (scriptCapable) {
            page = open<WebKitViewController>(article());
        } else {
            page = open<WebViewController>(article());
        }
        const auto asked = server_.requestCount("/api/news");
        // Neither of these posts loads anything: the first has "inactive" state but an id with no
        // number, the second has a usable id but "active" state.
        core::NotificationCenter::defaultCenter().post(
            "LoadRequestFromAppDel", nullptr,
            core::Value(core::Dictionary{{"id", "active-1"}, {"state", "inactive"}}));
        core::NotificationCenter::defaultCenter().post(
            "LoadRequestFromAppDel", nullptr,
            core::Value(core::Dictionary{{"id", "100005-7"}, {"state", "active"}}));
        settle();
        EXPECT_EQ(server_.requestCount("/api/news"), asked);
        // The id text is the article's id, then a dash, then its category: "100005-7" gives id
        // 100005 in category 7.
        core::NotificationCenter::defaultCenter().post(
            "LoadRequestFromAppDel", nullptr,
            core::Value(core::Dictionary{{"id", "100005-7"}, {"state", "inactive"}}));
        settle();
        ASSERT_EQ(server_.requestCount("/api/news"), asked + 1);
        EXPECT_EQ(lastQuery("/api/news"), "GET catid=7&id=100005&lang=ug");
        ASSERT_TRUE(page->news());
        EXPECT_EQ(page->news()->propId(), 100005);
        // Once the pushed article has arrived, nothing is still awaited.
        EXPECT_FALSE(page->requestedArticle());
        // The script-capable page shows the new article through its address, while the classic
        // page shows it through its last page request.
        const std::string shown = scriptCapable ? page->pageWebView()->url()
                                                : "GET " + server_.lastRequest("/news/page")->query;
        EXPECT_NE(shown.find("catid=7&id=100005"), std::string::npos) << shown;
        page->navigationController()->popViewController(false);
        settle();
    }
}

// A pushed article that cannot be had is said so, and the page keeps the article it shows.
TEST_F(ArticlePageTest, APushedArticleThatCannotBeHadIsSaidSo) {
    for (NewsServer::Fault fault :
         {NewsServer::Fault::ServerError, NewsServer::Fault::DropConnection,
          NewsServer::Fault::NotJson}) {
        SCOPED_TRACE(static_cast<int>(fault));
        auto page = open<WebViewController>(article());
        ToastView::resetForTesting();
        // The fault is set after the page has opened, so the page's own article loaded normally
        // and only the pushed one fails.
        server_.setFault("/api/news", fault);
        core::NotificationCenter::defaultCenter().post(
            "LoadRequestFromAppDel", nullptr,
            core::Value(core::Dictionary{{"id", "100005-7"}, {"state", "inactive"}}));
        settle();
        EXPECT_EQ(toastTexts(*ViewsHost::applicationWindow()),
                  std::vector<std::string>{Util::get("content_canTload")});
        ASSERT_TRUE(page->news());
        // The article already shown stays in place after the failure.
        EXPECT_EQ(page->news()->propId(), 100003);
        server_.clearFaults();
        page->navigationController()->popViewController(false);
        settle();
        // Five seconds pass before the next fault is tried.
        advance(5);
    }
}

// A page whose article cannot be had stops its spinner and says so, instead of turning for good;
// a stored copy is shown first where there is one, and a load replaced by another says nothing.
TEST_F(ArticlePageTest, AnArticleThatCannotBeHadStopsTheSpinnerAndSaysSo) {
    // Counts the failure toasts shown over the window.
    auto failureShown = [] {
        auto texts = toastTexts(*ViewsHost::applicationWindow());
        return std::count(texts.begin(), texts.end(), Util::get("content_canTload"));
    };
    // A copy of the article is stored while the server answers.
    open<WebViewController>(article(100003))->navigationController()->popViewController(false);
    settle();
    // From here on the server does not answer.
    server_.stop();
    struct Case {
        const char* name;
        std::int64_t id;
        bool scriptCapable;
        bool shown;  // from the stored copy
    } cases[] = {
        {"stored copy", 100003, false, true},
        {"no copy", 100004, false, false},
        {"script-capable", 100004, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToastView::resetForTesting();
        std::shared_ptr<ArticlePage> page;
        if (c.scriptCapable) {
            // Built by hand rather than through open(), so its page loader is set before the
            // article is given.
            auto view = ui::create<WebKitViewController>();
            // The stand-in view fails its load as the engine does with no server.
            view->view();
            // Every load fails except about:blank, so the blank page loaded on leaving still
            // succeeds.
            view->pageWebView()->setPageLoader([](ui::WebView&, const std::string& url) {
                if (url == "about:blank") return std::optional<ui::WebError>();
                return std::optional<ui::WebError>(ui::WebError{-1, "Could not connect"});
            });
            view->setNews(article(c.id));
            auto navigation = ui::create<ui::NavigationController>(view);
            auto window = ui::create<ui::Window>(ui::Rect(0, 0, kWidth, kHeight));
            window->setRootViewController(navigation);
            window->makeKeyAndVisible();
            windows_.push_back(window);
            settle();
            page = view;
        } else {
            page = open<WebViewController>(article(c.id));
        }
        EXPECT_FALSE(spinnerTurns(*page));
        // The failure is said only when there is no stored copy to show.
        EXPECT_EQ(failureShown(), c.shown ? 0 : 1);
        if (!c.scriptCapable) {
            // The classic page shows HTML exactly when it had a stored copy.
            EXPECT_EQ(page->pageWebView()->html().has_value(), c.shown);
        }
        // Leaving replaces whatever loads with a blank page: no word about that.
        ToastView::resetForTesting();
        // A load to an address that cannot answer is started and then left, so the blank page
        // replaces it before it fails.
        page->pageWebView()->loadRequest("http://127.0.0.1:1/slow");
        page->viewWillDisappear(false);
        settle();
        EXPECT_EQ(toasts(), 0u);
    }
}

// The script-capable page gives the server its request's time-out from when the engine asked it
// for the document, not from the tap: until the engine has begun the load, the wait is the
// engine's own, for a few time-outs at most; an engine that never begins it is given up as hung.
// A page whose document came is never given up.
TEST_F(ArticlePageTest, TheLoadsTimeOutCountsFromWhenTheDocumentWasAsked) {
    // The client's default time-out in seconds; the expected moments below are multiples of it.
    const double timeout =
        std::chrono::duration<double>(net::HttpClient::shared().defaultTimeout()).count();
    // How long the page waits for an engine that never begins its load.
    const double engineBound = ArticlePage::kEngineStartTimeouts * timeout;
    struct Case {
        const char* name;
        double startsAfter;    // seconds after the tap the engine begins the load; < 0: never
        double documentAfter;  // seconds after that the document has been read; < 0: never
        double givenUpAfter;   // seconds after the tap the failure shows; < 0: never
    } cases[] = {
        {"begun at once, silent server", 0, -1, timeout},
        {"begun at once, document in time", 0, timeout - 1, -1},
        {"begun a moment late, silent server", 0.25, -1, timeout + 0.25},
        {"begun late, silent server", 3 * timeout, -1, 4 * timeout},
        {"begun late, document in time", 3 * timeout, timeout - 1, -1},
        {"never begun", -1, -1, engineBound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToastView::resetForTesting();
        StartingEngine* engine = nullptr;
        auto page = openOnEngine(engine);
        ASSERT_TRUE(engine);
        ASSERT_TRUE(page->pageWebView()->isLoading());

        // What happens at each moment, in order, the test's checks among them.
        std::vector<std::pair<double, std::function<void()>>> moments;
        // The engine calls are placed at their moments: the start after startsAfter, then the
        // document after a further documentAfter.
        if (c.startsAfter >= 0) {
            moments.emplace_back(c.startsAfter, [&] { engine->client.engineDidStartLoad(); });
            if (c.documentAfter >= 0) {
                moments.emplace_back(c.startsAfter + c.documentAfter,
                                     [&] { engine->client.engineDidLoadDocument(); });
            }
        }
        // True once the window has shown the failure text.
        const auto failureShown = [] {
            auto texts = toastTexts(*ViewsHost::applicationWindow());
            return std::count(texts.begin(), texts.end(), Util::get("content_canTload")) > 0;
        };
        // Cases that are never given up run to 10T, to show that nothing gives up in that time.
        const double end = c.givenUpAfter >= 0 ? c.givenUpAfter : 10 * timeout;
        // Half a second before the expected end, the page must still be loading with nothing said.
        moments.emplace_back(end - 0.5, [&] {
            EXPECT_FALSE(failureShown()) << "given up before its time";
            EXPECT_TRUE(page->pageWebView()->isLoading());
        });
        // A stable sort, so moments that fall at the same time keep the order they were added in.
        std::stable_sort(moments.begin(), moments.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        double now = 0;
        for (auto& [at, what] : moments) {
            // The clock moves by the gap since the previous moment, so each action runs at its
            // absolute time.
            advance(at - now);
            now = at;
            what();
        }
        // The final check comes half a second past the end.
        advance(end + 0.5 - now);
        EXPECT_EQ(failureShown(), c.givenUpAfter >= 0);
        // A page that is never given up is still loading at the end.
        EXPECT_EQ(page->pageWebView()->isLoading(), c.givenUpAfter < 0);
        // Only an engine that never began the load is given up as hung, to start afresh.
        EXPECT_EQ(engine->abandoned, c.startsAfter < 0 ? 1 : 0);
        // Leaving stops whatever is still loading before the next case begins.
        page->viewWillDisappear(false);
        settle();
    }
}

// The spinner turns until the page shows: with its first picture while it loads, or, for a page
// that had drawn nothing by its end, with the engine's picture of the finished page.
TEST_F(ArticlePageTest, TheSpinnerTurnsUntilThePageIsPictured) {
    for (const bool paintedWhileLoading : {true, false}) {
        SCOPED_TRACE(paintedWhileLoading ? "pictured while loading" : "pictured after its end");
        StartingEngine* engine = nullptr;
        auto page = openOnEngine(engine);
        ASSERT_TRUE(engine);
        // Begun and its document read but nothing pictured, so the spinner keeps turning.
        engine->client.engineDidStartLoad();
        engine->client.engineDidLoadDocument();
        settle();
        EXPECT_TRUE(spinnerTurns(*page));
        if (paintedWhileLoading) {
            // A paint followed by a new picture while loading is enough to stop the spinner.
            engine->client.engineDidPaintPage();
            engine->client.engineSnapshotChanged();
            settle();
            EXPECT_FALSE(spinnerTurns(*page));
        }
        // Finishing alone stops nothing when nothing was pictured.
        engine->client.engineDidFinishLoad();
        settle();
        EXPECT_EQ(spinnerTurns(*page), !paintedWhileLoading) << "stopped before the page showed";
        // The engine's picture after the end finally stops the spinner.
        engine->client.engineSnapshotChanged();
        settle();
        EXPECT_FALSE(spinnerTurns(*page));
        page->viewWillDisappear(false);
        settle();
    }
}

TEST_F(ArticlePageTest, TheArticlesSoundAndVideoStopTheApplicationsPlayer) {
    auto page = open<WebViewController>(article());
    auto& web = *page->pageWebView();
    // The returned row is the button the list showed for its sound.
    auto row = playSomething();
    // The page's "play" stops the app's player and puts the play image back on the row.
    pagePosts(web, "play");
    EXPECT_FALSE(AppDelegate::shared()->audioPlayer()->audioIsPlaying());
    EXPECT_EQ(row->image(ui::Control::Normal), ui::Image::named("sound_play@2x.gif"));

    // Plays again, since the "play" above stopped the player.
    playSomething();
    pagePosts(web, "playTV");
    EXPECT_FALSE(AppDelegate::shared()->audioPlayer()->audioIsPlaying());
    // The video's play script is not run by 0.9 s but is run by 1.1 s.
    advance(0.9);
    EXPECT_EQ(count(web.evaluatedScripts(), "ios_vPlay();"), 0u);
    advance(0.2);
    EXPECT_EQ(count(web.evaluatedScripts(), "ios_vPlay();"), 1u);

    // A page that went before the second is up starts nothing.
    pagePosts(web, "playTV");
    // Popped before the delayed start, so no second play script runs.
    page->navigationController()->popViewController(false);
    advance(1.1);
    EXPECT_EQ(count(web.evaluatedScripts(), "ios_vPlay();"), 1u);

    // The script-capable page hears the same through its handler.
    auto modern = open<WebKitViewController>(article(100008, NewsKind::Video, true));
    playSomething();
    auto& script = *modern->webView();
    // The message is expected to be handled, and it stops the player just as the bridge's did.
    EXPECT_TRUE(script.postMessageFromPage("audio", core::Value(std::string("play"))));
    settle();
    EXPECT_FALSE(AppDelegate::shared()->audioPlayer()->audioIsPlaying());
    // The same delayed start of about one second as on the classic page.
    advance(1.1);
    EXPECT_EQ(count(script.evaluatedScripts(), "ios_vPlay();"), 1u);
}

TEST_F(ArticlePageTest, OnlyAPageWithARadioButtonTakesOverTheLiveRadiosControl) {
    auto app = AppDelegate::shared();
    auto control = ui::create<ui::Button>();
    // A control with tag -1 stands for the live radio's button.
    control->setTag(-1);
    app->setAudioButton(control);
    // The script-capable page has no radio button, so the app keeps its control.
    open<WebKitViewController>(article());
    EXPECT_EQ(app->audioButton(), control) << "no radio button: the control stays";

    // The classic Uyghur article page has a radio button, so the app's button becomes the page's
    // tag -1 button, in the page's own window.
    auto page = open<WebViewController>(article());
    auto taken = app->audioButton();
    ASSERT_TRUE(taken);
    EXPECT_NE(taken, control);
    EXPECT_EQ(taken->tag(), -1);
    EXPECT_EQ(taken->window(), page->view()->window());
}

}  // namespace
}  // namespace readingtest
