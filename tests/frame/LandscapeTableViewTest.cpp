#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/LandscapeTableView.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/frame/SegmentNaviTestSupport.hpp"

namespace landscape_table_view_test {

using segmenttest::Log;
using segmenttest::RecordingDelegate;
using ui::Rect;

class LandscapeTableViewTest : public segmenttest::SegmentFixture {
protected:
    // A strip of n pages on screen in a window, below a 53-point bar, as the home tab has it.
    std::shared_ptr<LandscapeTableView> stripOnScreen(std::size_t n, double width = 320) {
        pages_.clear();
        for (std::size_t i = 0; i < n; ++i) pages_.push_back(ui::create<ui::ViewController>());
        auto strip = LandscapeTableView::initWithFrame(Rect(0, 53, width, 400), pages_);
        delegate_ = std::make_shared<RecordingDelegate>(log_);
        strip->setSwipeDelegate(delegate_);
        window_ = ui::create<ui::Window>(Rect(0, 0, 320, 480));
        window_->addSubview(strip);
        window_->makeKeyAndVisible();
        return strip;
    }
    // Where page i's view is on screen, rounded as dumps round it (the turns leave noise).
    std::string onScreen(std::size_t i) const {
        auto view = pages_[i]->viewIfLoaded();
        return ui::ViewDump::rect(view ? view->convertRectTo(view->bounds(), nullptr) : Rect());
    }
    // Drags one finger across the strip by dx and lifts it, slowly enough not to flick.
    void drag(double dx, bool lift = true) {
        // The first move takes the pan past its hysteresis; the content follows from there.
        const double begin = dx < 0 ? 180 : 220;
        input_.touchDown({200, 250});
        input_.touchMove({begin, 250});
        const int steps = 10;
        for (int s = 1; s <= steps; ++s) {
            advance(0.05);
            input_.touchMove({begin + dx * s / steps, 250});
        }
        advance(0.2);  // the finger rests before it lifts
        if (lift) input_.touchUp();
    }

    std::vector<ui::ViewControllerPtr> pages_;
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    std::shared_ptr<RecordingDelegate> delegate_;
    ui::EventInjector input_;
};

TEST_F(LandscapeTableViewTest, PagesRunLeftToRightEachFillingTheStrip) {
    auto strip = stripOnScreen(3);
    EXPECT_EQ(strip->backgroundColor(), ui::Color::redColor());
    const auto& table = strip->tableView();
    EXPECT_EQ(table->frame(), Rect(0, 0, 320, 400));
    // Turned: the table's rows are as tall as the strip is wide.
    EXPECT_EQ(table->bounds().size, (ui::Size{400, 320}));
    EXPECT_TRUE(table->isPagingEnabled());
    EXPECT_FALSE(table->bounces());
    EXPECT_FALSE(table->scrollsToTop());
    EXPECT_FALSE(table->showsVerticalScrollIndicator());
    EXPECT_EQ(table->separatorStyle(), ui::TableViewSeparatorStyle::None);
    EXPECT_EQ(table->backgroundColor(), ui::Color::white(0.75));

    window_->layoutIfNeeded();
    EXPECT_EQ(table->contentSize(), (ui::Size{400, 960}));
    EXPECT_EQ(onScreen(0), "(0,53,320,400)");
    // Only the page in view is asked for.
    EXPECT_FALSE(pages_[1]->isViewLoaded());
    auto cell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "ViewCell");
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_EQ(pages_[0]->view()->superview(), cell->contentView());

    // Halfway: page 0 leaves to the left as page 1 comes in from the right.
    table->setContentOffset({0, 160});
    EXPECT_EQ(onScreen(0), "(-160,53,320,400)");
    EXPECT_EQ(onScreen(1), "(160,53,320,400)");
    strip->selectIndex(2);
    EXPECT_EQ(onScreen(2), "(0,53,320,400)");
    EXPECT_EQ(table->contentOffset(), (ui::Point{0, 640}));
}

