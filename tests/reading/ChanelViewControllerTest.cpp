// The channel directory: channel rows for a channel type, following and unfollowing, and the
// reload when another user signs in.

#include <gtest/gtest.h>

#include "frame/records/UserObject.hpp"
#include "reading/ChanelCell.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/NewsCell.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace chanel_view_controller_test {

// Fixture for the channel directory tests, built on ListFixture; its helpers below sign users in
// and fetch rows by item index.
class ChanelViewControllerTest : public ListFixture {
protected:
    // A user counts as signed in while a dictionary holding the user id is stored under the
    // USER_INFO key in the standard settings. The tests sign out by removing that entry.
    static void signIn(std::int64_t userId) {
        core::Settings::standard().set(Util::get("USER_INFO"),
                                       core::Dictionary{{"userId", userId}});
    }
    // The item index is turned into a table row through rowOfItem rather than used as the row
    // itself. The cast gives null when the drawn cell is not a ChanelCell, so EXPECT_TRUE on the
    // result checks what kind of row is drawn.
    static std::shared_ptr<ChanelCell> channelRow(ListEngine& engine, std::int64_t index) {
        return std::dynamic_pointer_cast<ChanelCell>(
            engine.table()->cellForRowAtIndexPath({0, engine.rowOfItem(index)}));
    }
};

// The kind of rows follows the answer that has arrived, not the type button pressed last. Until
// the article type's list comes back, the table keeps drawing channel rows.
TEST_F(ChanelViewControllerTest, TheKindOfRowsIsThatOfTheAnswerNotOfTheButtonPressedSince) {
    auto engine = directory(channel(12))->engine();
    EXPECT_EQ(engine->rowKind(), ListRowKind::Channels);
    EXPECT_TRUE(channelRow(*engine, 0));
    // The article type's answer is on its way: the rows stay channel rows until it arrives.
    server_.setFault("/api/channels", NewsServer::Fault::Delay, std::chrono::milliseconds(200));
    // Button 1 of the type bar is an article type; the next test confirms this by its title.
    engine->typePressed(*engine->buttonArray().at(1));
    // The table is redrawn while the answer is still pending. Without this reload the check below
    // would only see cells drawn before the press.
    engine->table()->reloadData();
    EXPECT_TRUE(channelRow(*engine, 0));
    // Letting the delayed answer arrive is what switches the row kind to articles.
    settle();
    EXPECT_EQ(engine->rowKind(), ListRowKind::Articles);
    EXPECT_TRUE(std::dynamic_pointer_cast<NewsCell>(
        engine->table()->cellForRowAtIndexPath({0, engine->rowOfItem(0)})));
}

// The directory and the subscriptions draw every article of an article type as a plain article
// row: a video with its date and without a length box, a person's or an organisation's article
// alike, whatever the channel's flags.
TEST_F(ChanelViewControllerTest, EveryArticleIsAPlainArticleRow) {
    // The language is set so that button 1's title reads 国内, which the assertion further down
    // relies on.
    Util::initUserLanguage("zh-Hans");
    auto user = std::make_shared<UserObject>();
    user->setUserId(1200);
    AppDelegate::shared()->setUserObject(user);
    struct Flags {
        const char* name;
        bool person, company, video;
    };
    // Each of the four flag sets is run on both pages, which gives eight runs in all.
    const Flags flags[] = {{"plain", false, false, false},
                           {"video", false, false, true},
                           {"person", true, false, false},
                           {"organisation", false, true, false}};
    for (const char* page : {"directory", "subscriptions"}) {
        for (const Flags& f : flags) {
            SCOPED_TRACE(std::string(page) + " " + f.name);
            auto child = channel(12, f.person, f.company);
            child->setIsVideo(f.video);
            std::shared_ptr<ListEngine> engine;
            if (std::string(page) == "directory") {
                engine = directory(child)->engine();
            } else {
                // For the subscriptions page, the channel is also added to the fixture's children_
                // before the screen is built with it.
                children_.push_back(child);
                auto screen = ui::create<MyChanelViewController>();
                screen->setChildModel(child);
                show(screen);
                engine = screen->engine();
            }
            // 国内, an article type.
            auto articles = engine->buttonArray().at(1);
            ASSERT_EQ(articles->title(ui::Control::Normal).value_or(""), "国内");
            engine->typePressed(*articles);
            settle();
            ASSERT_EQ(engine->rowKind(), ListRowKind::Articles);
            std::size_t videos = 0;
            // Every item is checked, not only the visible rows, and each item's row comes from
            // rowOfItem.
            for (std::size_t i = 0; i < engine->items().size(); ++i) {
                const auto& item = engine->items()[i];
                auto cell = engine->cellForRowAtIndexPath(
                    *engine->table(), {0, engine->rowOfItem(static_cast<std::int64_t>(i))});
                ASSERT_TRUE(cell);
                // Only advertisements get an AddCell. Every other item is a NewsCell, whether or
                // not the item is a video and whatever the person or company flags are.
                EXPECT_EQ(cell->className(), item->isAdver() ? "AddCell" : "NewsCell")
                    << "item " << i;
                videos += item->isVideo() ? 1 : 0;
            }
            // At least one video must be among the items; otherwise the video case would pass
            // without drawing a video.
            EXPECT_GT(videos, 0u);
        }
    }
}

