#include "platform/ui/ScrollView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace scroll_view_test {

using ui::EdgeInsets;
using ui::Point;
using ui::Rect;
using ui::ScrollProperty;
using ui::ScrollView;

// Writes every delegate call as a short line, with the state flags where they matter.
class RecordingDelegate : public ui::ScrollViewDelegate {
public:
    std::vector<std::string> log;
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView& s) override {
        log.push_back(std::string("willBeginDragging dragging=") + (s.isDragging() ? "1" : "0"));
    }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
        log.push_back(std::string("didEndDragging decelerate=") + (decelerate ? "1" : "0") +
                      " dragging=" + (s.isDragging() ? "1" : "0"));
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override {
        log.push_back("willBeginDecelerating");
    }
    void scrollViewDidEndDecelerating(ScrollView& s) override {
        log.push_back(std::string("didEndDecelerating decelerating=") +
                      (s.isDecelerating() ? "1" : "0"));
    }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override {
        log.push_back("didEndScrollingAnimation");
    }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        scroll_ = ui::create<ScrollView>(Rect(0, 0, 320, 480));
        scroll_->setContentSize({320, 1000});
        scroll_->setDelegate(delegate_);
    }

    void settle() { loop_->advance(core::seconds(5)); }

    testsupport::TestEnvironment env;
    core::RunLoop* loop_ = &env.loop();
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(ScrollViewTest, ObserversSeeOffsetBeforeAndAfterAndSizeAfterUntilTheirTokenEnds) {
    std::vector<std::string> seen;
    auto offsetObservation = scroll_->addObserver(
        ScrollProperty::ContentOffset,
        [&](ScrollView& s, ScrollProperty, bool prior) {
            seen.push_back((prior ? "before " : "after ") + ui::ViewDump::point(s.contentOffset()));
        },
        true);
    auto sizeObservation = scroll_->addObserver(
        ScrollProperty::ContentSize, [&](ScrollView& s, ScrollProperty, bool prior) {
            seen.push_back((prior ? "size-before " : "size ") +
                           ui::ViewDump::size(s.contentSize()));
        });

    scroll_->setContentOffset({0, 30});
    scroll_->setContentSize({320, 1000});  // the same size still counts as a change
    EXPECT_EQ(seen, (std::vector<std::string>{"before (0,0)", "after (0,30)", "size (320,1000)"}));
    EXPECT_EQ(delegate_->scrolls, 1);

    // An observer registered without prior hears only the after-change call.
    int afterOnly = 0;
    auto plain = scroll_->addObserver(
        ScrollProperty::ContentOffset,
        [&](ScrollView&, ScrollProperty, bool prior) { afterOnly += prior ? 100 : 1; });
    seen.clear();
    offsetObservation.reset();
    scroll_->setContentOffset({0, 40});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(afterOnly, 1);
    EXPECT_FALSE(offsetObservation.isActive());
    EXPECT_TRUE(sizeObservation.isActive());

    // A drag is told as it begins and as it ends, once each, whatever the finger does between.
    std::vector<bool> drags;
    auto dragObservation = scroll_->addObserver(
        ScrollProperty::Dragging,
        [&](ScrollView& s, ScrollProperty, bool) { drags.push_back(s.isDragging()); });
    scroll_->beginDragging();
    scroll_->dragTo({0, -20});
    scroll_->dragTo({0, -30});
    scroll_->endDragging({0, 0});
    scroll_->endDragging({0, 0});  // no drag to end
    EXPECT_EQ(drags, (std::vector<bool>{true, false}));

    // A token that outlives its scroll view is harmless.
    scroll_.reset();
    EXPECT_FALSE(sizeObservation.isActive());
    sizeObservation.reset();
}

TEST_F(ScrollViewTest, DraggingFollowsTheFingerAndRubberBandsBeyondTheEdges) {
    scroll_->beginDragging();
    EXPECT_TRUE(scroll_->isDragging());
    EXPECT_TRUE(scroll_->isTracking());
    scroll_->dragTo({30, -100});  // the content is as wide as the view: no sideways movement
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 100}));
    scroll_->dragTo({0, 100});  // 100 beyond the top edge, followed at half the distance
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, -50}));
    scroll_->dragTo({0, -700});  // 180 beyond the bottom edge (maximum 520)
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 610}));

    scroll_->setBounces(false);
    scroll_->dragTo({0, 100});
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 0}));
    scroll_->dragTo({0, -50});
    scroll_->endDragging({0, 0});
    EXPECT_FALSE(scroll_->isDragging());
    EXPECT_FALSE(scroll_->isDecelerating());
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"willBeginDragging dragging=1",
                                                        "didEndDragging decelerate=0 dragging=0"}));
}

