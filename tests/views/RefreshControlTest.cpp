/*
 * Tests the pull-to-refresh engine that watches a scroll view's offset and drives a header above
 * the content and a footer below it, plus the three stock header and footer views. The engine
 * reports offset changes to the view at that end as can-engage or disengage calls. It engages on
 * release, or at once with auto refresh, holds the list open with a content inset, and eases the
 * inset back out over about 0.25 s after finishRefreshingDirection. RecordingDelegate and
 * RecordingView record what the engine says, in order. The fixture rebuilds environment, list and
 * engine in SetUp, so table-driven cases can start each row fresh.
 */
#include "views/RefreshControl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/RefreshBottomView.hpp"
#include "views/RefreshTopView.hpp"
#include "views/RefreshView.hpp"
#include "views/ViewsHost.hpp"

namespace refresh_control_test {

// Records each engage and the engine's refreshing state at that moment, then runs engaged, which
// lets a case answer the refresh inside the call or later.
class RecordingDelegate : public RefreshControlDelegate {
public:
    void refreshControl(RefreshControl& control, RefreshDirection direction) override {
        directions.push_back(direction);
        // statesSeen shows that the engine already reports itself as refreshing when the delegate
        // is asked.
        statesSeen.push_back(control.refreshingDirection());
        if (engaged) engaged(control);
    }
    std::vector<RefreshDirection> directions;
    std::vector<RefreshingDirection> statesSeen;
    // What the owner does on each engage (its load).
    std::function<void(RefreshControl& control)> engaged;
};

// A header or footer that writes down what the engine tells it.
class RecordingView : public ui::View, public RefreshViewDelegate {
public:
    // Each engine call appends one word, so tests compare the order of calls as a list.
    void resetLayoutSubViews() override { log.push_back("layout"); }
    void canEngageRefresh() override { log.push_back("can"); }
    void didDisengageRefresh() override { log.push_back("dis"); }
    void startRefreshing() override { log.push_back("start"); }
    void finishRefreshing() override { log.push_back("finish"); }
    std::vector<std::string> log;
};

// Two strings tables keyed by language code. The fixture's text source falls back to the key
// itself for a key that is not listed, while the view tests' source throws through at().
const std::map<std::string, std::map<std::string, std::string>> kTables = {
    {"zh",
     {{"LABLE_TEXT_PULL_DOWN_REFRESH", "下拉可以刷新"},
      {"LABLE_TEXT_REALSE_REFRESH", "松开立即刷新"},
      {"LABLE_TEXT_LOADING", "正在加载..."}}},
    {"ug",
     {{"LABLE_TEXT_PULL_DOWN_REFRESH", "تۆۋەنگە تارتسىڭىز يېڭىلىنىدۇ"},
      {"LABLE_TEXT_REALSE_REFRESH", "قويۇۋەتسىڭىز يېڭىلىنىدۇ"},
      {"LABLE_TEXT_LOADING", "يۈكلىنىۋاتىدۇ..."}}},
};

// True for a half-turn rotation: a and d near −1 and b near 0, within 1e-6 to absorb rounding from
// an animated rotation.
bool isRotatedHalfTurn(const ui::Transform& t) {
    return std::abs(t.a + 1) < 1e-6 && std::abs(t.d + 1) < 1e-6 && std::abs(t.b) < 1e-6;
}

class RefreshControlTest : public ::testing::Test {
protected:
    // Builds a fresh environment, text source, 320 by 480 list with 1000 points of content, and
    // engine. Table-driven tests call it again for each row, so they must replace delegate first,
    // because it is handed to the new engine here.
    void SetUp() override {
        env.emplace();
        loop = &env->loop();
        // Reads language at each lookup, so changing the field changes every text looked up
        // afterwards.
        ViewsHost::setTextSource([this](std::string_view key) {
            const auto& table = kTables.at(language);
            auto it = table.find(std::string(key));
            return it == table.end() ? std::string(key) : it->second;
        });
        scroll = ui::create<ui::ScrollView>(ui::Rect(0, 0, 320, 480));
        scroll->setContentSize({320, 1000});
        control = RefreshControl::initWithScrollView(scroll, delegate);
    }
    // Drops the engine and the list before the environment they were made in; looping tests call
    // it at the end of each row.
    void TearDown() override {
        control.reset();
        scroll.reset();
        env.reset();
    }

