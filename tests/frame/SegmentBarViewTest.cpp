/*
 * Checks a horizontally scrolling bar of title segments in its two modes. In top-channel mode each
 * segment can carry a red count badge, and selecting a channel clears that badge and writes the
 * channel's newest item id into the last-seen pairs kept in the settings; in children mode the bar
 * draws a red underline that follows paging and selection instead. Selection by selectIndex and by
 * a tap is checked for the button marks, badges, stored pairs, delegate calls and scrolling. The
 * fixture supplies the fake measurer, under which four Chinese characters make a 60-point segment,
 * and a virtual clock that advance moves so animations can finish.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/SegmentBarView.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "tests/frame/SegmentNaviTestSupport.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"

namespace segment_bar_view_test {

using segmenttest::Log;
using segmenttest::RecordingDelegate;
using ui::Rect;
using HAlign = ui::Control::HorizontalAlignment;

// Four Chinese characters: 30 points at 15, so a mode 0 segment is 60 wide.
const std::string kFour = "新闻频道";

class SegmentBarViewTest : public segmenttest::SegmentFixture {
protected:
    // A top-channel bar as the home tab's outer container makes it in Chinese.
    std::shared_ptr<SegmentBarView> topBar(std::size_t segments,
                                           std::optional<std::vector<std::int64_t>> counts = {},
                                           double width = 262) {
        // The bar starts at x 58 and 262 wide by default, holding segments of four characters
        // each, that is 60 points apiece in this mode.
        return SegmentBarView::initWithFrame(Rect(58, 25, width, 28),
                                             std::vector<std::string>(segments, kFour), counts,
                                             SegmentBarView::kTopChannelsMode);
    }
    // The bar tells a recording delegate; the delegate lives as long as the test.
    void listen(SegmentBarView& bar) {
        // The fixture keeps the delegate alive itself because the bar does not hold on to it, as
        // the last test shows.
        delegate_ = std::make_shared<RecordingDelegate>(log_);
        bar.setClickDelegate(delegate_);
    }
    // Finds the first image-view subview of a button and returns nullptr when there is none, which
    // is how the tests tell that a segment has no badge at all.
    static std::shared_ptr<IMImageView> badgeOf(const ui::Button& button) {
        for (const auto& child : button.subviews()) {
            if (auto badge = std::dynamic_pointer_cast<IMImageView>(child)) return badge;
        }
        return nullptr;
    }
    static std::shared_ptr<IMLabel> badgeLabel(const ui::Button& button) {
        auto badge = badgeOf(button);
        // The badge's text is taken to be its first subview.
        return badge ? std::dynamic_pointer_cast<IMLabel>(badge->subviews().front()) : nullptr;
    }

    // Shared with the delegate, so every "bar N" entry it writes is visible here.
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    std::shared_ptr<RecordingDelegate> delegate_;
};

TEST_F(SegmentBarViewTest, BadgesShowCountsUpToNinetyNineInTheCornerAwayFromTheTitle) {
    struct Row {
        std::int64_t count;
        bool hidden;
        const char* text;
        double fontSize;
    } rows[] = {
        {0, true, "", 10},      {7, false, "7", 10},      {99, false, "99", 10},
        {100, false, "...", 8}, {12345, false, "...", 8},
    };
    struct Layout {
        const char* language;
        double badgeX;
        HAlign alignment;  // of a segment with news
        ui::EdgeInsets insets;
    } layouts[] = {
        {"zh-Hans", 60 - 19, HAlign::Left, {0, 5, 0, 0}},
        {"ug", 4, HAlign::Right, {0, 0, 0, 5}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.language);
        // The language is set before the bar is made, because every check below is of the bar as
        // it is built.
        Util::initUserLanguage(layout.language);
        std::vector<std::int64_t> counts;
        for (const Row& row : rows) counts.push_back(row.count);
        // One count per row, so segment i shows rows[i].
        auto bar = topBar(counts.size(), counts);
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            SCOPED_TRACE(rows[i].count);
            const ui::Button& button = *bar->buttonArray()[i];
            auto badge = badgeOf(button);
            ASSERT_TRUE(badge);
            // The badge frame is the same whether or not the badge is hidden.
            EXPECT_EQ(badge->frame(), Rect(layout.badgeX, 2, 20, 15));
            EXPECT_EQ(badge->backgroundColor(), ui::Color::redColor());
            EXPECT_EQ(badge->layer().cornerRadius, 7.5);
            EXPECT_EQ(badge->isHidden(), rows[i].hidden);
            auto label = badgeLabel(button);
            EXPECT_EQ(label->frame(), Rect(0, 0, 20, 15));
            EXPECT_EQ(label->text(), rows[i].text);
            EXPECT_EQ(label->font(), ui::Font::named("UKIJ CJK", rows[i].fontSize));
            EXPECT_EQ(label->textColor(), ui::Color::whiteColor());
            EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
            // A segment without news keeps its title in the middle.
            if (rows[i].count == 0) {
                EXPECT_EQ(button.contentHorizontalAlignment(), HAlign::Center);
                EXPECT_EQ(button.contentEdgeInsets(), ui::EdgeInsets{});
            } else {
                EXPECT_EQ(button.contentHorizontalAlignment(), layout.alignment);
                EXPECT_EQ(button.contentEdgeInsets(), layout.insets);
            }
        }
    }
}

TEST_F(SegmentBarViewTest, WithoutCountsNoBadgesAndCentredTitles) {
    for (const auto& counts :
         {std::optional<std::vector<std::int64_t>>{}, std::optional(std::vector<std::int64_t>{})}) {
        auto bar = topBar(3, counts);
        for (const auto& button : bar->buttonArray()) {
            EXPECT_FALSE(badgeOf(*button));
            EXPECT_EQ(button->contentHorizontalAlignment(), HAlign::Center);
        }
    }
    // Fewer counts than titles: the segments past the counts read as having no news.
    auto bar = topBar(3, std::vector<std::int64_t>{4});
    EXPECT_FALSE(badgeOf(*bar->buttonArray()[0])->isHidden());
    EXPECT_TRUE(badgeOf(*bar->buttonArray()[2])->isHidden());
}

TEST_F(SegmentBarViewTest, SelectingAChannelClearsItsBadgeAndRecordsItsNewestItem) {
    // Channels are (propId, newestId); the last-seen pairs are [id, newest] as strings, one per
    // channel here.
    storeChannels({{11, 500}, {22, 600}, {33, 700}});
    storeLastSeen({pair("11", "100"), pair("22", "200"), pair("33", "300")});
    auto bar = topBar(3, std::vector<std::int64_t>{5, 0, 150});
    listen(*bar);
    // Reading the settings is the bar's business at construction only.
    EXPECT_EQ(bar->arrForNow().size(), 3u);
    EXPECT_EQ(storedLastSeen(), core::Value(core::ValueArray{pair("11", "100"), pair("22", "200"),
                                                             pair("33", "300")}));

    // Segment 2 is channel 33 with newestId 700, so its pair becomes ("33", "700"), its badge is
    // hidden with "0" as text and its title goes back to the centre.
    bar->selectIndex(2);
    EXPECT_EQ(*log_, Log{"bar 2"});
    EXPECT_EQ(bar->selectedIndex(), 2);
    EXPECT_TRUE(bar->buttonArray()[2]->isSelected());
    EXPECT_FALSE(bar->buttonArray()[0]->isSelected());
    EXPECT_TRUE(badgeOf(*bar->buttonArray()[2])->isHidden());
    EXPECT_EQ(badgeLabel(*bar->buttonArray()[2])->text(), "0");
    EXPECT_EQ(bar->buttonArray()[2]->contentHorizontalAlignment(), HAlign::Center);
    const core::Value afterVisit(
        core::ValueArray{pair("11", "100"), pair("22", "200"), pair("33", "700")});
    EXPECT_EQ(storedLastSeen(), afterVisit);
    // The bar's own copy of the pairs matches what it stored.
    EXPECT_EQ(core::Value(bar->arrForLast()), afterVisit);
    // The other badges stay.
    EXPECT_FALSE(badgeOf(*bar->buttonArray()[0])->isHidden());

    // Selecting it again clears and records again, from the bar's own copy, but tells nobody.
    storeLastSeen({pair("33", "1")});
    badgeOf(*bar->buttonArray()[2])->setHidden(false);
    // Lets the first selection's scrolling finish, so the offset compared below is not taken in
    // the middle of an animation.
    advance(1);
    const ui::Point offset = bar->contentOffset();
    bar->selectIndex(2);
    EXPECT_EQ(*log_, Log{"bar 2"});
    EXPECT_TRUE(badgeOf(*bar->buttonArray()[2])->isHidden());
    EXPECT_EQ(storedLastSeen(), afterVisit);
    EXPECT_EQ(bar->contentOffset(), offset);
    // A repeated selection neither scrolls nor starts an animation.
    EXPECT_FALSE(ui::Animation::isAnimating(*bar));
}

TEST_F(SegmentBarViewTest, VisitIsRecordedOnlyWhereAStoredPairNamesTheChannel) {
    const core::ValueArray pairs{pair("11", "100"), pair("22", "200")};
    struct Case {
        const char* what;
        std::optional<std::string> navigation;
        std::optional<core::ValueArray> lastSeen;
        double mode;
        std::int32_t index;
        std::optional<core::Value> expected;
    } cases[] = {
        {"replaced", R"([{"propId":11,"newestId":7},{"propId":22,"newestId":9}])", pairs, 0, 1,
         core::Value(core::ValueArray{pair("11", "100"), pair("22", "9")})},
        {"every pair of the channel", R"([{"propId":11,"newestId":7}])",
         core::ValueArray{pair("11", "1"), pair("x", "2"), core::Value("junk"), pair("11", "3")}, 0,
         0,
         core::Value(core::ValueArray{pair("11", "7"), pair("x", "2"), core::Value("junk"),
                                      pair("11", "7")})},
        {"no list stored", R"([{"propId":11,"newestId":7}])", std::nullopt, 0, 0, std::nullopt},
        {"blank list", R"([{"propId":11,"newestId":7}])", core::ValueArray{}, 0, 0,
         core::Value(core::ValueArray{})},
        {"channel without a pair", R"([{"propId":11},{"propId":33,"newestId":9}])", pairs, 0, 1,
         core::Value(pairs)},
        {"more titles than channels", R"([{"propId":11,"newestId":7}])", pairs, 0, 2,
         core::Value(pairs)},
        {"no navigation stored", std::nullopt, pairs, 0, 1, core::Value(pairs)},
        {"navigation unreadable", "{not json", pairs, 0, 1, core::Value(pairs)},
        {"child bar keeps no books", R"([{"propId":11},{"propId":22,"newestId":9}])", pairs, 1, 1,
         core::Value(pairs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both navigation keys are removed before each case so that nothing stored by the previous
        // case is left over.
        clearNavigation();
        if (c.navigation) storeNavigation(*c.navigation);
        if (c.lastSeen) storeLastSeen(*c.lastSeen);
        auto bar = SegmentBarView::initWithFrame(
            Rect(58, 25, 262, 28), std::vector<std::string>(3, kFour), std::nullopt, c.mode);
        bar->selectIndex(c.index);
        // The selection itself takes place even in the cases where nothing is recorded.
        EXPECT_EQ(bar->selectedIndex(), c.index);
        EXPECT_EQ(storedLastSeen(), c.expected);
    }
}

TEST_F(SegmentBarViewTest, IndexOutsideTheSegmentsDoesNothing) {
    storeChannels({{11, 5}});
    storeLastSeen({pair("11", "1")});
    for (std::size_t segments : {0u, 3u}) {
        auto bar = topBar(segments);
        listen(*bar);
        // -1, exactly the number of segments, and 1000 are all outside the row, for an empty bar
        // and for a three-segment one alike.
        for (std::int32_t index : {-1, static_cast<std::int32_t>(segments), 1000}) {
            bar->selectIndex(index);
            EXPECT_EQ(bar->selectedIndex(), 0);
        }
        EXPECT_TRUE(log_->empty());
        // No out-of-range index told the delegate or touched the stored pair.
        EXPECT_EQ(storedLastSeen(), core::Value(core::ValueArray{pair("11", "1")}));
    }
}

TEST_F(SegmentBarViewTest, TapSelectsAnotherSegmentOnly) {
    storeChannels({{11, 5}, {22, 6}});
    storeLastSeen({pair("11", "1"), pair("22", "2")});
    auto bar = topBar(2);
    listen(*bar);
    auto window = ui::create<ui::Window>(Rect(0, 0, 320, 480));
    window->addSubview(bar);
    // The bar has to be in a key, visible window before the event injector can deliver taps to its
    // buttons.
    window->makeKeyAndVisible();
    ui::EventInjector input;

    // tap returns true once the event has reached the button.
    EXPECT_TRUE(input.tap(*bar->buttonArray()[1]));
    EXPECT_EQ(*log_, Log{"bar 1"});
    EXPECT_EQ(bar->selectedIndex(), 1);
    // A tap on the selected segment is no visit: nothing is recorded or told.
    storeLastSeen({pair("22", "0")});
    EXPECT_TRUE(input.tap(*bar->buttonArray()[1]));
    EXPECT_EQ(*log_, Log{"bar 1"});
    EXPECT_EQ(storedLastSeen(), core::Value(core::ValueArray{pair("22", "0")}));

    EXPECT_TRUE(input.tap(*bar->buttonArray()[0]));
    EXPECT_EQ(*log_, (Log{"bar 1", "bar 0"}));
    // The stale ("22", "0") is replaced by the bar's own list, which already holds 22 at 6 from
    // the first tap and now also has 11 at 5.
    EXPECT_EQ(storedLastSeen(), core::Value(core::ValueArray{pair("11", "5"), pair("22", "6")}));
}

TEST_F(SegmentBarViewTest, SelectionScrollsItsNeighbourIntoView) {
    // Ten 60-point segments in a 300-point bar: the thirds lie at 100 and 200.
    auto bar = topBar(10, {}, 300);
    ASSERT_EQ(bar->contentSize(), (ui::Size{600, 28}));
    struct Step {
        std::int32_t index;
        double offset;  // once the scrolling has finished
    } steps[] = {
        {3, 0},    // left edge at 180: in the middle third, no scrolling
        {4, 60},   // at 240, beyond two thirds: segment 5 (300 to 360) comes into view
        {6, 180},  // at 360 - 60 = 300: segment 7 ends at 480
        {9, 300},  // the last brings itself into view
        {5, 240},  // at 300 - 300 = 0, left of a third: segment 4 starts at 240
        {0, 0},    // the first brings itself into view
        {2, 0},    // at 120: middle third
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        bar->selectIndex(step.index);
        // One second of virtual time lets the scrolling finish before the offset is read.
        advance(1);
        EXPECT_EQ(bar->contentOffset().x, step.offset);
    }
}

TEST_F(SegmentBarViewTest, UyghurRowNarrowerThanTheBarEndsAtItsRightEdge) {
    struct Case {
        const char* language;
        std::size_t segments;
        Rect frame;
    } cases[] = {
        // 2 × 60 in 262: the origin becomes 262 - 120, the width stays.
        {"ug", 2, Rect(142, 25, 262, 28)},
        // Wider rows scroll instead.
        {"ug", 6, Rect(0, 25, 262, 28)},
        {"zh-Hans", 2, Rect(0, 25, 262, 28)},
    };
    // The bar is built from an origin of 0 here, not 58, so the moved origin can be read directly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segments);
        Util::initUserLanguage(c.language);
        auto bar = SegmentBarView::initWithFrame(Rect(0, 25, 262, 28),
                                                 std::vector<std::string>(c.segments, kFour),
                                                 std::nullopt, SegmentBarView::kTopChannelsMode);
        EXPECT_EQ(bar->frame(), c.frame);
        EXPECT_EQ(bar->contentSize().width, 60.0 * static_cast<double>(c.segments));
        // The first button sits at 0 in both languages: the buttons themselves are not laid out in
        // mirror order.
        EXPECT_EQ(bar->buttonArray().front()->frame(), Rect(0, 0, 60, 28));
    }
}

TEST_F(SegmentBarViewTest, UnderlinePlacedBetweenSegmentsAndSlidesOnSelection) {
    // 13 points at 13 per two units: widths 33, 46, 59, 33 at x 0, 33, 79, 138.
    auto bar = SegmentBarView::initWithFrame(Rect(0, 0, 320, 32),
                                             {"热点", "国内新闻", "国际新闻频道", "财经"},
                                             std::nullopt, SegmentBarView::kChildrenMode);
    ASSERT_TRUE(bar->lineView());
    EXPECT_TRUE(bar->isHeader());
    // The underline is the last subview, so it is drawn over the buttons.
    EXPECT_EQ(bar->subviews().back(), bar->lineView());
    EXPECT_EQ(bar->lineView()->frame(), Rect(0, 30, 33, 2));
    EXPECT_EQ(bar->lineView()->backgroundColor(), ui::Color::redColor());
    struct Case {
        float page, ratio;
        Rect line;
    } cases[] = {
        {0, 0, Rect(0, 30, 33, 2)},
        {2, 0.5, Rect((79 + 138) / 2.0, 30, (59 + 33) / 2.0, 2)},
        {1, 0.25, Rect(33 + 0.25 * 46, 30, 46 + 0.25 * 13, 2)},
        // Past the last segment the missing one counts as 0 wide at 0.
        {3, 0, Rect(138, 30, 33, 2)},
        {3, 0.5, Rect(69, 30, 16.5, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page + c.ratio);
        bar->setLineOffsetWithPage(c.page, c.ratio);
        EXPECT_EQ(bar->lineView()->frame(), c.line);
    }

    // Starting from segment 0 lets the slide to segment 2 be watched from x 0 to x 79.
    bar->setLineOffsetWithPage(0, 0);
    bar->selectIndex(2);
    advance(0.1);
    // The presentation frame shows where the animation has the line now, rather than where it ends
    // up.
    Rect midway = bar->lineView()->presentationFrame();
    EXPECT_GT(midway.x(), 0);
    EXPECT_LT(midway.x(), 79);
    advance(0.1);
    // After 0.2 seconds in all, the slide has finished at segment 2's x and width.
    EXPECT_EQ(bar->lineView()->presentationFrame(), Rect(79, 30, 59, 2));
    // No underline in a top-channel bar: placing it is harmless.
    auto top = topBar(2);
    EXPECT_FALSE(top->lineView());
    top->setLineOffsetWithPage(1, 0.5);
}

TEST_F(SegmentBarViewTest, ChannelBarSelectingItsSelectedSegmentMarksItAndTellsNobody) {
    auto bar = SegmentBarView::initWithFrame(Rect(0, 0, 320, 32), {"热点", "国内新闻", "财经"},
                                             std::nullopt, SegmentBarView::kChildrenMode);
    listen(*bar);
    const auto& buttons = bar->buttonArray();
    auto selected = [&] {
        std::vector<bool> marks;
        for (const auto& button : buttons) marks.push_back(button->isSelected());
        return marks;
    };
    // As its container does once the bar is made.
    bar->selectIndex(0);
    // The first selectIndex(0) marks segment 0 even though 0 is already the selected index, and
    // tells nobody.
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(log_->empty());

    bar->selectIndex(2);
    bar->selectIndex(2);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    // The repeated selectIndex(2) marks the same segment and adds no second log entry.
    EXPECT_EQ(*log_, Log{"bar 2"});
    EXPECT_EQ(bar->selectedIndex(), 2);

    // A selected index set from outside the row leaves no segment to clear.
    bar->setSelectedIndex(7);
    bar->selectIndex(1);
    // Index 7 has no button, so selecting 1 cannot unmark segment 2, and both end up marked.
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(*log_, (Log{"bar 2", "bar 1"}));
}

TEST_F(SegmentBarViewTest, ClickDelegateIsNotKeptAlive) {
    auto bar = topBar(3);
    auto delegate = std::make_shared<RecordingDelegate>(log_);
    // The bar keeps only a weak reference, so once the test drops its own pointer, clickDelegate
    // is null.
    bar->setClickDelegate(delegate);
    EXPECT_EQ(bar->clickDelegate(), delegate);
    delegate.reset();
    EXPECT_EQ(bar->clickDelegate(), nullptr);
    // Selection still works with no delegate; it just tells nobody.
    bar->selectIndex(1);
    EXPECT_EQ(bar->selectedIndex(), 1);
    EXPECT_TRUE(log_->empty());
}

}  // namespace segment_bar_view_test