TEST_F(ScrollViewTest, ReleasedBeyondTheTopTheContentBouncesBackOnTheClock) {
    scroll_->beginDragging();
    scroll_->dragTo({0, 160});
    ASSERT_EQ(scroll_->contentOffset().y, -80);
    scroll_->endDragging({0, 0});
    EXPECT_TRUE(scroll_->isDecelerating());
    EXPECT_EQ(scroll_->contentOffset().y, -80);  // nothing moves before the clock does

    loop_->advance(core::seconds(0.1));
    double partway = scroll_->contentOffset().y;
    EXPECT_GT(partway, -80);
    EXPECT_LT(partway, 0);
    settle();
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 0}));
    EXPECT_FALSE(scroll_->isDecelerating());
    EXPECT_EQ(delegate_->log,
              (std::vector<std::string>{
                  "willBeginDragging dragging=1", "didEndDragging decelerate=1 dragging=0",
                  "willBeginDecelerating", "didEndDecelerating decelerating=0"}));
}

TEST_F(ScrollViewTest, AFlickCoastsToAStopWithinTheContentAndATouchStopsIt) {
    scroll_->beginDragging();
    scroll_->dragTo({0, -50});
    scroll_->endDragging({0, -800});  // finger moving up: content moves on downwards
    loop_->advance(core::seconds(0.2));
    double coasting = scroll_->contentOffset().y;
    EXPECT_GT(coasting, 50);
    settle();
    double rest = scroll_->contentOffset().y;
    EXPECT_GT(rest, coasting);
    EXPECT_LE(rest, 520);
    EXPECT_FALSE(scroll_->isDecelerating());

    // A hard flick runs into the bottom edge and comes back to rest exactly on it.
    scroll_->beginDragging();
    scroll_->endDragging({0, -20000});
    settle();
    EXPECT_EQ(scroll_->contentOffset().y, 520);

    // Touching the moving content stops it where it is, without an end-of-deceleration call.
    scroll_->setContentOffset({0, 0});
    scroll_->beginDragging();
    scroll_->endDragging({0, -3000});
    loop_->advance(core::seconds(0.1));
    delegate_->log.clear();
    scroll_->beginDragging();
    double held = scroll_->contentOffset().y;
    loop_->advance(core::seconds(1));
    EXPECT_EQ(scroll_->contentOffset().y, held);
    EXPECT_FALSE(scroll_->isDecelerating());
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"willBeginDragging dragging=1"}));
}

// The way a pull-to-refresh header holds a list open: on the offset change that follows the
// release it sets a top inset, and the bounce comes to rest on that inset instead of the top.
TEST_F(ScrollViewTest, AnInsetSetDuringTheBounceBecomesItsRestingPlace) {
    bool engaged = false;
    auto observation = scroll_->addObserver(
        ScrollProperty::ContentOffset,
        [&](ScrollView& s, ScrollProperty, bool) {
            if (!engaged && s.contentOffset().y < -65 && s.isDecelerating() && !s.isDragging()) {
                engaged = true;
                s.setContentInset({65, 0, 0, 0});
            }
        },
        true);
    scroll_->beginDragging();
    scroll_->dragTo({0, 131});
    ASSERT_EQ(scroll_->contentOffset().y, -65.5);
    EXPECT_FALSE(engaged);  // still dragging
    scroll_->endDragging({0, 0});
    loop_->advance(core::seconds(0.02));
    EXPECT_TRUE(engaged);  // told before the first move of the bounce, at -65.5
    settle();
    EXPECT_EQ(scroll_->contentOffset().y, -65);

    // Taking the inset away again lets a resting list return to the top.
    scroll_->setContentInset({});
    EXPECT_EQ(scroll_->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, ContentSizeAndInsetKeepARestingOffsetInRange) {
    scroll_->setContentOffset({0, 500});
    scroll_->setContentSize({320, 600});
    EXPECT_EQ(scroll_->contentOffset().y, 120);
    scroll_->setContentInset({0, 0, 40, 0});
    EXPECT_EQ(scroll_->maximumContentOffset().y, 160);
    EXPECT_EQ(scroll_->minimumContentOffset().y, 0);
    // Content shorter than the view rests at the top.
    scroll_->setContentSize({320, 100});
    EXPECT_EQ(scroll_->contentOffset().y, 0);
    EXPECT_EQ(scroll_->maximumContentOffset().y, 0);
}

TEST_F(ScrollViewTest, PagingSnapsToTheNearestPageOrTheNextOneOnAFlick) {
    struct Case {
        double drag;      // finger movement along x
        double velocity;  // finger velocity along x
        double page;      // expected resting offset
    };
    const Case cases[] = {
        {-100, 0, 0},       // less than half a page: back
        {-200, 0, 320},     // more than half: on
        {-60, -600, 320},   // a short flick moves one page on
        {60, 600, 0},       // a flick at the first page stays on it
        {-500, -900, 320},  // however far and fast, one page per drag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        auto pager = ui::create<ScrollView>(Rect(0, 0, 320, 200));
        pager->setContentSize({960, 200});
        pager->setPagingEnabled(true);
        pager->setDelegate(delegate_);
        delegate_->log.clear();
        pager->beginDragging();
        pager->dragTo({c.drag, 0});
        pager->endDragging({c.velocity, 0});
        settle();
        EXPECT_EQ(pager->contentOffset(), (Point{c.page, 0}));
        EXPECT_EQ(delegate_->log.back(), "didEndDecelerating decelerating=0");
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetPassesThroughTheMiddleAndEndsOnce) {
    scroll_->setContentOffset({0, 400}, true);
    EXPECT_EQ(scroll_->contentOffset().y, 0);
    loop_->advance(core::seconds(0.15));
    EXPECT_NEAR(scroll_->contentOffset().y, 200, 20);
    settle();
    EXPECT_EQ(scroll_->contentOffset().y, 400);
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"didEndScrollingAnimation"}));

    // An offset set at once interrupts the animation: no end call, no further movement.
    delegate_->log.clear();
    scroll_->setContentOffset({0, 0}, true);
    loop_->advance(core::seconds(0.1));
    scroll_->setContentOffset({0, 10});
    settle();
    EXPECT_EQ(scroll_->contentOffset().y, 10);
    EXPECT_TRUE(delegate_->log.empty());

    // scrollRectToVisible moves only as far as needed.
    scroll_->scrollRectToVisible(Rect(0, 600, 10, 100), false);
    EXPECT_EQ(scroll_->contentOffset().y, 220);
    scroll_->scrollRectToVisible(Rect(0, 300, 10, 100), false);
    EXPECT_EQ(scroll_->contentOffset().y, 220);
    scroll_->scrollRectToVisible(Rect(0, 50, 10, 10), false);
    EXPECT_EQ(scroll_->contentOffset().y, 50);
}

