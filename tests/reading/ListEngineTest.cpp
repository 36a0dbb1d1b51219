// The list mechanics as the two list screens use them, against the sample news server.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/newsserver/ListPages.hpp"
#include "frame/records/UserObject.hpp"
#include "platform/core/Archive.hpp"
#include "platform/net/HttpCookie.hpp"
#include "platform/ui/Button.hpp"
#include "reading/ChanelCell.hpp"
#include "reading/ChanelListViewController.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/MyNewsViewController.hpp"
#include "reading/NewsCell.hpp"
#include "reading/PersonCell.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/reading/ToastTexts.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "views/ProgressHUD.hpp"

namespace readingtest {
namespace list_engine_test {

using ui::IndexPath;

class ListEngineTest : public ListFixture {
protected:
    static std::string footer(ListEngine& engine) {
        return engine.footerLable() ? engine.footerLable()->text() : "";
    }
    std::int64_t rows(ListEngine& engine) {
        return engine.numberOfRowsInSection(*engine.table(), 0);
    }
    void storeSignInCookies() {
        auto session = std::make_shared<net::HttpCookie>("session", "s1", "127.0.0.1");
        core::Settings::standard().set(
            "cookies", core::Archive::encode(core::Value(core::ValueArray{session})));
    }
};

// Each screen's addresses, methods and cookies for the first and the first further page.
TEST_F(ListEngineTest, FirstAndFurtherPagesAskWhatEachScreenSends) {
    struct Case {
        const char* screen;
        const char* language;
        bool signedIn;
        const char* firstPath;
        std::string firstRequest;
        const char* firstBody;
        const char* morePath;
        std::string moreRequest;
    };
    const std::vector<Case> cases = {
        // The chosen type is the last button in Uyghur, the first in Chinese; the first page
        // itself asks for type 0.
        {"news", "ug", false, "/api/list", "GET catid=3&type=0&lang=ug", "", "/api/list/more",
         "GET catid=3&lastid=100009&type=31&page=1&lang=ug"},
        {"news", "zh-Hans", true, "/api/list", "GET catid=3&type=0&lang=zh", "", "/api/list/more",
         "GET catid=3&lastid=100009&type=31&page=1&lang=zh"},
        {"directory", "ug", false, "/api/channels", "POST catid=12&type=0&kind=1&lang=ug", "",
         "/api/channels/more", "GET catid=12&lastid=200009&type=41&page=1&kind=1&lang=ug"},
        {"directory", "zh-Hans", true, "/api/channels", "POST catid=12&type=0&kind=1&lang=zh",
         "Cookie=session%3Ds1", "/api/channels/more",
         "GET catid=12&lastid=200009&type=41&page=1&kind=1&lang=zh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.language);
        Util::initUserLanguage(c.language);
        if (c.signedIn) {
            storeSignInCookies();
        } else {
            core::Settings::standard().remove("cookies");
        }
        std::shared_ptr<ListEngine> engine;
        if (std::string(c.screen) == "news") {
            engine = newsList(channel(3))->engine();
        } else {
            engine = directory(channel(12))->engine();
        }
        EXPECT_EQ(lastQuery(c.firstPath), c.firstRequest);
        EXPECT_EQ(server_.lastRequest(c.firstPath)->body, c.firstBody);
        // The system's session cookies never go along.
        EXPECT_EQ(server_.lastRequest(c.firstPath)->cookieHeader.find("sms="), std::string::npos);
        scrollTo(*engine, 0);
        settle();
        EXPECT_EQ(lastQuery(c.morePath), c.moreRequest);
        EXPECT_EQ(engine->items().size(), 20u);
        EXPECT_EQ(engine->page(), 2);
    }
}

TEST_F(ListEngineTest, TheTriggerBandAsksForOneFurtherPageAtATime) {
    auto engine = newsList(channel(3))->engine();
    struct Case {
        double d;
        bool asks;
    };
    const std::vector<Case> cases = {{50, false}, {49.9, true}, {-20.1, false}, {-20, true}};
    std::size_t asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        scrollTo(*engine, c.d);
        EXPECT_EQ(engine->requestSended(), c.asks);
        // While a page is on its way, scrolling in the band asks for no other.
        if (c.asks) scrollTo(*engine, 10);
        settle();
        asked += c.asks ? 1 : 0;
        EXPECT_EQ(server_.requestCount("/api/list/more"), asked);
        EXPECT_FALSE(engine->requestSended());
    }
}

// Catalogues of the sample server: 901 holds 10 items, 902 9, 903 none, 904 13.
TEST_F(ListEngineTest, TheFooterFollowsThePageLengths) {
    struct Case {
        std::int64_t catalogue;
        std::int64_t firstRows;
        const char* firstFooter;
        // After scrolling to the end once, then twice.
        std::vector<std::int64_t> rowsAfter;
        std::vector<const char*> footerAfter;
        std::size_t furtherAsked;
    };
    const std::string loading = "LABLE_TEXT_LOADING", all = "LABLE_TEXT_ALLLOADED";
    const std::vector<Case> cases = {
        {901,
         13,
         "LABLE_TEXT_LOADING",
         {13, 13},
         {"LABLE_TEXT_ALLLOADED", "LABLE_TEXT_ALLLOADED"},
         1},
        {902,
         12,
         "LABLE_TEXT_ALLLOADED",
         {12, 12},
         {"LABLE_TEXT_ALLLOADED", "LABLE_TEXT_ALLLOADED"},
         0},
        {903,
         0,
         "LABLE_TEXT_ALLLOADED",
         {0, 0},
         {"LABLE_TEXT_ALLLOADED", "LABLE_TEXT_ALLLOADED"},
         0},
        // A short further page keeps paging on; only an empty one ends it.
        {904,
         13,
         "LABLE_TEXT_LOADING",
         {16, 16},
         {"LABLE_TEXT_LOADING", "LABLE_TEXT_ALLLOADED"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogue);
        auto before = server_.requestCount("/api/list/more");
        auto engine = newsList(channel(c.catalogue))->engine();
        EXPECT_EQ(rows(*engine), c.firstRows);
        EXPECT_EQ(footer(*engine), Util::get(c.firstFooter));
        EXPECT_EQ(engine->table()->numberOfRowsInSection(0), c.firstRows);
        for (std::size_t step = 0; step < 2; ++step) {
            scrollTo(*engine, 0);
            settle();
            EXPECT_EQ(rows(*engine), c.rowsAfter[step]);
            EXPECT_EQ(engine->table()->numberOfRowsInSection(0), c.rowsAfter[step]);
            EXPECT_EQ(footer(*engine), Util::get(c.footerAfter[step]));
        }
        EXPECT_EQ(server_.requestCount("/api/list/more") - before, c.furtherAsked);
        EXPECT_EQ(engine->page(), c.catalogue == 904 ? 2 : 1);
        // The playlist follows the list, one entry per item.
        EXPECT_EQ(AppDelegate::shared()->itemArray().size(), engine->items().size());
    }
}

TEST_F(ListEngineTest, LeadingRowsTakeTheirHeightOnlyWhenTheAnswerCarriesThem) {
    struct Case {
        std::int64_t catalogue;
        std::vector<double> heights;  // rows 0 to 3
    };
    const std::vector<Case> cases = {
        {905, {kWidth / 1.8, 70, 30, 70}},
        {901, {0, 0, 0, 70}},
        {904, {kWidth / 1.8, 0, 30, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogue);
        auto engine = newsList(channel(c.catalogue))->engine();
        for (std::size_t row = 0; row < c.heights.size(); ++row) {
            EXPECT_DOUBLE_EQ(engine->table()
                                 ->rectForRowAtIndexPath({0, static_cast<std::int64_t>(row)})
                                 .height(),
                             c.heights[row])
                << "row " << row;
        }
        // Row 3 is the first item whatever the leading rows show.
        auto cell = std::dynamic_pointer_cast<ArticleRow>(engine->table()->cellForRowAtIndexPath(
            {0, engine->table()->numberOfRowsInSection(0) > 3 ? 3 : 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->buttonForRadio()->tag(), 0);
    }
}

TEST_F(ListEngineTest, AnAdvertAtTheEndLetsTheArticleBeforeItCarryThePaging) {
    auto engine = newsList(channel(3))->engine();
    // Type 32 puts an advert at the end of the first page.
    auto middle = engine->buttonArray().at(1);
    engine->typePressed(*middle);
    settle();
    ASSERT_TRUE(engine->items().back()->isAdver());
    scrollTo(*engine, 0);
    settle();
    // The sample server numbers type 32's items from 132000.
    EXPECT_EQ(lastQuery("/api/list/more"), "GET catid=3&lastid=132008&type=32&page=1&lang=ug");
    // The chosen button moved with the press.
    EXPECT_EQ(middle->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(engine->buttonArray().back()->backgroundColor(), ui::Color::white(0.8));
}

// A tap on a type button, as the user makes it, asks for that type and moves the choice.
TEST_F(ListEngineTest, ATapOnATypeButtonAsksForItsTypeAndChoosesIt) {
    auto engine = newsList(channel(3))->engine();
    ASSERT_EQ(engine->buttonArray().size(), 3u);
    // Uyghur chooses the last button first.
    EXPECT_EQ(engine->selectedType(), 31);
    auto first = engine->buttonArray().front();
    first->sendActionsForControlEvents(ui::Control::TouchUpInside);
    settle();
    EXPECT_EQ(lastQuery("/api/list"), "GET catid=3&type=33&lang=ug");
    EXPECT_EQ(engine->selectedType(), 33);
    EXPECT_EQ(first->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(engine->buttonArray().back()->backgroundColor(), ui::Color::white(0.8));
}

TEST_F(ListEngineTest, OnlyTheAnswerToTheNewestTypePressIsShown) {
    auto engine = newsList(channel(3))->engine();
    auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& item : engine->items()) out.push_back(item->title().value_or(""));
        return out;
    };
    // What each type shows when asked for alone.
    engine->typePressed(*engine->buttonArray().at(0));
    settle();
    const auto first = titles();
    engine->typePressed(*engine->buttonArray().at(1));
    settle();
    const auto second = titles();
    ASSERT_FALSE(second.empty());
    ASSERT_NE(first, second);

    // The first press asks a slow copy of the server, so its answer arrives after the second's.
    InProcessNewsServer slow;
    ASSERT_TRUE(slow.start());
    slow.setFault("/api/list", NewsServer::Fault::Delay, std::chrono::milliseconds(300));
    engine->typePressed(*engine->buttonArray().at(0));
    server_.pointSettingsHere();
    engine->typePressed(*engine->buttonArray().at(1));
    settle();
    EXPECT_EQ(slow.lastRequest("/api/list")->query, "catid=3&type=33&lang=ug");
    EXPECT_EQ(lastQuery("/api/list"), "GET catid=3&type=32&lang=ug");
    EXPECT_EQ(titles(), second);
    EXPECT_EQ(engine->selectedType(), 32);
}

// The rows shown stay those of the type chosen before until the pressed type's rows come: the
// list pages on as itself meanwhile, and if they never come, the choice goes back to it.
TEST_F(ListEngineTest, ATypePressThatFailsGivesTheChoiceBackToTheRowsShown) {
    using Fault = NewsServer::Fault;
    for (Fault fault : {Fault::DropConnection, Fault::ServerError}) {
        SCOPED_TRACE(static_cast<int>(fault));
        auto engine = newsList(channel(3))->engine();
        auto shown = engine->buttonArray().back();
        auto pressed = engine->buttonArray().front();
        ASSERT_EQ(engine->selectedType(), 31);
        ToastView::hideAlltoast(ViewsHost::applicationWindow());
        server_.setFault("/api/list", fault);
        engine->typePressed(*pressed);
        settle();
        EXPECT_EQ(engine->selectedType(), 31);
        EXPECT_EQ(shown->backgroundColor(), ui::Color::whiteColor());
        EXPECT_EQ(pressed->backgroundColor(), ui::Color::white(0.8));
        EXPECT_EQ(toastTexts(*ViewsHost::applicationWindow()),
                  std::vector<std::string>{Util::get("content_canTload")});
        server_.clearFaults();

        scrollTo(*engine, 0);
        settle();
        EXPECT_EQ(lastQuery("/api/list/more"), "GET catid=3&lastid=100009&type=31&page=1&lang=ug");
        EXPECT_EQ(engine->items().size(), 20u);
        EXPECT_EQ(footer(*engine), Util::get("LABLE_TEXT_LOADING"));
    }

    // While the pressed type's rows are on their way, the rows shown page on as themselves.
    auto engine = newsList(channel(3))->engine();
    server_.setFault("/api/list", Fault::Delay, std::chrono::milliseconds(300));
    engine->typePressed(*engine->buttonArray().front());
    EXPECT_EQ(engine->selectedType(), 33);
    scrollTo(*engine, 0);
    EXPECT_TRUE(engine->requestSended());
    settle();
    EXPECT_EQ(lastQuery("/api/list/more"), "GET catid=3&lastid=100009&type=31&page=1&lang=ug");
    EXPECT_EQ(lastQuery("/api/list"), "GET catid=3&type=33&lang=ug");
    EXPECT_EQ(engine->items().size(), 10u) << "the pressed type's first page replaced them";
    EXPECT_EQ(engine->selectedType(), 33);
}

// Two type presses, and the older one fails, before or after the newer one's rows come: the
// failure concerns a list nobody asks for any more. Nothing is toasted, and the choice and the
// paging stay with the newer type.
TEST_F(ListEngineTest, TheOlderOfTwoTypePressesFailingChangesNothing) {
    using namespace std::chrono_literals;
    // The older press asks a server of its own, which answers 500 after a while or drops the
    // connection at once.
    std::chrono::milliseconds failsAfter{};
    testsupport::LoopbackServer failing;
    failing.http().Get("/api/list", [&failsAfter](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(failsAfter);
        res.status = 500;
    });
    ASSERT_TRUE(failing.start());
    InProcessNewsServer dropping;
    ASSERT_TRUE(dropping.start());
    server_.pointSettingsHere();
    dropping.setFault("/api/list", NewsServer::Fault::DropConnection);
    struct Case {
        const char* name;
        bool dropped;
        std::chrono::milliseconds failsAfter;
        std::chrono::milliseconds rowsAfter;
    } cases[] = {
        {"fails before the rows come", false, 0ms, 300ms},
        {"dropped before the rows come", true, 0ms, 300ms},
        {"fails after the rows came", false, 300ms, 0ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failsAfter = c.failsAfter;
        const std::string failingAddress = c.dropped ? dropping.baseUrl() : failing.url("");
        auto engine = newsList(channel(3))->engine();
        auto older = engine->buttonArray().at(0);
        auto newer = engine->buttonArray().at(1);
        ASSERT_EQ(engine->selectedType(), 31);
        ToastView::hideAlltoast(ViewsHost::applicationWindow());
        if (c.rowsAfter > 0ms) server_.setFault("/api/list", NewsServer::Fault::Delay, c.rowsAfter);
        core::Settings::standard().set("NewsServerAddress", failingAddress);
        engine->typePressed(*older);
        server_.pointSettingsHere();
        engine->typePressed(*newer);
        settle();
        server_.clearFaults();

        EXPECT_EQ(lastQuery("/api/list"), "GET catid=3&type=32&lang=ug");
        EXPECT_EQ(toasts(), 0u);
        EXPECT_EQ(engine->selectedType(), 32);
        EXPECT_EQ(newer->backgroundColor(), ui::Color::whiteColor());
        EXPECT_EQ(older->backgroundColor(), ui::Color::white(0.8));
        EXPECT_EQ(engine->buttonArray().back()->backgroundColor(), ui::Color::white(0.8));
        // Type 32's rows are shown (the sample server numbers them from 132000; the last is an
        // advert) and page on as themselves.
        ASSERT_EQ(engine->items().size(), ListEngine::kPageSize);
        EXPECT_EQ(engine->items().front()->propId(), 132000);
        scrollTo(*engine, 0);
        settle();
        EXPECT_EQ(lastQuery("/api/list/more"), "GET catid=3&lastid=132008&type=32&page=1&lang=ug");
        EXPECT_EQ(engine->items().size(), 2 * ListEngine::kPageSize);
    }
}

TEST_F(ListEngineTest, AFurtherPageOfAnEarlierListIsNotAppendedToANewerOne) {
    auto engine = newsList(channel(3))->engine();
    server_.setFault("/api/list/more", NewsServer::Fault::Delay, std::chrono::milliseconds(300));
    scrollTo(*engine, 0);
    // A pull-down refresh answers first.
    engine->getList(0);
    settle();
    EXPECT_EQ(engine->items().size(), 10u);
    EXPECT_FALSE(engine->requestSended());
    server_.clearFaults();
    scrollTo(*engine, 0);
    settle();
    EXPECT_EQ(engine->items().size(), 20u);
}

TEST_F(ListEngineTest, EveryFaultToastsAndTheListRecovers) {
    using Fault = NewsServer::Fault;
    struct Case {
        Fault fault;
        bool keepsRows;  // a 200 body that is not JSON reads as an empty answer
    };
    const std::vector<Case> cases = {{Fault::ServerError, true},
                                     {Fault::CutShort, true},
                                     {Fault::DropConnection, true},
                                     {Fault::NotJson, false}};
    core::Settings::standard().set(Util::get("download_automatic_content"), false);
    auto engine = newsList(channel(3))->engine();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        ToastView::hideAlltoast(ViewsHost::applicationWindow());
        server_.setFault("/api/list", c.fault);
        const std::size_t shown = engine->items().size();
        engine->refreshControl()->startRefreshingDirection(RefreshDirectionTop);
        advance(RefreshControl::kAnimationSeconds);
        EXPECT_EQ(engine->refreshControl()->refreshingDirection(), RefreshingDirectionNone);
        EXPECT_EQ(engine->items().size(), c.keepsRows ? shown : 0u);
        EXPECT_EQ(toasts(), c.keepsRows ? 1u : 0u);
        server_.clearFaults();
        advance(RefreshControl::kAnimationSeconds);
        engine->getList(0);
        settle();
        EXPECT_EQ(engine->items().size(), 10u);

        // A further page that fails can be asked for again, by a new drag.
        server_.setFault("/api/list/more", c.fault);
        scrollTo(*engine, 0);
        settle();
        EXPECT_FALSE(engine->requestSended());
        server_.clearFaults();
        engine->table()->beginDragging();
        engine->table()->dragTo({0, -1});
        engine->table()->endDragging({0, 0});
        settle();
        EXPECT_EQ(engine->items().size(), c.keepsRows ? 20u : 10u);
        // Each failure replaces the toasts shown before.
        EXPECT_EQ(toasts(), c.keepsRows ? 1u : 0u);
    }
}

// A further page that fails is asked for once per gesture: the drag that met the failure moves
// on through the band without asking again, a new drag asks again, and so does the wheel once it
// has scrolled out of the band and back (its turns within the band do not).
TEST_F(ListEngineTest, AFurtherPageThatFailsIsAskedForOncePerGesture) {
    auto engine = newsList(channel(3))->engine();
    auto& table = *engine->table();
    server_.setFault("/api/list/more", NewsServer::Fault::ServerError);
    const auto asked = [&] { return server_.requestCount("/api/list/more"); };
    // Each movement in the band goes to the server and back before the next one.
    const auto dragThroughTheBand = [&](double from) {
        scrollTo(*engine, from);
        table.beginDragging();
        for (double d = from - 5; d > ListEngine::kTriggerLow; d -= 5) {
            table.dragTo({0, d - from});
            settle();
        }
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::size_t asked;
    };
    const Step steps[] = {
        {"a drag into the band and on through it", [&] { dragThroughTheBand(80); }, 1},
        {"the same drag's release",
         [&] {
             table.endDragging({0, 0});
         },
         1},
        {"a new drag within the band", [&] { dragThroughTheBand(40); }, 2},
        {"the wheel within the band",
         [&] {
             table.endDragging({0, 0});
             for (double d : {30, 10, 0, 20}) {
                 scrollTo(*engine, d);
                 settle();
             }
         },
         2},
        {"the wheel out of the band and back",
         [&] {
             scrollTo(*engine, 200);
             scrollTo(*engine, 10);
         },
         3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        settle();
        EXPECT_EQ(asked(), step.asked);
        EXPECT_FALSE(engine->requestSended());
    }

    // The server answering again, the next gesture continues the list.
    server_.clearFaults();
    scrollTo(*engine, 200);
    scrollTo(*engine, 10);
    settle();
    EXPECT_EQ(engine->items().size(), 2 * ListEngine::kPageSize);
}

// The finger pulls the list down and lets go; the answer comes at once, while the list still
// bounces back through the pull range. Each pull asks for the first page once, on the news list
// and on the channel directory.
TEST_F(ListEngineTest, OnePullAsksForTheFirstPageOnce) {
    struct Case {
        const char* screen;
        const char* path;
    } cases[] = {{"news", "/api/list"}, {"directory", "/api/channels"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        auto engine = std::string(c.screen) == "news" ? newsList(channel(3))->engine()
                                                      : directory(channel(12))->engine();
        auto& table = *engine->table();
        for (std::size_t pull = 1; pull <= 2; ++pull) {
            const std::size_t asked = server_.requestCount(c.path);
            table.beginDragging();
            table.dragTo({0, 300});
            table.endDragging({0, 0});
            advance(1.0 / 60);
            ASSERT_EQ(server_.requestCount(c.path), asked + 1);
            ASSERT_LT(table.contentOffset().y, -RefreshControl::kDefaultInset);
            advance(2);
            EXPECT_EQ(server_.requestCount(c.path), asked + 1) << "pull " << pull;
            EXPECT_EQ(table.contentOffset().y, 0);
        }
    }
}

// The spinner over a list while its first page loads again: the screens that list one channel
// show it for a pull-down; only the channel directory also shows it for a type press.
TEST_F(ListEngineTest, ThePullDownAndTheTypePressShowTheSpinnerWhereTheScreenDoes) {
    auto user = std::make_shared<UserObject>();
    user->setUserId(1207);
    AppDelegate::shared()->setUserObject(user);
    // A screen of one channel, shown.
    auto opened = [this](auto screen, const std::shared_ptr<ChildrenModel>& child) {
        children_.push_back(child);
        screen->setChildModel(child);
        show(screen);
        return std::shared_ptr<ListScreen>(screen);
    };
    struct Case {
        const char* screen;
        std::function<std::shared_ptr<ListScreen>()> open;
        bool onPullDown;
        bool onTypePress;
    };
    const std::vector<Case> cases = {
        {"news", [&] { return newsList(channel(3)); }, false, false},
        {"directory", [&] { return directory(channel(12)); }, true, true},
        {"subscriptions", [&] { return opened(ui::create<MyChanelViewController>(), channel(12)); },
         true, false},
        {"media account",
         [&] {
             auto account = std::make_shared<NewsModel>();
             account->setUserId(1200);
             account->setPropId(ListPages::kFirstChannelId + 4);
             auto screen = ui::create<ChanelListViewController>();
             screen->setChanel(account);
             show(screen);
             return std::shared_ptr<ListScreen>(screen);
         },
         true, false},
        {"own channel", [&] { return opened(ui::create<MyNewsViewController>(), channel(905)); },
         true, false},
    };
    auto spinnerShown = [](ui::View& view) {
        for (const auto& subview : view.subviews()) {
            auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview);
            if (hud && !hud->isHidden() && hud->alpha() > 0) return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        for (bool pullDown : {true, false}) {
            SCOPED_TRACE(std::string(c.screen) + (pullDown ? " pull-down" : " type press"));
            auto screen = c.open();
            auto engine = screen->engine();
            advance(1);
            ASSERT_FALSE(spinnerShown(*screen->view()));
            ASSERT_FALSE(engine->buttonArray().empty());
            if (pullDown) {
                engine->refreshControl(*engine->refreshControl(), RefreshDirectionTop);
            } else {
                engine->typePressed(*engine->buttonArray().front());
            }
            EXPECT_EQ(spinnerShown(*screen->view()), pullDown ? c.onPullDown : c.onTypePress);
            advance(1);
            EXPECT_FALSE(spinnerShown(*screen->view()));
        }
    }
}

// A pull-down with the server down closes and says that the load failed. Under automatic
// download the stored first page stands in for the answer (the list is back to one page);
// without it the list stays as it was.
TEST_F(ListEngineTest, APullDownWithTheServerDownSaysItFailed) {
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        core::Settings::standard().set(Util::get("download_automatic_content"), automatic);
        InProcessNewsServer own;
        ASSERT_TRUE(own.start());
        auto engine = newsList(channel(3))->engine();
        // A pull-down while the server is up: the chosen type's first page, kept under automatic
        // download; then a second page.
        auto pull = [&] {
            engine->refreshControl()->startRefreshingDirection(RefreshDirectionTop);
            advance(RefreshControl::kAnimationSeconds);
        };
        pull();
        scrollTo(*engine, 0);
        settle();
        ASSERT_EQ(engine->items().size(), 20u);
        ToastView::hideAlltoast(ViewsHost::applicationWindow());
        // Down: every connection closes without an answer.
        own.setFault("/api/list", NewsServer::Fault::DropConnection);
        pull();
        EXPECT_EQ(engine->refreshControl()->refreshingDirection(), RefreshingDirectionNone);
        EXPECT_EQ(engine->items().size(), automatic ? 10u : 20u);
        EXPECT_EQ(toasts(), 1u);
        EXPECT_EQ(toastTexts(*ViewsHost::applicationWindow()),
                  std::vector<std::string>{Util::get("content_canTload")});
    }
}

// The engine holds its screen, its delegate, weakly: an engine still held once its screen has
// gone answers as a plain list, draws its items as plain article rows, opens nothing and asks
// the server for nothing.
TEST_F(ListEngineTest, AnEngineThatOutlivesItsScreenAnswersAsAPlainList) {
    std::weak_ptr<NewsTableViewController> gone;
    std::shared_ptr<ListEngine> engine;
    {
        // A person's channel, whose rows are the screen's choice.
        auto screen = newsList(channel(3, true));
        gone = screen;
        engine = screen->engine();
        auto row = engine->cellForRowAtIndexPath(*engine->table(), {0, engine->rowOfItem(0)});
        ASSERT_NE(std::dynamic_pointer_cast<PersonCell>(row), nullptr);
    }
    for (auto& window : windows_) window->resignVisible();
    windows_.clear();
    settle();
    ASSERT_TRUE(gone.expired());
    auto row = engine->cellForRowAtIndexPath(*engine->table(), {0, engine->rowOfItem(0)});
    EXPECT_NE(std::dynamic_pointer_cast<NewsCell>(row), nullptr);
    const std::size_t asked = server_.requestCount("/api/list");
    engine->didSelectRowAtIndexPath(*engine->table(), {0, engine->rowOfItem(0)});
    engine->getList(0, false);
    settle();
    EXPECT_EQ(server_.requestCount("/api/list"), asked);
}

}  // namespace list_engine_test
}  // namespace readingtest
