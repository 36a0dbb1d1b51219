// A media account's page, pushed from the channel directory: its requests, the card header and
// the rows under it, the article it opens, and its life while one of its rows plays.

#include <gtest/gtest.h>

#include "app/newsserver/ListPages.hpp"
#include "frame/records/MediaCard.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "reading/ArticleRow.hpp"
#include "reading/ChanelListViewController.hpp"
#include "reading/NewsCell.hpp"
#include "reading/ReadMarks.hpp"
#include "reading/WebViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/reading/ToastTexts.hpp"
#include "views/ProgressHUD.hpp"

namespace readingtest {
namespace chanel_list_view_controller_test {

class ChanelListViewControllerTest : public ListFixture {
protected:
    // The directory of channel 12 with the page of its first channel row pushed over it.
    std::shared_ptr<ChanelListViewController> openFirstChannel() {
        directory_ = directory(channel(12));
        auto& engine = *directory_->engine();
        engine.didSelectRowAtIndexPath(*engine.table(), {0, engine.rowOfItem(0)});
        advance(1);
        auto page = std::dynamic_pointer_cast<ChanelListViewController>(
            directory_->navigationController()->topViewController());
        return page;
    }

    // A page of its own for a channel of userId, shown as a window's root.
    std::shared_ptr<ChanelListViewController> page(std::int64_t userId) {
        return showAccountPage(userId, ListPages::kFirstChannelId + 4);
    }

    static std::shared_ptr<ArticleRow> rowOf(ListEngine& engine, std::int64_t index) {
        return std::dynamic_pointer_cast<ArticleRow>(
            engine.table()->cellForRowAtIndexPath({0, engine.rowOfItem(index)}));
    }

