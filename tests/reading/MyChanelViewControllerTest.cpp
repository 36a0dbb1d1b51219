// The subscriptions page: shown only to a signed-in user, its list kind, what a tap opens, and
// cancelling a subscription, which removes the row once the server agrees.

#include <gtest/gtest.h>

#include "frame/records/UserObject.hpp"
#include "reading/ChanelCell.hpp"
#include "reading/MyChanelViewController.hpp"
#include "reading/WebViewController.hpp"
#include "tests/reading/ReadingTestSupport.hpp"

namespace readingtest {
namespace {

class SubscriptionsTest : public ListFixture {
protected:
    std::shared_ptr<MyChanelViewController> subscriptions() {
        auto child = channel(12);
        children_.push_back(child);
        auto screen = ui::create<MyChanelViewController>();
        screen->setChildModel(child);
        show(screen);
        return screen;
    }
    static void signIn(std::int64_t userId) {
        auto user = std::make_shared<UserObject>();
        user->setUserId(userId);
        AppDelegate::shared()->setUserObject(userId ? user : nullptr);
    }
    // The text of the toast over view, "" for none.
    static std::string toastOver(const ui::ViewPtr& view) {
        for (const auto& subview : view->subviews()) {
            if (auto toast = std::dynamic_pointer_cast<ToastView>(subview))
                return toast->textLabel()->text();
        }
        return "";
    }
    static std::shared_ptr<ChanelCell> channelRow(ListEngine& engine, std::int64_t index) {
        return std::dynamic_pointer_cast<ChanelCell>(
            engine.cellForRowAtIndexPath(*engine.table(), {0, engine.rowOfItem(index)}));
    }
};

TEST_F(SubscriptionsTest, OnlyASignedInUserSeesTheList) {
    signIn(0);
    auto page = subscriptions();
    auto& engine = *page->engine();
    EXPECT_EQ(server_.requestCount("/api/channels"), 0u);
    struct Step {
        std::int64_t user;
        std::size_t requests;  // first pages asked for on appearing
        bool shown;
    };
    const std::vector<Step> steps = {
        {0, 0, false},    // built signed out: the toast over the empty page
        {1200, 1, true},  // signed in since
        {1200, 0, true},  // the same user again
        {0, 0, false},    // signed out meanwhile
        {1300, 1, true},  // another user
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i);
        signIn(s.user);
        // The toasts of the step before have faded out.
        advance(ToastView::kShowDuration + 1);
        const std::size_t before = server_.requestCount("/api/channels");
        page->viewWillAppear(false);
        settle();
        EXPECT_EQ(server_.requestCount("/api/channels") - before, s.requests);
        EXPECT_EQ(engine.table()->isHidden(), !s.shown);
        EXPECT_EQ(toastOver(page->view()), s.shown ? "" : Util::get("WARNING_NOT_LOGIN"));
        page->viewWillDisappear(false);
    }
    // The list kind of the subscriptions, with the account's cookies in a form post.
    auto request = server_.lastRequest("/api/channels");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->query, "catid=12&type=0&kind=2&lang=ug");
    scrollTo(engine, 0);
    settle();
    auto further = server_.lastRequest("/api/channels/more");
    ASSERT_TRUE(further);
    EXPECT_NE(further->query.find("&kind=2&"), std::string::npos);
}

// The list goes with the user it was loaded for: signed out, the hidden table holds nothing, and
// the next user sees an empty list while their own loads, and still when it fails.
TEST_F(SubscriptionsTest, ANewUserNeverSeesThePreviousUsersList) {
    signIn(1200);
    auto page = subscriptions();
    auto& engine = *page->engine();
    ASSERT_FALSE(engine.items().empty());
    page->viewWillDisappear(false);
    server_.setFault("/api/channels", NewsServer::Fault::ServerError);
    for (std::int64_t user : {std::int64_t{0}, std::int64_t{1300}}) {
        SCOPED_TRACE(user);
        signIn(user);
        page->viewWillAppear(false);
        EXPECT_TRUE(engine.items().empty());
        EXPECT_EQ(engine.numberOfRowsInSection(*engine.table(), 0), 0);
        settle();
        EXPECT_TRUE(engine.items().empty());
        EXPECT_EQ(engine.table()->isHidden(), user == 0);
        page->viewWillDisappear(false);
    }
}

