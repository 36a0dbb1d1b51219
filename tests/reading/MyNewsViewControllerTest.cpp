// The own channel page: its requests and kinds, the sign-in gate on every appearance, the
// articles it opens as the user's own, its reload after a removal and its play buttons.

#include <gtest/gtest.h>

#include "frame/records/UserObject.hpp"
#include "reading/ArticleRow.hpp"
#include "reading/MyNewsViewController.hpp"
#include "reading/NewsCell.hpp"
#include "reading/ReadMarks.hpp"
#include "reading/WebViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"
#include "tests/reading/ToastTexts.hpp"
#include "views/ProgressHUD.hpp"

namespace readingtest {
namespace my_news_view_controller_test {

class MyNewsViewControllerTest : public ListFixture {
protected:
    // A userId of 0 signs out by clearing the user object. Any other id installs a new user with
    // that id.
    static void signIn(std::int64_t userId) {
        if (userId == 0) {
            AppDelegate::shared()->setUserObject(nullptr);
            return;
        }
        auto user = std::make_shared<UserObject>();
        user->setUserId(userId);
        AppDelegate::shared()->setUserObject(user);
    }

    // The child is kept in the fixture's children_ before the screen is shown with it.
    std::shared_ptr<MyNewsViewController> ownChannel(const std::shared_ptr<ChildrenModel>& child) {
        children_.push_back(child);
        auto screen = ui::create<MyNewsViewController>();
        screen->setChildModel(child);
        show(screen);
        return screen;
    }

    // Returns null when the top of the navigation stack is not an article page. The tests use null
    // to mean that nothing opened.
    std::shared_ptr<WebViewController> topArticlePage(const ui::ViewController& screen) {
        return std::dynamic_pointer_cast<WebViewController>(
            screen.navigationController()->topViewController());
    }
};

TEST_F(MyNewsViewControllerTest, ListsAskWithTheOwnKindAndGiveTheChildsKindToEveryArticle) {
    signIn(1207);
    struct Case {
        const char* name;
        bool person, company, video;
        std::uint64_t kind;
    };
    // The expected article kinds are 0 for plain, 1 for video, 3 for person and 4 for
    // organisation. Person outranks video, and organisation outranks both.
    const std::vector<Case> cases = {
        {"plain", false, false, false, 0},
        {"video", false, false, true, 1},
        {"person", true, false, true, 3},
        // An organisation wins over every other flag.
        {"organisation", true, true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto child = channel(905, c.person, c.company);
        child->setIsVideo(c.video);
        auto screen = ownChannel(child);
        auto& engine = *screen->engine();
        // The first request always carries kind=3, whatever the child's flags. Only the kind
        // stamped on each article changes between cases.
        EXPECT_EQ(lastQuery("/api/channels"), "POST catid=905&type=0&kind=3&lang=ug");
        ASSERT_FALSE(engine.items().empty());
        scrollTo(engine, 0);
        engine.scrollViewDidScroll(*engine.table());
        settle();
        // The next page asks after the last item of the first page, at index kPageSize - 1. It
        // uses page=1 and the engine's selected type.
        EXPECT_EQ(lastQuery("/api/channels/more"),
                  "GET catid=905&lastid=" +
                      std::to_string(engine.items()[ListEngine::kPageSize - 1]->propId()) +
                      "&type=" + std::to_string(engine.selectedType()) + "&page=1&kind=3&lang=ug");
        // Having more than a page of items ensures the kind check below covers articles from both
        // requests.
        ASSERT_GT(engine.items().size(), ListEngine::kPageSize);
        for (const auto& item : engine.items()) EXPECT_EQ(item->newsType(), c.kind);
        // Whatever the kind, the rows are plain article rows.
        EXPECT_TRUE(std::dynamic_pointer_cast<NewsCell>(
            engine.cellForRowAtIndexPath(*engine.table(), {0, engine.rowOfItem(0)})));
    }
}

TEST_F(MyNewsViewControllerTest, NobodySignedInHidesTheListAndAnotherUserReloadsIt) {
    struct Step {
        std::int64_t user;  // 0: nobody
        bool reloads;
        bool hidden;
    };
    // Signed out, a list asked for would carry no account: only a signed-in change asks.
    const std::vector<Step> steps = {
        {0, false, true},    {1207, true, false}, {1207, false, false},
        {1300, true, false}, {0, false, true},    {0, false, true},
    };
    auto screen = ownChannel(channel(905));
    auto& engine = *screen->engine();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.user);
        signIn(s.user);
        // Clearing earlier toasts ensures the toast check sees only the toast of this appearance.
        ToastView::hideAlltoast(screen->view());
        const std::size_t before = server_.requestCount("/api/channels");
        screen->viewWillAppear(false);
        settle();
        // The list is reloaded only when the signed-in user differs from the last one. Signing
        // out, or showing the page again to the same user, sends no request.
        EXPECT_EQ(server_.requestCount("/api/channels") - before, s.reloads ? 1u : 0u);
        EXPECT_EQ(engine.table()->isHidden(), s.hidden);
        EXPECT_EQ(toastTexts(*screen->view()),
                  s.hidden ? std::vector<std::string>{Util::get("WARNING_NOT_LOGIN")}
                           : std::vector<std::string>{});
        // Only a signed-in appearance takes playback over.
        EXPECT_EQ(AppDelegate::shared()->audioController() == screen, !s.hidden);
        // Clearing the audio controller makes the next step's check show whether that appearance
        // set it again.
        AppDelegate::shared()->setAudioController(nullptr);
    }
}

TEST_F(MyNewsViewControllerTest, ArticlesOpenAsTheUsersOwnWithoutMarkingThemRead) {
    signIn(1207);
    // Clearing the marks first means a count of zero at the end shows that opening the article
    // marked nothing read.
    ReadMarks::clear();
    struct Case {
        const char* name;
        std::int64_t channel;
        std::int64_t row;  // 0: the headline
        bool reloadsList;
        bool hideShare;
    };
    const std::vector<Case> cases = {
        {"headline", 905, 0, false, false},
        {"article", 905, 4, true, false},
        {"article of the unshared channel", 88, 4, true, true},
    };
    std::size_t removals = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = ownChannel(channel(c.channel));
        auto& engine = *screen->engine();
        // The data and type rows open nothing.
        for (std::int64_t row : {1, 2}) {
            // Rows 1 and 2 are the data and type rows. Selecting them opens no article page.
            engine.didSelectRowAtIndexPath(*engine.table(), {0, row});
            settle();
            EXPECT_FALSE(topArticlePage(*screen));
        }
        engine.didSelectRowAtIndexPath(*engine.table(), {0, c.row});
        advance(1);
        auto page = topArticlePage(*screen);
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->isMine());
        EXPECT_EQ(page->hideShare(), c.hideShare);
        // Removing the article reloads the list only when a row opened it.
        const std::size_t before = server_.requestCount("/api/channels");
        // Only the article opened from a row reloads the list after removal. The headline opened
        // from row 0 does not, as reloadsList shows.
        page->removeAction();
        settle();
        EXPECT_EQ(server_.requestCount("/api/news/remove"), removals + 1);
        ++removals;
        EXPECT_EQ(server_.requestCount("/api/channels") - before, c.reloadsList ? 1u : 0u);
        EXPECT_EQ(page->name(), "channel");
        ReadMarks marks;
        // The marks are read back from storage to confirm none were saved.
        marks.load();
        EXPECT_EQ(marks.count(), 0u);
    }
}