TEST_F(LandscapeTableViewTest, SelectingBeforeTheFirstLayoutStartsThere) {
    auto strip = stripOnScreen(3);
    strip->selectIndex(2);
    EXPECT_EQ(*log_, Log{"scroll 640"});
    window_->layoutIfNeeded();
    EXPECT_EQ(strip->tableView()->contentOffset(), (ui::Point{0, 640}));
    EXPECT_EQ(onScreen(2), "(0,53,320,400)");
    // The pages it starts beyond are never made.
    EXPECT_FALSE(pages_[0]->isViewLoaded());
    EXPECT_FALSE(pages_[1]->isViewLoaded());
}

TEST_F(LandscapeTableViewTest, JumpReportsTheMoveButNoRest) {
    auto strip = stripOnScreen(4);
    window_->layoutIfNeeded();
    strip->selectIndex(3);
    strip->selectIndex(1);
    strip->selectIndex(1);  // already there
    EXPECT_EQ(*log_, (Log{"scroll 960", "scroll 320"}));
}

TEST_F(LandscapeTableViewTest, SwipeReportsEveryMoveThenThePageItRestsOn) {
    auto strip = stripOnScreen(3);
    window_->layoutIfNeeded();
    struct Case {
        double dx;
        double offset;
        const char* rest;
    } cases[] = {
        {-200, 320, "content 1"},  // past half a page to the left: the next page
        {-100, 320, "content 1"},  // not far enough: back to the page it started on
        {200, 0, "content 0"},     // rightwards: the previous page
        {100, 0, nullptr},         // at the first page already: nothing moves, nothing rests
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        log_->clear();
        drag(c.dx);
        advance(1);
        EXPECT_EQ(strip->tableView()->contentOffset(), (ui::Point{0, c.offset}));
        if (!c.rest) {
            EXPECT_TRUE(log_->empty());
            continue;
        }
        ASSERT_GE(log_->size(), 2u);
        EXPECT_EQ(log_->back(), c.rest);
        for (std::size_t i = 0; i + 1 < log_->size(); ++i)
            EXPECT_EQ((*log_)[i].rfind("scroll ", 0), 0u);
        EXPECT_EQ((*log_)[log_->size() - 2],
                  "scroll " + std::to_string(static_cast<int>(c.offset)));
    }

    // A quick stroke turns one page.
    log_->clear();
    input_.swipe({250, 250}, ui::SwipeGestureRecognizer::Left, 60);
    advance(1);
    EXPECT_EQ(strip->tableView()->contentOffset(), (ui::Point{0, 320}));
    EXPECT_EQ(log_->back(), "content 1");
}

TEST_F(LandscapeTableViewTest, OutOfRangeEmptyAndZeroWidthAreHarmless) {
    auto strip = stripOnScreen(3);
    window_->layoutIfNeeded();
    for (std::int32_t index : {-1, 3, 1000}) strip->selectIndex(index);
    EXPECT_TRUE(log_->empty());

    // An empty list leaves the pages; a new one replaces them and the rows.
    auto before = strip->cellDataSource();
    strip->reloadTableWithArray({});
    EXPECT_EQ(strip->cellDataSource(), before);
    auto page = ui::create<ui::ViewController>();
    strip->reloadTableWithArray({page});
    EXPECT_EQ(strip->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(page->view()->superview(),
              strip->tableView()->cellForRowAtIndexPath({0, 0})->contentView());

    // No pages: no rows.
    auto empty = stripOnScreen(0);
    window_->layoutIfNeeded();
    EXPECT_EQ(empty->tableView()->numberOfRowsInSection(0), 0);
    empty->selectIndex(0);
    EXPECT_TRUE(log_->empty());

    // No width: nothing to page through, and coming to rest names no page.
    auto thin = stripOnScreen(3, 0);
    window_->layoutIfNeeded();
    thin->scrollViewDidEndDecelerating(*thin->tableView());
    drag(-100);
    advance(1);
    for (const auto& entry : *log_) EXPECT_EQ(entry.rfind("content", 0), std::string::npos);
}

TEST_F(LandscapeTableViewTest, SwipeDelegateIsNotKeptAlive) {
    auto strip = stripOnScreen(3);
    window_->layoutIfNeeded();
    delegate_.reset();
    EXPECT_EQ(strip->swipeDelegate(), nullptr);
    strip->selectIndex(1);
    drag(-200);
    advance(1);
    EXPECT_TRUE(log_->empty());
    EXPECT_EQ(strip->tableView()->contentOffset(), (ui::Point{0, 640}));
}

}  // namespace landscape_table_view_test