TEST_F(SubscriptionsTest, CancellingASubscriptionRemovesItsRowOnceTheServerAgrees) {
    signIn(1200);
    auto page = subscriptions();
    auto& engine = *page->engine();
    ASSERT_EQ(engine.rowKind(), ListRowKind::Channels);
    ASSERT_GE(engine.items().size(), 5u);
    auto row = channelRow(engine, 2);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->buttonForFollow()->title(ui::Control::Normal).value_or(""),
              Util::get("BUTTON_TITLE_ABOLISH"));
    struct Case {
        const char* name;
        NewsServer::Fault fault;
        bool removed;
        std::string toast;  // over the window
    };
    const std::vector<Case> cases = {
        {"refused", NewsServer::Fault::Refused, false, "مەشغۇلات مەغلۇپ بولدى"},
        {"no answer", NewsServer::Fault::DropConnection, false, Util::get("content_canTload")},
        {"agreed", NewsServer::Fault::None, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.setFault("/api/unfollow", c.fault);
        // The toasts of the step before have faded out.
        advance(ToastView::kShowDuration + 1);
        const std::vector<std::shared_ptr<NewsModel>> before = engine.items();
        channelRow(engine, 2)->buttonForFollow()->sendActionsForControlEvents(
            ui::Control::TouchUpInside);
        settle();
        EXPECT_EQ(server_.lastRequest("/api/unfollow")->query,
                  "id=" + std::to_string(before[2]->propId()) + "&lang=ug");
        auto expected = before;
        if (c.removed) expected.erase(expected.begin() + 2);
        EXPECT_EQ(engine.items(), expected);
        EXPECT_EQ(engine.soundArray().size(), expected.size());
        EXPECT_EQ(AppDelegate::shared()->itemArray(), engine.soundArray());
        EXPECT_EQ(toastOver(ViewsHost::applicationWindow()), c.toast);
    }

    // Two cancellations under way at once: each answer removes its own channel, though the
    // first to arrive moves the other's row up.
    server_.setFault("/api/unfollow", NewsServer::Fault::Delay, std::chrono::milliseconds(50));
    const std::vector<std::shared_ptr<NewsModel>> before = engine.items();
    channelRow(engine, 0)->buttonForFollow()->sendActionsForControlEvents(
        ui::Control::TouchUpInside);
    channelRow(engine, 2)->buttonForFollow()->sendActionsForControlEvents(
        ui::Control::TouchUpInside);
    settle();
    std::vector<std::shared_ptr<NewsModel>> expected = {before[1]};
    expected.insert(expected.end(), before.begin() + 3, before.end());
    EXPECT_EQ(engine.items(), expected);
}

TEST_F(SubscriptionsTest, TheHeadlineAndAChannelRowOpenTheArticlePage) {
    signIn(1200);
    auto page = subscriptions();
    auto& engine = *page->engine();
    struct Case {
        std::int64_t row;
        std::shared_ptr<NewsModel> opens;
    };
    const std::vector<Case> cases = {
        {0, engine.listModel()->topArticle()->front().as<NewsModel>()},
        {engine.rowOfItem(1), engine.items()[1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        engine.didSelectRowAtIndexPath(*engine.table(), {0, c.row});
        auto article = std::dynamic_pointer_cast<WebViewController>(
            page->navigationController()->topViewController());
        ASSERT_TRUE(article);
        EXPECT_EQ(article->news(), c.opens);
        EXPECT_EQ(article->name(), "channel");
        page->navigationController()->popViewController(false);
        settle();
    }
}

}  // namespace
}  // namespace readingtest