    // Pulls the content to offset y (the finger moves twice as far beyond the top edge).
    void pullTo(double y) {
        // Starts a drag only if none is in progress, so successive pullTo calls continue one
        // finger's movement.
        if (!scroll->isDragging()) scroll->beginDragging();
        scroll->dragTo({0, y < 0 ? -2 * y : -y});
        // An ASSERT inside a void helper ends only the helper on failure, not the test.
        ASSERT_EQ(scroll->contentOffset().y, y);
    }
    // Lets go with no velocity and runs one 60 Hz frame, the frame in which the engine engages a
    // released pull.
    void release() {
        scroll->endDragging({0, 0});
        loop->advance(core::seconds(1.0 / 60));
    }
    std::shared_ptr<RecordingView> recordingHeader() {
        auto view = ui::create<RecordingView>();
        control->setTopView(view);
        return view;
    }

    // Made in SetUp(), which cases that go through a table call again for each row.
    std::optional<testsupport::TestEnvironment> env;
    core::RunLoop* loop = nullptr;
    std::string language = "zh";
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<RefreshControl> control;
};

// Before anything is enabled, the engine adds no views to the list.
TEST_F(RefreshControlTest, DefaultsAndEnablingMakeAHeaderAboveTheContent) {
    EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionNone);
    EXPECT_EQ(control->enableInsetTop(), 65);
    EXPECT_EQ(control->topClass(), "RefreshTopView");
    EXPECT_EQ(control->bottomClass(), "RefreshBottomView");
    EXPECT_TRUE(scroll->subviews().empty());

    control->setTopEnabled(true);
    control->setBottomEnabled(false);
    ASSERT_TRUE(control->topView());
    EXPECT_TRUE(std::dynamic_pointer_cast<RefreshTopView>(control->topView()));
    EXPECT_EQ(control->topView()->superview(), scroll);
    // 110 = 65 + 45, sitting just above the content at y = −110; the inset cases show the same sum
    // for other insets.
    EXPECT_EQ(control->topView()->frame(), ui::Rect(0, -110, 320, 110));
    EXPECT_FALSE(control->bottomView());

    // Switching off drops the header; switching on makes a new one of the class chosen then.
    auto first = control->topView();
    control->setTopEnabled(false);
    EXPECT_FALSE(control->topView());
    EXPECT_FALSE(first->superview());
    // The class registered while the header is off decides what the next enable makes.
    control->registerClassForTopView("RefreshView");
    control->setTopEnabled(true);
    EXPECT_TRUE(std::dynamic_pointer_cast<RefreshView>(control->topView()));
}

// A name that is not one of the refresh view classes resets the choice to the default.
// "RefreshView" is registered first in each round, so a rejected name visibly falls back to the
// default instead of keeping the last good choice.
TEST_F(RefreshControlTest, OnlyOurRefreshViewClassesCanBeChosen) {
    for (std::string_view name : {"Label", "View", "ScrollView", "", "../RefreshTopView"}) {
        SCOPED_TRACE(name);
        control->registerClassForTopView("RefreshView");
        control->registerClassForTopView(name);
        EXPECT_EQ(control->topClass(), "RefreshTopView");
        control->registerClassForBottomView(name);
        EXPECT_EQ(control->bottomClass(), "RefreshBottomView");
    }
    // A name stored directly that is none of ours still makes the default.
    control->setTopClass("NoSuchView");
    control->setTopEnabled(true);
    EXPECT_TRUE(std::dynamic_pointer_cast<RefreshTopView>(control->topView()));
    // A view that exists is kept whatever class is chosen later.
    auto header = control->topView();
    control->registerClassForTopView("RefreshView");
    // A content-size change re-frames the views but does not rebuild the header.
    scroll->setContentSize({320, 900});
    EXPECT_EQ(control->topView(), header);
}