TEST_F(ScrollViewTest, NothingIsToldToADelegateThatIsGoneAndAMovingViewCanBeDropped) {
    delegate_.reset();
    scroll_->beginDragging();
    scroll_->dragTo({0, 100});
    scroll_->endDragging({0, 500});
    std::weak_ptr<ScrollView> weak = scroll_;
    scroll_.reset();
    EXPECT_TRUE(weak.expired());
    settle();  // the motion's timer must not touch the destroyed view
}

TEST_F(ScrollViewTest, AFingerDraggedThroughTheWindowScrollsTheContent) {
    ui::Window::resetForTesting();
    auto window = ui::create<ui::Window>(Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    window->addSubview(scroll_);
    ui::EventInjector injector;
    injector.drag({{160, 400}, {160, 100}}, core::seconds(0.3), 6);
    // The recogniser's threshold is taken up without a jump; after it the content follows.
    double afterDrag = scroll_->contentOffset().y;
    EXPECT_GE(afterDrag, 250);
    EXPECT_LE(afterDrag, 300);
    EXPECT_EQ(delegate_->log.at(0), "willBeginDragging dragging=1");
    EXPECT_EQ(delegate_->log.at(1), "didEndDragging decelerate=1 dragging=0");
    settle();
    EXPECT_GT(scroll_->contentOffset().y, afterDrag);  // it coasted on after the finger lifted
    EXPECT_NE(ui::ViewDump::line(*scroll_).find("offset=(0,"), std::string::npos);

    // With scrolling off, the same finger moves nothing.
    scroll_->setContentOffset({0, 0});
    scroll_->setScrollEnabled(false);
    injector.drag({{160, 400}, {160, 100}}, core::seconds(0.3), 6);
    settle();
    EXPECT_EQ(scroll_->contentOffset().y, 0);
    ui::Window::resetForTesting();
}

// A horizontal pager of vertical lists, as the home tab nests them: each drag goes to the scroll
// view that can scroll along it.
TEST_F(ScrollViewTest, NestedScrollViewsShareDragsByDirection) {
    ui::Window::resetForTesting();
    auto window = ui::create<ui::Window>(Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto pager = ui::create<ScrollView>(Rect(0, 0, 320, 480));
    pager->setContentSize({960, 480});
    pager->setPagingEnabled(true);
    window->addSubview(pager);
    pager->addSubview(scroll_);
    ui::EventInjector injector;

    injector.drag({{300, 200}, {40, 210}}, core::seconds(0.3), 6);
    settle();
    EXPECT_EQ(pager->contentOffset(), (Point{320, 0}));
    EXPECT_EQ(scroll_->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(delegate_->log.empty());

    pager->setContentOffset({0, 0});
    injector.drag({{160, 400}, {150, 200}}, core::seconds(0.3), 6);
    settle();
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
    EXPECT_GT(scroll_->contentOffset().y, 150);
    ui::Window::resetForTesting();
}

}  // namespace scroll_view_test