    std::shared_ptr<ChanelViewController> directory_;
};

// A page whose list has no address (no account to list) stops its spinner and says so, on its
// first load and on each later one (a pull-down).
TEST_F(ChanelListViewControllerTest, AListWithoutAnAddressStopsItsSpinnerAndSaysSo) {
    auto spinnerShown = [](ui::View& view) {
        for (const auto& subview : view.subviews()) {
            auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview);
            if (hud && !hud->isHidden() && hud->alpha() > 0) return true;
        }
        return false;
    };
    auto screen = ui::create<ChanelListViewController>();
    show(screen);
    advance(1);
    EXPECT_FALSE(spinnerShown(*screen->view()));
    EXPECT_EQ(toastTexts(*ViewsHost::applicationWindow()),
              std::vector<std::string>{Util::get("content_canTload")});
    advance(5);
    auto& engine = *screen->engine();
    engine.refreshControl(*engine.refreshControl(), RefreshDirectionTop);
    EXPECT_TRUE(spinnerShown(*screen->view()));
    advance(1);
    EXPECT_FALSE(spinnerShown(*screen->view()));
    EXPECT_EQ(toastTexts(*ViewsHost::applicationWindow()),
              std::vector<std::string>{Util::get("content_canTload")});
}

TEST_F(ChanelListViewControllerTest, TheDirectorysChannelRowOpensThePageOfThatAccount) {
    auto screen = openFirstChannel();
    ASSERT_TRUE(screen);
    const auto tapped = screen->chanel();
    ASSERT_TRUE(tapped);
    EXPECT_EQ(tapped, directory_->engine()->items().front());
    // The first page asks by the account's user id alone, as a POST carrying the stored cookies.
    EXPECT_EQ(lastQuery("/api/channel"),
              "POST userid=" + std::to_string(tapped->userId()) + "&lang=ug");
    auto& engine = *screen->engine();
    EXPECT_EQ(engine.items().size(), ListEngine::kPageSize);

    // The directory reloads its list meanwhile: the page keeps its own record.
    directory_->engine()->getList(0);
    settle();
    EXPECT_EQ(screen->chanel(), tapped);

    // Further pages ask by the row's id and end with the list kind 1.
    scrollTo(engine, 0);
    engine.scrollViewDidScroll(*engine.table());
    settle();
    EXPECT_EQ(lastQuery("/api/channels/more"),
              "GET catid=" + std::to_string(tapped->propId()) +
                  "&lastid=" + std::to_string(engine.items()[ListEngine::kPageSize - 1]->propId()) +
                  "&type=" + std::to_string(engine.selectedType()) + "&page=1&kind=1&lang=ug");
    EXPECT_EQ(engine.items().size(), 12u);
    // An empty further page ends the list.
    scrollTo(engine, 0);
    engine.scrollViewDidScroll(*engine.table());
    settle();
    EXPECT_EQ(engine.items().size(), 12u);
    EXPECT_EQ(engine.footerLable()->text(), Util::get("LABLE_TEXT_ALLLOADED"));
}

TEST_F(ChanelListViewControllerTest, TheHeaderStaysAboveWhateverTheFirstPageHolds) {
    const double header = kWidth / ChanelListViewController::kHeaderAspect;
    struct Case {
        const char* name;
        std::int64_t userId;
        NewsServer::Fault fault;
        std::int64_t rows;
        double headerHeight;
        bool footer;
    };
    const std::vector<Case> cases = {
        {"card and articles", 1200, NewsServer::Fault::None, 3 + 10, header, true},
        // An account without articles: the header alone, and no footer.
        {"card alone", 1202, NewsServer::Fault::None, 1, header, false},
        {"no card", 1200, NewsServer::Fault::EmptyArray, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.setFault("/api/channel", c.fault);
        auto screen = page(c.userId);
        auto& engine = *screen->engine();
        auto& table = *engine.table();
        EXPECT_EQ(engine.numberOfRowsInSection(table, 0), c.rows);
        EXPECT_DOUBLE_EQ(engine.heightForRowAtIndexPath(table, {0, 0}).value_or(-1),
                         c.headerHeight);
        auto cell = engine.cellForRowAtIndexPath(table, {0, 0});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "123");
        ASSERT_TRUE(screen->viewForTop());
        EXPECT_EQ(screen->viewForTop()->superview(), cell->contentView());
        EXPECT_EQ(table.tableFooterView() != nullptr, c.footer);
        // Under the page's own title bar.
        EXPECT_EQ(table.frame().y(), BaseViewController::kNavBarHeight +
                                         ui::Application::shared().applicationFrame().y());
        server_.clearFaults();
    }
}

TEST_F(ChanelListViewControllerTest, TheCardReadsFromTheSideOfTheLanguage) {
    struct Case {
        const char* language;
        double avatarX;
        ui::TextAlignment texts;
        double newsCounterX;
        std::string name;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"ug", kWidth - 110, ui::TextAlignment::Right, 0, "تەڭرىتاغ تورى", "دەلىللەندى"},
        {"zh-Hans", 10, ui::TextAlignment::Left, 2 * kWidth / 3, "天山网", "已认证"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Util::initUserLanguage(c.language);
        auto screen = page(1200);
        const auto& top = screen->viewForTop();
        ASSERT_TRUE(top);
        // Backdrop, avatar, name, status, summary, counters.
        ASSERT_EQ(top->subviews().size(), 6u);
        EXPECT_EQ(top->subviews()[1]->frame().x(), c.avatarX);
        auto name = std::dynamic_pointer_cast<ui::Label>(top->subviews()[2]);
        auto status = std::dynamic_pointer_cast<ui::Label>(top->subviews()[3]);
        ASSERT_TRUE(name && status);
        EXPECT_EQ(name->text(), c.name);
        EXPECT_EQ(name->numberOfLines(), 2);
        EXPECT_LE(name->frame().height(), 50);
        EXPECT_EQ(name->textAlignment(), c.texts);
        EXPECT_EQ(status->frame().y(), name->frame().maxY());
        EXPECT_EQ(status->text(), c.status);
        const auto& counters = top->subviews()[5]->subviews();
        ASSERT_EQ(counters.size(), 3u);
        auto news = std::dynamic_pointer_cast<ui::Label>(counters[0]);
        ASSERT_TRUE(news);
        EXPECT_EQ(news->text(), Util::get("TITLE_NEWS") + "\n356");
        EXPECT_DOUBLE_EQ(news->frame().x(), c.newsCounterX);
    }
}

TEST_F(ChanelListViewControllerTest, AnArticleOpensUnderTheAccountsNameAndIsMarkedReadNotGrey) {
    ReadMarks::clear();
    auto screen = page(1200);
    auto& engine = *screen->engine();
    const auto item = engine.items().at(1);
    engine.didSelectRowAtIndexPath(*engine.table(), {0, engine.rowOfItem(1)});
    advance(1);
    auto article = std::dynamic_pointer_cast<WebViewController>(
        screen->navigationController()->topViewController());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->news(), item);
    EXPECT_EQ(article->name(), "تەڭرىتاغ تورى");
    ReadMarks marks;
    marks.load();
    EXPECT_TRUE(marks.contains(*item));
    // Read, yet still black here.
    auto row = rowOf(engine, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->lableForTitle()->textColor(), ui::Color::black());
    // Every item shows as a plain article row, whatever its kind.
    for (std::int64_t i = 0; i < 4; ++i) {
        auto cell = engine.cellForRowAtIndexPath(*engine.table(), {0, engine.rowOfItem(i)});
        if (!engine.items()[static_cast<std::size_t>(i)]->isAdver()) {
            EXPECT_TRUE(std::dynamic_pointer_cast<NewsCell>(cell));
        }
    }
}

TEST_F(ChanelListViewControllerTest, APagePoppedWhileItsRowPlaysLeavesNothingBehind) {
    auto screen = openFirstChannel();
    ASSERT_TRUE(screen);
    std::weak_ptr<ChanelListViewController> weakPage = screen;
    auto& engine = *screen->engine();
    std::int64_t playing = -1;
    for (std::size_t i = 0; i < engine.items().size() && playing < 0; ++i) {
        if (!engine.soundArray()[i].empty()) playing = static_cast<std::int64_t>(i);
    }
    ASSERT_GE(playing, 0);
    auto row = rowOf(engine, playing);
    ASSERT_TRUE(row);
    row->buttonForRadio()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    settle();
    auto delegate = AppDelegate::shared();
    EXPECT_EQ(delegate->audioController(), screen);
    // The item ends and the page goes before the delayed step: nothing of it may run.
    core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdle");
    screen->navigationController()->popViewController(false);
    row.reset();
    screen.reset();
    settle();
    EXPECT_TRUE(weakPage.expired());
    // The directory came back on screen and took playback over.
    EXPECT_EQ(delegate->audioController(), directory_);
    EXPECT_FALSE(delegate->audioButton());
    const std::size_t streams = streams_.size();
    advance(ListEngine::kAdvanceDelay);
    core::NotificationCenter::defaultCenter().post("AudioPlayerStateIdle");
    delegate->setStopImages();
    advance(ListEngine::kAdvanceDelay);
    EXPECT_EQ(streams_.size(), streams);
}

}  // namespace chanel_list_view_controller_test
}  // namespace readingtest