// One pull from start to end: the threshold is crossed just past the 65-point inset, the header
// engages on release and is held at −65, it ignores the offset while engaged, and the inset eases
// out after finish.
TEST_F(RefreshControlTest, PullBeyondTheInsetAndReleaseEngagesThenFinishLetsGo) {
    control->setTopEnabled(true);
    auto header = recordingHeader();

    pullTo(-65);  // exactly on the threshold: not yet beyond (at 0, before it, nothing is told)
    EXPECT_EQ(header->log, (std::vector<std::string>{"dis"}));
    header->log.clear();
    pullTo(-65.5);
    // Told with the old offset just before the change, with the new one just after.
    EXPECT_EQ(header->log, (std::vector<std::string>{"dis", "can"}));
    EXPECT_TRUE(delegate->directions.empty());  // the finger still holds it

    header->log.clear();
    // Engaging happens in the frame after the release, not during the drag.
    release();
    EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionTop);
    // The 65-point top inset is what holds the list at −65 once the bounce settles.
    EXPECT_EQ(scroll->contentInset(), (ui::EdgeInsets{65, 0, 0, 0}));
    EXPECT_EQ(header->log, (std::vector<std::string>{"start"}));
    EXPECT_EQ(delegate->directions, (std::vector<RefreshDirection>{RefreshDirectionTop}));
    EXPECT_EQ(delegate->statesSeen, (std::vector<RefreshingDirection>{RefreshingDirectionTop}));
    loop->advance(core::seconds(3));
    EXPECT_EQ(scroll->contentOffset().y, -65);  // held open

    // While engaged, the offset tells nothing, wherever the finger goes.
    scroll->beginDragging();
    // Offsets far beyond and far short of the threshold while engaged.
    scroll->dragTo({0, 200});
    scroll->dragTo({0, 30});
    release();
    loop->advance(core::seconds(3));
    EXPECT_EQ(header->log, (std::vector<std::string>{"start"}));
    EXPECT_EQ(delegate->directions.size(), 1u);

    // Finish sets the state to None at once, but the inset eases from 65 to 0: partway at 0.125 s,
    // gone at 0.25 s.
    control->finishRefreshingDirection(RefreshDirectionTop);
    EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionNone);
    EXPECT_GT(scroll->contentInset().top, 0);
    loop->advance(core::seconds(0.125));
    EXPECT_GT(scroll->contentInset().top, 0);
    EXPECT_LT(scroll->contentInset().top, 65);
    loop->advance(core::seconds(0.125));
    EXPECT_EQ(scroll->contentInset(), ui::EdgeInsets{});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // log[0] is the earlier start; finish comes next, then only disengage calls as the list slides
    // back.
    ASSERT_GE(header->log.size(), 2u);
    EXPECT_EQ(header->log[1], "finish");
    // On the way back the list passes through the pull range with nothing engaged.
    for (std::size_t i = 2; i < header->log.size(); ++i) EXPECT_EQ(header->log[i], "dis");
}