// The steps run in order on the same first row, so each step starts from the follow state the
// previous one left behind. The third step unfollows because the second one followed.
TEST_F(ChanelViewControllerTest, FollowingAsksTheServerAndNeverAnswersFromACopy) {
    struct Step {
        const char* name;
        std::int64_t user;  // 0: nobody signed in
        NewsServer::Fault fault;
        bool asks;
        std::string title;  // the button's title afterwards
        std::string toast;
    };
    const std::string follow = Util::get("BUTTON_TITLE_FOLLOW");
    const std::string followed = Util::get("BUTTON_TITLE_FOLLOWED");
    const std::vector<Step> steps = {
        {"signed out", 0, NewsServer::Fault::None, false, follow, Util::get("WARNING_NOT_LOGIN")},
        {"signed in", 1200, NewsServer::Fault::None, true, followed, ""},
        // Unfollowing fails: the earlier success is not taken for this answer.
        {"unfollow without connection", 1200, NewsServer::Fault::DropConnection, true, followed,
         Util::get("content_canTload")},
        {"unfollow", 1200, NewsServer::Fault::None, true, follow, ""},
    };
    auto screen = directory(channel(12));
    auto engine = screen->engine();
    // The first channel of the sample directory is not followed.
    ASSERT_FALSE(engine->items().front()->isFollow());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.user) {
            signIn(s.user);
        } else {
            core::Settings::standard().remove(Util::get("USER_INFO"));
        }
        ToastView::resetForTesting();
        // Faults from the previous step are cleared first. The same fault is then set on both
        // paths, because whether the press asks to follow or to unfollow depends on the current
        // state.
        server_.clearFaults();
        server_.setFault("/api/follow", s.fault);
        server_.setFault("/api/unfollow", s.fault);
        // The follow and unfollow counts are summed, so the check below only asks whether any
        // request was made during this step.
        const std::size_t before =
            server_.requestCount("/api/follow") + server_.requestCount("/api/unfollow");
        auto row = channelRow(*engine, 0);
        ASSERT_TRUE(row);
        row->buttonForFollow()->sendActionsForControlEvents(ui::Control::TouchUpInside);
        settle();
        EXPECT_EQ(
            server_.requestCount("/api/follow") + server_.requestCount("/api/unfollow") > before,
            s.asks);
        EXPECT_EQ(row->buttonForFollow()->title(ui::Control::Normal).value_or(""), s.title);
        // The item's model must agree with the button title. A failed unfollow therefore leaves
        // the model followed as well.
        EXPECT_EQ(engine->items().front()->isFollow(), s.title == followed);
        EXPECT_EQ(toasts(), s.toast.empty() ? 0u : 1u);
    }
}

// Coming back to the page reloads the list only when the signed-in user differs from the one seen
// before. The trace is nobody (no change, no reload), then 1200 (reload), 1200 again (no reload),
// then nobody (reload).
TEST_F(ChanelViewControllerTest, AnotherUserReloadsTheListWhenThePageAppears) {
    auto screen = directory(channel(12));
    auto engine = screen->engine();
    const std::size_t asked = server_.requestCount("/api/channels");
    struct Case {
        std::int64_t user;
        bool reloads;
    };
    for (const Case& c : std::vector<Case>{{0, false}, {1200, true}, {1200, false}, {0, true}}) {
        SCOPED_TRACE(c.user);
        if (c.user) {
            signIn(c.user);
        } else {
            core::Settings::standard().remove(Util::get("USER_INFO"));
        }
        const std::size_t before = server_.requestCount("/api/channels");
        engine->viewWillAppear();
        settle();
        // Each appearance must ask for the list exactly once or not at all; a second request would
        // also fail this check.
        EXPECT_EQ(server_.requestCount("/api/channels") - before, c.reloads ? 1u : 0u);
    }
    // The whole sequence must have asked the server again after the page's first load.
    EXPECT_GT(server_.requestCount("/api/channels"), asked);
}

}  // namespace chanel_view_controller_test
}  // namespace readingtest