TEST_F(MyNewsViewControllerTest, AReloadAfterARemovalShowsNoSpinnerAndThePlayButtonsWork) {
    signIn(1207);
    auto screen = ownChannel(channel(905));
    auto& engine = *screen->engine();
    const std::size_t before = server_.requestCount("/api/channels");
    // Right after refreshList, before the request settles, no visible ProgressHUD with nonzero
    // alpha may be among the screen's subviews.
    screen->refreshList();
    bool spinning = false;
    for (const auto& view : screen->view()->subviews()) {
        if (std::dynamic_pointer_cast<ProgressHUD>(view) && !view->isHidden() && view->alpha() > 0)
            spinning = true;
    }
    EXPECT_FALSE(spinning);
    settle();
    EXPECT_EQ(server_.requestCount("/api/channels") - before, 1u);

    std::int64_t speaking = -1;
    // Looks for the first item whose sound entry is not empty. That item's row has a working play
    // button.
    for (std::size_t i = 0; i < engine.soundArray().size() && speaking < 0; ++i) {
        if (!engine.soundArray()[i].empty()) speaking = static_cast<std::int64_t>(i);
    }
    ASSERT_GE(speaking, 0);
    auto row = std::dynamic_pointer_cast<ArticleRow>(
        engine.cellForRowAtIndexPath(*engine.table(), {0, engine.rowOfItem(speaking)}));
    ASSERT_TRUE(row);
    row->buttonForRadio()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    settle();
    auto delegate = AppDelegate::shared();
    // Pressing play records that item's index as the play index and makes this screen the audio
    // controller. Exactly one stream is started.
    EXPECT_EQ(delegate->playIndex(), speaking);
    EXPECT_EQ(delegate->audioController(), screen);
    EXPECT_EQ(streams_.size(), 1u);
}

}  // namespace my_news_view_controller_test
}  // namespace readingtest