// The answer to a pull comes while the released list still bounces back through the pull range;
// those frames are no new release. One pull asks once, and the next pull, at rest or while the
// list still moves, asks again.
TEST_F(RefreshControlTest, OnePullRefreshesOnceHoweverSoonItsAnswerComes) {
    // Each answer delay reruns the whole scenario on a fresh fixture.
    for (double answerAfter : {0.0, 0.1, 0.3}) {
        SCOPED_TRACE(answerAfter);
        // A new delegate before SetUp, because SetUp hands the current delegate to the new engine.
        delegate = std::make_shared<RecordingDelegate>();
        SetUp();
        control->setTopEnabled(true);
        auto header = recordingHeader();
        // The owner's load ends answerAfter seconds after each engage (the first frame after the
        // release); at 0 within the call, as a stored answer does.
        delegate->engaged = [this, answerAfter](RefreshControl& engaged) {
            if (answerAfter == 0) return engaged.finishRefreshingDirection(RefreshDirectionTop);
            // Holds the engine weakly, so an answer that falls due after the row's TearDown does
            // nothing.
            loop->postDelayed(core::seconds(answerAfter), [weak = engaged.weak_from_this()] {
                if (auto control = weak.lock()) {
                    control->finishRefreshingDirection(RefreshDirectionTop);
                }
            });
        };
        auto pullAndRelease = [this] {
            pullTo(-150);
            scroll->endDragging({0, 0});
        };

        pullAndRelease();
        // One frame for the engage plus the answer delay. The refresh is then over, but the list
        // is still beyond −65 on its way back, which is the situation that must not engage again.
        loop->advance(core::seconds(1.0 / 60 + answerAfter));
        ASSERT_EQ(control->refreshingDirection(), RefreshingDirectionNone);
        ASSERT_LT(scroll->contentOffset().y, -65) << "the list still bounces beyond the threshold";
        loop->advance(core::seconds(2));
        EXPECT_EQ(delegate->directions.size(), 1u);
        EXPECT_EQ(scroll->contentOffset().y, 0);
        EXPECT_EQ(scroll->contentInset(), ui::EdgeInsets{});
        // Nothing but the pull prompt shows while the list comes back.
        EXPECT_EQ(std::count(header->log.begin(), header->log.end(), "start"), 1);
        EXPECT_EQ(header->log.back(), "dis");

        // Second pull: it is answered, and while the list still decelerates a new drag goes past
        // the threshold. That drag counts as a new pull and asks again, for three engages in all.
        pullAndRelease();
        loop->advance(core::seconds(1.0 / 60 + answerAfter + 1.0 / 60));
        ASSERT_EQ(control->refreshingDirection(), RefreshingDirectionNone);
        ASSERT_TRUE(scroll->isDecelerating());
        scroll->beginDragging();
        scroll->dragTo({0, 200});
        ASSERT_LT(scroll->contentOffset().y, -65);
        scroll->endDragging({0, 0});
        loop->advance(core::seconds(2));
        EXPECT_EQ(delegate->directions.size(), 3u);
        EXPECT_EQ(scroll->contentOffset().y, 0);
        TearDown();
    }
}

// A refresh that ends while a finger is on the list leaves that finger's pull spent: letting go
// beyond the threshold engages nothing, and only a new drag can engage the header again.
TEST_F(RefreshControlTest, TheEndOfADragDoesNotLetTheHeaderEngageAgainOnlyANewDragDoes) {
    struct Case {
        const char* what;
        bool autoRefresh;
        // From rest to a refresh that ends with the finger still down beyond the threshold.
        std::function<void()> endWithTheFingerDown;
    };
    // Two ways for a refresh to end while the finger is still down beyond the threshold: auto
    // refresh engaging mid-drag and answered at once, or an engage on release answered during a
    // later drag.
    const Case cases[] = {
        {"engaged by the pull itself, answered at once", true,
         [this] {
             delegate->engaged = [](RefreshControl& engaged) {
                 engaged.finishRefreshingDirection(RefreshDirectionTop);
             };
             pullTo(-100);
             ASSERT_EQ(delegate->directions.size(), 1u);
             // Keeps dragging beyond the threshold after the refresh has ended.
             scroll->dragTo({0, 300});
         }},
        {"engaged on release, answered during the next drag", false,
         [this] {
             pullTo(-100);
             release();
             ASSERT_EQ(control->refreshingDirection(), RefreshingDirectionTop);
             scroll->beginDragging();
             scroll->dragTo({0, 100});
             control->finishRefreshingDirection(RefreshDirectionTop);
             scroll->dragTo({0, 200});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delegate = std::make_shared<RecordingDelegate>();
        SetUp();
        control->setTopEnabled(true);
        control->setAutoRefreshTop(c.autoRefresh);
        c.endWithTheFingerDown();
        ASSERT_EQ(control->refreshingDirection(), RefreshingDirectionNone);
        ASSERT_EQ(delegate->directions.size(), 1u);
        ASSERT_TRUE(scroll->isDragging());
        ASSERT_LT(scroll->contentOffset().y, -65);

        // Letting go beyond the threshold must not engage, because this finger's pull was already
        // spent.
        release();
        loop->advance(core::seconds(2));
        EXPECT_EQ(delegate->directions.size(), 1u) << "the drag's end engaged again";
        EXPECT_EQ(scroll->contentOffset().y, 0);

        // No answer this time, so the new drag's engage stays on.
        delegate->engaged = nullptr;
        pullTo(-100);
        release();
        EXPECT_EQ(delegate->directions.size(), 2u) << "a new drag engages";
        TearDown();
    }
}

// Header height is the inset plus 45, and the threshold is the inset itself. The held-open inset
// never goes below 45: inset 30 gives a 75-point header and a 45-point hold.
TEST_F(RefreshControlTest, InsetsSizeTheViewsAndSetTheThresholds) {
    struct Case {
        float inset;
        double headerHeight;
        double heldOpen;  // max(inset, 45)
    };
    for (const Case& c : {Case{65, 110, 65}, Case{30, 75, 45}, Case{100, 145, 100}}) {
        SCOPED_TRACE(c.inset);
        SetUp();
        // The inset must be set before enabling, so the header is made at the size that follows
        // from it.
        control->setEnableInsetTop(c.inset);
        control->setTopEnabled(true);
        EXPECT_EQ(control->topView()->frame(), ui::Rect(0, -c.headerHeight, 320, c.headerHeight));
        auto header = recordingHeader();
        pullTo(-c.inset);
        EXPECT_EQ(header->log.back(), "dis");
        pullTo(-c.inset - 0.5);
        EXPECT_EQ(header->log.back(), "can");
        release();
        EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionTop);
        EXPECT_EQ(scroll->contentInset().top, c.heldOpen);
        TearDown();
    }
}

// With auto refresh the engage happens as soon as the offset passes the threshold, while the
// finger is still down, and the header hears only start.
TEST_F(RefreshControlTest, AutomaticEngageDoesNotWaitForTheFinger) {
    control->setTopEnabled(true);
    control->setAutoRefreshTop(true);
    auto header = recordingHeader();
    pullTo(-66);
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionTop);
    EXPECT_EQ(header->log, (std::vector<std::string>{"start"}));
}

// With content shorter than the list, the footer sits at the list's bottom edge, y = 500. Its
// threshold, −435, is passed by any upward pull.
TEST_F(RefreshControlTest, FooterSitsBelowShortContentAndAnyUpwardPullEngagesIt) {
    scroll->setFrame({0, 0, 320, 500});
    scroll->setAlwaysBounceVertical(true);
    scroll->setContentSize({320, 0});
    control->setTopEnabled(true);
    control->setBottomEnabled(true);
    ASSERT_TRUE(std::dynamic_pointer_cast<RefreshBottomView>(control->bottomView()));
    EXPECT_EQ(control->bottomView()->frame(), ui::Rect(0, 500, 320, 110));

    scroll->beginDragging();
    scroll->dragTo({0, -2});  // 1 point up: the threshold is 0 + 65 - 500
    // Dragging up by 2 moves the offset by 1, half the finger's travel.
    EXPECT_EQ(scroll->contentOffset().y, 1);
    release();
    EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionBottom);
    // The footer is held open with a 65-point bottom inset instead of a top one.
    EXPECT_EQ(scroll->contentInset(), (ui::EdgeInsets{0, 0, 65, 0}));
    EXPECT_EQ(delegate->directions, (std::vector<RefreshDirection>{RefreshDirectionBottom}));

    // Content growing while engaged still moves the footer to its bottom edge.
    scroll->setContentSize({320, 800});
    EXPECT_EQ(control->bottomView()->frame(), ui::Rect(0, 800, 320, 110));
    // Finishing eases the bottom inset out over the same 0.25 s as the top one.
    control->finishRefreshingDirection(RefreshDirectionBottom);
    loop->advance(core::seconds(0.25));
    EXPECT_EQ(scroll->contentInset(), ui::EdgeInsets{});
}

// The footer hears offsets through the same before-and-after calls as the header.
TEST_F(RefreshControlTest, FooterThresholdCountsFromTheContentHeight) {
    control->setBottomEnabled(true);
    auto footer = ui::create<RecordingView>();
    control->setBottomView(footer);
    // Content 1000 in a 480 view: the threshold is 1000 + 65 - 480 = 585.
    scroll->setContentOffset({0, 585});
    EXPECT_EQ(footer->log.back(), "dis");
    scroll->setContentOffset({0, 586});
    EXPECT_EQ(footer->log.back(), "can");
    footer->log.clear();
    scroll->setContentOffset({0, 0});  // at rest: neither end is told anything
    EXPECT_EQ(footer->log, (std::vector<std::string>{"can"}));  // only the before-call at 586
}

// On a zero-size list the header is not made until the content size changes, while the footer is
// made at once at the bottom of the empty content.
TEST_F(RefreshControlTest, AHeaderWaitsForAListWithASize) {
    auto empty = ui::create<ui::ScrollView>(ui::Rect(0, 0, 0, 0));
    auto engine = RefreshControl::initWithScrollView(empty, delegate);
    engine->setTopEnabled(true);
    engine->setBottomEnabled(true);
    EXPECT_FALSE(engine->topView());
    ASSERT_TRUE(engine->bottomView());
    EXPECT_EQ(engine->bottomView()->frame(), ui::Rect(0, 0, 0, 110));

    empty->setFrame({0, 0, 320, 480});
    EXPECT_FALSE(engine->topView());  // a frame alone is no content-size change
    empty->setContentSize({320, 600});
    ASSERT_TRUE(engine->topView());
    EXPECT_EQ(engine->topView()->frame(), ui::Rect(0, -110, 320, 110));
    EXPECT_EQ(engine->bottomView()->frame(), ui::Rect(0, 600, 320, 110));
}

// startRefreshingDirection scrolls to the open position and engages about 0.25 s later: not yet at
// 0.24 s, done by 0.26 s.
TEST_F(RefreshControlTest, ProgrammaticStartScrollsThenEngagesLaterUnlessTheEngineIsGone) {
    control->setTopEnabled(true);
    auto header = recordingHeader();
    control->startRefreshingDirection(RefreshDirectionTop);
    loop->advance(core::seconds(0.24));
    EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionNone);
    for (const std::string& call : header->log) EXPECT_EQ(call, "dis");  // never engaged early
    loop->advance(core::seconds(0.02));
    EXPECT_EQ(control->refreshingDirection(), RefreshingDirectionTop);
    EXPECT_EQ(header->log.back(), "start");
    loop->advance(core::seconds(1));
    EXPECT_EQ(scroll->contentOffset().y, -65);

    // Dropped before the delayed step: nothing engages.
    SetUp();
    control->setTopEnabled(true);
    control->startRefreshingDirection(RefreshDirectionTop);
    loop->advance(core::seconds(0.1));
    // Dropping the engine before its delayed step leaves that step with nothing to engage.
    control.reset();
    loop->advance(core::seconds(1));
    EXPECT_EQ(scroll->contentInset(), ui::EdgeInsets{});
    EXPECT_EQ(delegate->directions.size(), 1u);  // only the first engine's
}

// A running finish animation keeps the engine alive until the inset is back at 0, within 0.3 s
// here; then the last reference goes.
TEST_F(RefreshControlTest, AFinishOutlivesItsEngineAndANewEngageStopsIt) {
    control->setTopEnabled(true);
    pullTo(-80);
    release();
    loop->advance(core::seconds(1));
    control->finishRefreshingDirection(RefreshDirectionTop);
    std::weak_ptr<RefreshControl> weak = control;
    control.reset();
    EXPECT_FALSE(weak.expired());  // the running finish keeps it
    loop->advance(core::seconds(0.3));
    EXPECT_EQ(scroll->contentInset(), ui::EdgeInsets{});
    EXPECT_TRUE(weak.expired());

    // Engaging again while the inset eases out keeps the new inset.
    SetUp();
    control->setTopEnabled(true);
    control->setAutoRefreshTop(true);
    pullTo(-80);
    scroll->endDragging({0, 0});
    // Auto refresh engaged during the pull; finishing right after the release starts the inset
    // easing out.
    control->finishRefreshingDirection(RefreshDirectionTop);
    loop->advance(core::seconds(0.05));
    // A new drag 0.05 s into the ease-out engages again, and the old ease-out must not pull the
    // new 65-point inset down.
    scroll->beginDragging();
    scroll->dragTo({0, 200});
    ASSERT_EQ(control->refreshingDirection(), RefreshingDirectionTop);
    loop->advance(core::seconds(1));
    EXPECT_EQ(scroll->contentInset().top, 65);
}

// --- The views ---

class RefreshTopViewTest : public ::testing::TestWithParam<std::string> {
protected:
    // A strict source: a missing key throws from at(), so every text the header asks for must be
    // in the table.
    void SetUp() override {
        ViewsHost::setTextSource(
            [this](std::string_view key) { return kTables.at(language).at(std::string(key)); });
    }
    // The expected text for the current language, in the quoted form the dump uses.
    std::string text(const std::string& key) const {
        return ui::ViewDump::quoted(kTables.at(language).at(key));
    }
    testsupport::TestEnvironment env;
    // The parameter is the language code, "zh" or "ug".
    std::string language = GetParam();
};

TEST_P(RefreshTopViewTest, TextsArrowAndSpinnerFollowTheEngine) {
    auto header = ui::create<RefreshTopView>(ui::Rect(0, -110, 320, 110));
    auto dump = [&] { return ui::ViewDump::dump(*header); };
    // Before the engine first re-frames it, the header sits a little closer to its centre.
    EXPECT_EQ(dump(),
              "RefreshTopView (0,-110,320,110) bg=#edededed\n"
              "  ActivityIndicatorView (120,65,35,35) hidden stopped color=#000000\n"
              "  ImageView (120,65,32,32) image=pull_refresh.png\n"
              "  Label (160,65,160,32) bg=#00000000 text=" +
                  text("LABLE_TEXT_PULL_DOWN_REFRESH") + " font=\"UKIJ CJK\",13\n");

    // The engine's first re-frame, which moves the spinner, arrow and label to their working
    // positions.
    header->resetLayoutSubViews();
    std::string idle =
        "RefreshTopView (0,-110,320,110) bg=#edededed\n"
        "  ActivityIndicatorView (85,65,35,35) hidden stopped color=#000000\n"
        "  ImageView (88,65,32,32) image=pull_refresh.png\n"
        "  Label (135,65,185,32) bg=#00000000 text=" +
        text("LABLE_TEXT_PULL_DOWN_REFRESH") + " font=\"UKIJ CJK\",13\n";
    EXPECT_EQ(dump(), idle);

    // Three can-engage calls in a row still end at one half-turn, not three.
    for (int i = 0; i < 3; ++i) header->canEngageRefresh();
    // The header animates on the main run loop; 0.25 s lets the arrow's turn finish.
    core::RunLoop::main().advance(core::seconds(0.25));
    EXPECT_TRUE(isRotatedHalfTurn(header->imageView()->transform()));
    EXPECT_NE(dump().find("text=" + text("LABLE_TEXT_REALSE_REFRESH")), std::string::npos);

    // Refreshing hides the arrow, resets its rotation, and shows the running spinner with the
    // loading text.
    header->startRefreshing();
    EXPECT_EQ(dump(),
              "RefreshTopView (0,-110,320,110) bg=#edededed\n"
              "  ActivityIndicatorView (85,65,35,35) animating color=#000000\n"
              "  ImageView (88,65,32,32) hidden image=pull_refresh.png\n"
              "  Label (135,65,185,32) bg=#00000000 text=" +
                  text("LABLE_TEXT_LOADING") + " font=\"UKIJ CJK\",13\n");
    EXPECT_TRUE(header->imageView()->transform().isIdentity());

    header->finishRefreshing();
    core::RunLoop::main().advance(core::seconds(0.25));
    EXPECT_EQ(dump(), idle);
    EXPECT_TRUE(header->imageView()->transform().isIdentity());

    // Each text is looked up when it is set.
    language = language == "zh" ? "ug" : "zh";
    header->didDisengageRefresh();
    EXPECT_EQ(dump(),
              "RefreshTopView (0,-110,320,110) bg=#edededed\n"
              "  ActivityIndicatorView (85,65,35,35) hidden stopped color=#000000\n"
              "  ImageView (88,65,32,32) image=pull_refresh.png\n"
              "  Label (135,65,185,32) bg=#00000000 text=" +
                  text("LABLE_TEXT_PULL_DOWN_REFRESH") + " font=\"UKIJ CJK\",13\n");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, RefreshTopViewTest, ::testing::Values("zh", "ug"));

// The footer ignores the text source, which returns "x" for every key: its texts are fixed. Its
// prompt and loading line swap visibility and are never shown together.
TEST(RefreshBottomViewTest, PromptAndLoadingAreNeverShownTogetherAndStayChinese) {
    testsupport::TestEnvironment env;
    ViewsHost::setTextSource([](std::string_view) { return std::string("x"); });
    auto footer = ui::create<RefreshBottomView>(ui::Rect(0, 1000, 320, 110));
    auto dump = [&] { return ui::ViewDump::dump(*footer); };
    std::string idle =
        "RefreshBottomView (0,1000,320,110) bg=#edededed\n"
        "  ActivityIndicatorView (120,13,35,35) hidden stopped color=#ff8000\n"
        "  Label (160,13,160,32) hidden bg=#00000000 text=\"正在加载...\" font=\"sans-serif\",13\n"
        "  Label (0,0,320,45) bg=#00000000 text=\"上拉加载更多\" align=center "
        "font=\"sans-serif\",13\n";
    EXPECT_EQ(dump(), idle);
    // Can-engage changes only the prompt's text.
    footer->canEngageRefresh();
    EXPECT_EQ(footer->promptLabel()->text(), "松开即可加载");
    footer->startRefreshing();
    EXPECT_EQ(dump(),
              "RefreshBottomView (0,1000,320,110) bg=#edededed\n"
              "  ActivityIndicatorView (120,13,35,35) animating color=#ff8000\n"
              "  Label (160,13,160,32) bg=#00000000 text=\"正在加载...\" font=\"sans-serif\",13\n"
              "  Label (0,0,320,45) hidden bg=#00000000 text=\"松开即可加载\" align=center "
              "font=\"sans-serif\",13\n");
    footer->finishRefreshing();
    EXPECT_EQ(dump(), idle);
}

// The plain RefreshView turns its arrow over on engage and back on disengage, and while refreshing
// spins the loading picture at half a turn per 0.15 s.
TEST(RefreshViewTest, ArrowTurnsOverSpinsWhileRefreshingAndComesBackUpright) {
    testsupport::TestEnvironment env;
    auto& loop = env.loop();
    auto view = ui::create<RefreshView>(ui::Rect(0, -110, 320, 110));
    // The arrow is centred: (320 − 32) / 2 = 144.
    EXPECT_EQ(view->imageView()->frame(), ui::Rect(144, 70, 32, 32));
    view->canEngageRefresh();
    loop.advance(core::seconds(0.25));
    EXPECT_TRUE(isRotatedHalfTurn(view->imageView()->transform()));
    view->didDisengageRefresh();
    loop.advance(core::seconds(0.25));
    EXPECT_TRUE(view->imageView()->transform().isIdentity());

    auto shown = [&] {
        ui::ImagePtr image = view->imageView()->image();
        return image ? image->name() : std::string();
    };
    EXPECT_EQ(shown(), "pull_refresh.png");
    view->startRefreshing();
    // While refreshing, the loading picture replaces the arrow.
    ASSERT_EQ(shown(), "pull_loading@2x.png");
    // The loading picture exists only at scale 2 and still fills the arrow's 32 points.
    EXPECT_EQ(view->imageView()->image()->size(), (ui::Size{32, 32}));
    loop.advance(core::seconds(0.15));  // half a turn
    EXPECT_TRUE(isRotatedHalfTurn(view->imageView()->transform()));
    loop.advance(core::seconds(10));  // still turning long after
    // At 0.3 s a turn, the extra 0.075 s is a quarter turn, which leaves the picture off upright
    // and shows it is still spinning after 10 s.
    loop.advance(core::seconds(0.075));
    EXPECT_FALSE(view->imageView()->transform().isIdentity());
    // Finishing stops the spin and brings the arrow back upright within 1 s.
    view->finishRefreshing();
    loop.advance(core::seconds(1));
    EXPECT_TRUE(view->imageView()->transform().isIdentity());
    EXPECT_EQ(shown(), "pull_refresh.png");

    std::weak_ptr<RefreshView> weak = view;
    // The running spin holds no strong reference to the view, so the view dies at once. Advancing
    // afterwards runs any pending animation step with the view gone.
    view->startRefreshing();
    view.reset();  // a spinning view can be dropped
    EXPECT_TRUE(weak.expired());
    loop.advance(core::seconds(1));
}

}  // namespace refresh_control_test
