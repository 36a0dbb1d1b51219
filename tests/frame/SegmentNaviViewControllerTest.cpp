/*
 * Checks the segment container, which is a bar of segment buttons above a sideways table ("the
 * strip") that shows one child page per row, in Chinese and Uyghur. It checks where the container
 * starts and what it records as seen, how it looks, in what order a tap or swipe selects, moves
 * the strip and slides the underline, and which pages get appearance calls. It also covers empty
 * and out-of-range input, a zero-width screen, and what the container owns. Pages and the
 * recording container write to one shared log, so the order of events across bar, strip and pages
 * can be read in one place. SetUp creates that log before any page is made, and TearDown drops it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/LandscapeTableView.hpp"
#include "frame/SegmentBarView.hpp"
#include "frame/SegmentNaviViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/ViewDump.hpp"
#include "tests/frame/SegmentNaviTestSupport.hpp"

namespace segment_navi_view_controller_test {

using segmenttest::Log;
using segmenttest::RecordingPage;
using ui::Rect;

// Two Chinese units a segment title: the fake measurer makes mode 1 segments 33, 46, 59 and 33
// points wide, at 0, 33, 79 and 138.
const std::vector<std::string> kChildTitles = {"热点", "国内新闻", "国际新闻频道", "财经"};

// Shared by every page made in pages() and by RecordingContainer. It exists only between SetUp and
// TearDown, and the overrides dereference it without a check, so containers and pages that log
// must be built inside a test.
std::shared_ptr<Log> gLog;

// A container that writes down what it is told, with what the bar, the strip and the underline
// show at that moment, so that the order of the steps can be read off the log.
class RecordingContainer : public SegmentNaviViewController {
public:
    // Logs before handing on to the base method. The entry therefore shows the bar already
    // selected and the underline already aimed, while the strip still sits where it was. Calling
    // the base first would record the strip after its jump instead.
    void barSelectedIndexChanged(std::int32_t index) override {
        gLog->push_back("bar " + std::to_string(index) +
                        " selected=" + std::to_string(barView()->selectedIndex()) +
                        " strip=" + strip() + " line=" + line());
        SegmentNaviViewController::barSelectedIndexChanged(index);
    }
    void contentSelectedIndexChanged(std::int32_t index) override {
        gLog->push_back("content " + std::to_string(index));
        SegmentNaviViewController::contentSelectedIndexChanged(index);
    }
    // The two entries bracket the base method, which moves the underline. The log can then show
    // that the underline follows the strip's reported offset, for example "scroll 640" then
    // "underline 79".
    void scrollOffsetChanged(ui::Point offset) override {
        gLog->push_back("scroll " + ui::ViewDump::number(offset.y) + " strip=" + strip());
        SegmentNaviViewController::scrollOffsetChanged(offset);
        gLog->push_back("underline " + line());
    }

private:
    // Reads y because pages are rows of a table turned sideways: each page is 320 points along y.
    // Page i therefore rests at i * 320; page 2 sits at 640, and the ug dump shows the second of
    // two pages at offset (0,320).
    std::string strip() const {
        return ui::ViewDump::number(contentTable()->tableView()->contentOffset().y);
    }
    // Where the underline is headed (it may still be sliding there).
    std::string line() const {
        // A mode 0 bar has no underline in the dumps, so there may be no view to read.
        auto view = barView()->lineView();
        return view ? ui::ViewDump::number(view->frame().x()) : "none";
    }
};

class SegmentNaviViewControllerTest : public segmenttest::SegmentFixture {
protected:
    // The log is made after the fixture is set up and before any page, so every page of the test
    // holds the same fresh log.
    void SetUp() override {
        SegmentFixture::SetUp();
        gLog = std::make_shared<Log>();
    }
    // Drops the log so that nothing from one test's pages shows up in the next.
    void TearDown() override {
        gLog.reset();
        SegmentFixture::TearDown();
    }

    // Names pages by prefix and index, for example "p2" or "p0-1", which is how their entries read
    // in the log. Each page holds the gLog current at the time it is made.
    static std::vector<ui::ViewControllerPtr> pages(const std::string& prefix, std::size_t n) {
        std::vector<ui::ViewControllerPtr> out;
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back(ui::create<RecordingPage>(prefix + std::to_string(i), gLog));
        }
        return out;
    }
    // An inner container of the home tab: bar offset 0, height 32, mode 1, no counts.
    template <class T = SegmentNaviViewController>
    static std::shared_ptr<T> inner(const std::vector<std::string>& titles,
                                    const std::vector<ui::ViewControllerPtr>& children) {
        // The template parameter lets the same factory build a RecordingContainer. The
        // std::nullopt passed for the counts gives the inner bars no badges, as the child rows in
        // the dumps show.
        return SegmentNaviViewController::initWithItems<T>(titles, std::nullopt, children, 0, 32,
                                                           ui::Color::whiteColor(),
                                                           SegmentBarView::kChildrenMode);
    }
    // The outer container: bar offset 25, height 28, mode 0.
    static std::shared_ptr<SegmentNaviViewController> outer(
        const std::vector<std::string>& titles, std::optional<std::vector<std::int64_t>> counts,
        const std::vector<ui::ViewControllerPtr>& children) {
        // The dumps show this bar at y 25 for the 25.8 passed, and the strip starting at 53, which
        // is 25 plus the height of 28.
        return SegmentNaviViewController::initWithItems(titles, counts, children, 25.8, 28,
                                                        ui::Color::whiteColor(),
                                                        SegmentBarView::kTopChannelsMode);
    }
    // Drags one finger across the strip by dx and, unless told otherwise, lifts it after a rest.
    void drag(double dx, bool lift = true) {
        // The first move of 20 points in the drag's own direction is not counted. The half-drag
        // test relies on this: after a drag of -160 the strip has moved 160, not 180.
        const double begin = dx < 0 ? 180 : 220;  // past the pan's hysteresis
        input_.touchDown({200, 300});
        input_.touchMove({begin, 300});
        // Ten moves 0.05 s apart cover dx from begin; for dx -200 the finger goes 180, 160, ...
        // down to -20. The 0.2 s rest follows the last move. With lift false the finger stays
        // down, so a test can inspect the mid-drag state and then lift or cancel.
        for (int s = 1; s <= 10; ++s) {
            advance(0.05);
            input_.touchMove({begin + dx * s / 10, 300});
        }
        advance(0.2);
        if (lift) input_.touchUp();
    }
    // rfind(prefix, 0) == 0 tests for a prefix. Offset entries are dropped because a swipe sends
    // one per frame, and their number depends on timing, while the remaining entries must match
    // exactly.
    static Log withoutMoves(const Log& log) {
        Log out;
        for (const auto& entry : log) {
            if (entry.rfind("scroll", 0) != 0 && entry.rfind("underline", 0) != 0) {
                out.push_back(entry);
            }
        }
        return out;
    }
    // Converting to nullptr gives window coordinates. A frame given in the bar's own coordinates
    // can then be compared with the screen positions the dumps use.
    static std::string screenRect(const ui::View& view, Rect rect) {
        return ui::ViewDump::rect(view.convertRectTo(rect, nullptr));
    }

    ui::EventInjector input_;
};

TEST_F(SegmentNaviViewControllerTest, StartsOnTheLastChannelInUyghurAndTheFirstInChinese) {
    // Each case gives the starting index, the strip offset (index * 320), the title shown, and the
    // last-seen counts stored once the container has been built.
    struct Case {
        const char* language;
        std::int32_t index;
        double stripOffset;
        const char* title;
        core::ValueArray recorded;
    } cases[] = {
        {"ug", 2, 640, "ئۈچ", {pair("1", "10"), pair("2", "20"), pair("3", "33")}},
        // The Chinese start selects nothing new, so the title waits for the first change.
        {"zh-Hans", 0, 0, "", {pair("1", "11"), pair("2", "20"), pair("3", "30")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is set before the container is built because the starting segment, and so
        // the stored counts, are chosen at creation, as the checks made before show() confirm.
        Util::initUserLanguage(c.language);
        storeChannels({{1, 11}, {2, 22}, {3, 33}});
        // The stored counts and last-seen counts differ for every channel, so the recorded values
        // reveal which channel was taken as seen. For ug at index 2, channel "3" goes from 30 to
        // 33. For zh-Hans at index 0, channel "1" goes from 10 to 11.
        storeLastSeen({pair("1", "10"), pair("2", "20"), pair("3", "30")});
        // Clears entries left by the previous case's pages. Pages log nothing until shown, so
        // after show() only the starting page's entries can appear.
        gLog->clear();
        auto container = outer({"بىر", "ئىككى", "ئۈچ"}, std::nullopt, pages("p", 3));
        EXPECT_EQ(container->currentIndex(), c.index);
        EXPECT_EQ(container->barView()->selectedIndex(), c.index);
        EXPECT_TRUE(container->barView()->buttonArray()[c.index]->isSelected());
        EXPECT_EQ(container->title(), c.title);
        EXPECT_EQ(storedLastSeen(), core::Value(c.recorded));
        EXPECT_EQ(container->children().size(), 3u);

        // The strip is laid out only once the container is on screen, so its offset is checked
        // after show(). For ug it rests at 2 * 320 = 640.
        show(container);
        EXPECT_EQ(container->contentTable()->tableView()->contentOffset().y, c.stripOffset);
        auto page = container->contentTable()->cellDataSource()[c.index];
        EXPECT_EQ(screenRect(*page->view(), page->view()->bounds()), "(0,53,320,428)");
        const std::string name = "p" + std::to_string(c.index);
        // Only the starting page is told it appears; the other two get no calls.
        EXPECT_EQ(*gLog, (Log{name + " willAppear", name + " didAppear"}));
    }
}

// The look of the home tab, nested as the tab shell builds it: top channels with badges over
// pages that are containers of child channels.
TEST_F(SegmentNaviViewControllerTest, LookInBothLanguages) {
    struct Case {
        const char* language;
        std::vector<std::string> top;
        std::vector<std::string> children;
        const char* dump;
    } cases[] = {
        // The logo's 58 points stay free at the left; the first segment is selected, its badge
        // cleared, and the strip shows the first page. An inner container keeps the size it was
        // made with, the screen's, under its page.
        {"zh-Hans", {"推荐", "本地新闻"}, {"热点", "国内新闻"}, R"(View (0,0,320,480) bg=#000000
  SegmentBarView (58,25,262,28) bg=#000000 clips offset=(0,0) contentSize=(105,28)
    Button (0,0,45,28) tag=100 bg=#00000000 selected title="推荐" font="UKIJ CJK",15 titleColor=#000000 background=#ffffff
      IMImageView (26,2,20,15) hidden bg=#ff0000 radius=7.5 clips
        IMLabel (0,0,20,15) bg=#00000000 text="0" align=center font="UKIJ CJK",10 textColor=#ffffff
      Label (15,5,15,18) text="推荐" font="UKIJ CJK",15
    Button (45,0,60,28) tag=101 bg=#00000000 title="本地新闻" font="UKIJ CJK",15 titleColor=#808080 background=#000000
      IMImageView (41,2,20,15) bg=#ff0000 radius=7.5 clips
        IMLabel (0,0,20,15) bg=#00000000 text="..." align=center font="UKIJ CJK",8 textColor=#ffffff
      Label (5,5,30,18) text="本地新闻" font="UKIJ CJK",15 textColor=#808080
  LandscapeTableView (0,53,320,428) bg=#ff0000
    TableView (0,0,320,428) bg=#bfbfbf clips offset=(0,0) contentSize=(428,640)
      TableViewCell (0,0,428,320) bg=#ffffff reuse="ViewCell"
        View (0,0,320,428) bg=#00000000
          View (0,0,320,428) bg=#ffffff
            View (0,30,320,2) alpha=0.7 bg=#808080
            SegmentBarView (58,0,262,32) bg=#00000000 clips offset=(0,0) contentSize=(79,32)
              Button (0,0,33,32) tag=100 bg=#00000000 selected title="热点" font="UKIJ CJK",13 titleColor=#ff0000
                Label (10,8,13,16) text="热点" font="UKIJ CJK",13 textColor=#ff0000
              Button (33,0,46,32) tag=101 bg=#00000000 title="国内新闻" font="UKIJ CJK",13 titleColor=#000000
                Label (10,8,26,16) text="国内新闻" font="UKIJ CJK",13
              ImageView (0,30,33,2) bg=#ff0000
            LandscapeTableView (0,32,320,453) bg=#ff0000
              TableView (0,0,320,453) bg=#bfbfbf clips offset=(0,0) contentSize=(453,640)
                TableViewCell (0,0,453,320) bg=#ffffff reuse="ViewCell"
                  View (0,0,320,453) bg=#00000000
                    View (0,0,320,453)
)"},
        // The rows end where the logo begins, the last segment is selected and its page shown;
        // badges sit at the left and titles with news keep to the right.
        {"ug", {"تەۋسىيە", "يەرلىك"}, {"قىزىق", "دۆلەت ئىچى"}, R"(View (0,0,320,480) bg=#000000
  SegmentBarView (105,25,262,28) bg=#000000 clips offset=(0,0) contentSize=(157,28)
    Button (0,0,82.5,28) tag=100 bg=#00000000 title="تەۋسىيە" font="UKIJ CJK",15 titleColor=#808080 background=#000000
      IMImageView (4,2,20,15) hidden bg=#ff0000 radius=7.5 clips
        IMLabel (0,0,20,15) bg=#00000000 text="" align=center font="UKIJ CJK",10 textColor=#ffffff
      Label (14.75,5,53,18) text="تەۋسىيە" font="UKIJ CJK",15 textColor=#808080
    Button (82,0,75,28) tag=101 bg=#00000000 selected title="يەرلىك" font="UKIJ CJK",15 titleColor=#000000 background=#ffffff
      IMImageView (4,2,20,15) hidden bg=#ff0000 radius=7.5 clips
        IMLabel (0,0,20,15) bg=#00000000 text="0" align=center font="UKIJ CJK",8 textColor=#ffffff
      Label (12.5,5,45,18) text="يەرلىك" font="UKIJ CJK",15
  LandscapeTableView (0,53,320,428) bg=#ff0000
    TableView (0,0,320,428) bg=#bfbfbf clips offset=(0,320) contentSize=(428,640)
      TableViewCell (0,320,428,320) bg=#ffffff reuse="ViewCell"
        View (0,0,320,428) bg=#00000000
          View (0,0,320,428) bg=#ffffff
            View (0,30,320,2) alpha=0.7 bg=#808080
            SegmentBarView (125,0,262,32) bg=#00000000 clips offset=(0,0) contentSize=(137,32)
              Button (0,0,52.5,32) tag=100 bg=#00000000 title="قىزىق" font="UKIJ CJK",13 titleColor=#000000
                Label (9.75,8,33,16) text="قىزىق" font="UKIJ CJK",13
              Button (52,0,85,32) tag=101 bg=#00000000 selected title="دۆلەت ئىچى" font="UKIJ CJK",13 titleColor=#ff0000
                Label (10,8,65,16) text="دۆلەت ئىچى" font="UKIJ CJK",13 textColor=#ff0000
              ImageView (52,30,85,2) bg=#ff0000
            LandscapeTableView (0,32,320,453) bg=#ff0000
              TableView (0,0,320,453) bg=#bfbfbf clips offset=(0,320) contentSize=(453,640)
                TableViewCell (0,320,453,320) bg=#ffffff reuse="ViewCell"
                  View (0,0,320,453) bg=#00000000
                    View (0,0,320,453)
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Util::initUserLanguage(c.language);
        std::vector<ui::ViewControllerPtr> inners;
        // One inner container per top channel, each with its own two pages named "p<i>-0" and
        // "p<i>-1", as the tab shell nests them.
        for (std::size_t i = 0; i < c.top.size(); ++i) {
            inners.push_back(inner(c.children, pages("p" + std::to_string(i) + "-", 2)));
        }
        // The dumps show the zero-count badge hidden. In ug the second segment is selected, and
        // its badge is hidden with "0" shown.
        auto container = outer(c.top, std::vector<std::int64_t>{0, 120}, inners);
        show(container);
        EXPECT_EQ(ui::ViewDump::dump(*container->view()), c.dump);

        // Fonts and colours, which the dump leaves out. Top channels: black, grey titles turning
        // black on white when selected.
        const auto& top = *container->barView();
        EXPECT_EQ(container->view()->backgroundColor(), ui::Color::black());
        EXPECT_EQ(top.backgroundColor(), ui::Color::black());
        EXPECT_FALSE(top.showsHorizontalScrollIndicator());
        EXPECT_FALSE(top.bounces());
        // Background images are checked by their first pixel: black when normal and white when
        // selected. This gives the black-on-white look of the selected top channel.
        for (const auto& button : top.buttonArray()) {
            EXPECT_EQ(button->titleLabel()->font(), ui::Font::named("UKIJ CJK", 15));
            EXPECT_EQ(button->titleColor(ui::Control::Normal), ui::Color::gray());
            EXPECT_EQ(button->titleColor(ui::Control::Selected), ui::Color::black());
            EXPECT_EQ(button->backgroundImage(ui::Control::Normal)->pixel(0, 0),
                      ui::Color::black());
            EXPECT_EQ(button->backgroundImage(ui::Control::Selected)->pixel(0, 0),
                      ui::Color::whiteColor());
        }
        const auto& strip = *container->contentTable();
        EXPECT_EQ(strip.backgroundColor(), ui::Color::redColor());
        EXPECT_EQ(strip.tableView()->backgroundColor(), ui::Color::white(0.75));
        EXPECT_EQ(strip.tableView()->visibleCells().front()->contentView()->backgroundColor(),
                  ui::Color::clear());
        // Child channels: white under a clear bar, black titles turning red, a grey separator.
        auto child = std::static_pointer_cast<SegmentNaviViewController>(inners.front());
        EXPECT_EQ(child->view()->backgroundColor(), ui::Color::whiteColor());
        EXPECT_EQ(child->view()->subviews().front()->backgroundColor(), ui::Color::gray());
        EXPECT_EQ(child->barView()->backgroundColor(), ui::Color::clear());
        EXPECT_EQ(child->barView()->lineView()->backgroundColor(), ui::Color::redColor());
        for (const auto& button : child->barView()->buttonArray()) {
            EXPECT_EQ(button->titleLabel()->font(), ui::Font::named("UKIJ CJK", 13));
            EXPECT_EQ(button->titleColor(ui::Control::Normal), ui::Color::black());
            EXPECT_EQ(button->titleColor(ui::Control::Selected), ui::Color::redColor());
            // Child buttons have no normal background image, unlike the top channels.
            EXPECT_EQ(button->backgroundImage(ui::Control::Normal), nullptr);
        }
    }
}

TEST_F(SegmentNaviViewControllerTest, TapRunsSelectDelegateJumpScrollUnderlineInOrder) {
    auto container = inner<RecordingContainer>(kChildTitles, pages("p", 4));
    show(container);
    gLog->clear();
    // tap() reports whether the touch reached the button; a false result would leave the log below
    // empty.
    EXPECT_TRUE(input_.tap(*container->barView()->buttonArray()[2]));
    EXPECT_EQ(*gLog, (Log{
                         // The bar has selected and sent the underline on its way before it
                         // tells; the strip has not moved yet.
                         "bar 2 selected=2 strip=0 line=79",
                         "p0 willDisappear",
                         "p2 willAppear",
                         // The strip has jumped when it tells, and the underline follows it.
                         "scroll 640 strip=640",
                         "underline 79",
                         "p0 didDisappear",
                         "p2 didAppear",
                     }));
    EXPECT_EQ(container->currentIndex(), 2);
    EXPECT_EQ(container->title(), "国际新闻频道");
    // Following the strip does not cut the slide short.
    advance(0.1);
    const double midway = container->barView()->lineView()->presentationFrame().x();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 79);
    advance(1);
    // 79 and 59 are segment 2's position and width from the measurer. The underline sits at y 30,
    // the bar height of 32 minus its own height of 2.
    EXPECT_EQ(container->barView()->lineView()->frame(), Rect(79, 30, 59, 2));
}

TEST_F(SegmentNaviViewControllerTest, SwipeSelectsThePageTheStripRestsOn) {
    // zh-Hans starts on the first page and swipes left to the next. ug starts on the last page, as
    // containers do in Uyghur, and swipes right to the page before it.
    struct Case {
        const char* language;
        double dx;
        std::int32_t from, to;
    } cases[] = {
        {"zh-Hans", -200, 0, 1},
        {"ug", 200, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Util::initUserLanguage(c.language);
        auto container = inner<RecordingContainer>(kChildTitles, pages("p", 4));
        show(container);
        gLog->clear();
        drag(c.dx);
        // The second of rest lets the strip settle and the appearance calls finish before the log
        // is read.
        advance(1);
        const std::string from = "p" + std::to_string(c.from), to = "p" + std::to_string(c.to);
        const std::string index = std::to_string(c.to);
        // The strip came to rest on the page: the underline is under its segment already.
        const std::string line = ui::ViewDump::number(
            container->barView()->buttonArray()[static_cast<std::size_t>(c.to)]->frame().x());
        // The strip tells first, then the bar selects. By then the strip is already at to * 320,
        // for example 320 for zh-Hans and 640 for ug, and the underline is already under the
        // target segment. The page calls come only after both.
        EXPECT_EQ(withoutMoves(*gLog), (Log{"content " + index,
                                            "bar " + index + " selected=" + index + " strip=" +
                                                std::to_string(c.to * 320) + " line=" + line,
                                            from + " willDisappear", to + " willAppear",
                                            from + " didDisappear", to + " didAppear"}));
        // The strip was there already: the jump moves nothing.
        auto content = std::find(gLog->begin(), gLog->end(), "content " + index);
        EXPECT_TRUE(std::none_of(content, gLog->end(),
                                 [](const std::string& e) { return e.rfind("scroll", 0) == 0; }));
        EXPECT_EQ(container->currentIndex(), c.to);
        EXPECT_EQ(container->barView()->selectedIndex(), c.to);
        EXPECT_EQ(container->title(), kChildTitles[static_cast<std::size_t>(c.to)]);
        // The underline takes the segment's x and width exactly, 2 points high at y 30.
        Rect segment = container->barView()->buttonArray()[static_cast<std::size_t>(c.to)]->frame();
        EXPECT_EQ(container->barView()->lineView()->frame(),
                  Rect(segment.x(), 30, segment.width(), 2));
    }
}

TEST_F(SegmentNaviViewControllerTest, DraggedHalfwayTheUnderlineLiesHalfwayBetweenSegments) {
    struct Case {
        const char* language;
        std::int32_t start;
        double dx;
        const char* line;  // on screen
    } cases[] = {
        // Between segments 2 (79, 59 wide) and 3 (138, 33 wide): 108.5 and 46 in the bar, which
        // starts after the logo in Chinese ...
        {"zh-Hans", 2, -160, "(166.5,30,46,2)"},
        // ... and in Uyghur ends where the logo begins: 262 - 171 = 91.
        {"ug", 3, 160, "(199.5,30,46,2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Util::initUserLanguage(c.language);
        auto container = inner(kChildTitles, pages("p", 4));
        show(container);
        // The selection is made on the bar directly. The second of rest lets the strip reach 640
        // or 960 before the drag.
        container->barView()->selectIndex(c.start);
        advance(1);
        drag(c.dx, /*lift=*/false);
        // 800 is exactly halfway. For zh-Hans it is 640 + 160 from page 2; for ug it is 960 - 160
        // from page 3. In bar coordinates the underline's x is halfway between 79 and 138, which
        // is 108.5, and its width halfway between 59 and 33, which is 46.
        EXPECT_EQ(container->contentTable()->tableView()->contentOffset().y, 800);
        auto line = container->barView()->lineView();
        EXPECT_EQ(screenRect(*container->barView(), line->frame()), c.line);
        // Cancelling releases the held touch so that the next case starts without a finger down.
        input_.touchCancel();
        advance(1);
    }
}

TEST_F(SegmentNaviViewControllerTest, OnlyTheSettledPageAppearsAndDisappears) {
    auto container = inner(kChildTitles, pages("p", 4));
    show(container);
    // No clear is needed here, because the log was created empty in SetUp.
    EXPECT_EQ(*gLog, (Log{"p0 willAppear", "p0 didAppear"}));

    // Each step clears the log, acts, waits a second for animations and appearance calls to
    // finish, then compares all entries.
    auto step = [&](const char* what, const std::function<void()>& action, Log expected) {
        SCOPED_TRACE(what);
        gLog->clear();
        action();
        advance(1);
        EXPECT_EQ(*gLog, expected);
    };
    const auto& list = container->contentTable()->cellDataSource();
    step("shown in part while dragged, then let go",
         [&] {
             drag(-100, /*lift=*/false);
             // Page 1's view is loaded while it is partly in view, yet it gets no appearance
             // calls, because the strip returns to page 0 when let go.
             EXPECT_TRUE(list[1]->isViewLoaded());
             input_.touchUp();
         },
         {});
    step("swiped to", [&] { drag(-200); },
         {"p0 willDisappear", "p1 willAppear", "p0 didDisappear", "p1 didAppear"});
    // Page 2 lies between pages 1 and 3 but is never told anything; only the page left and the
    // page arrived at are.
    step("tapped past a page", [&] { input_.tap(*container->barView()->buttonArray()[3]); },
         {"p1 willDisappear", "p3 willAppear", "p1 didDisappear", "p3 didAppear"});
    // Replacing the root controller takes the container off screen. Only its selected page, p3,
    // hears of it.
    step("the container leaves the screen",
         [&] { window_->setRootViewController(ui::create<ui::ViewController>()); },
         {"p3 willDisappear", "p3 didDisappear"});
    // Selecting while off screen sends no calls. When the container comes back, the page selected
    // meanwhile is the one that appears.
    step("selected while off screen", [&] { container->barView()->selectIndex(0); }, {});
    step("the container comes back", [&] { window_->setRootViewController(container); },
         {"p0 willAppear", "p0 didAppear"});
    // Page 2 was never shown, so it stays in the disappeared state.
    EXPECT_EQ(list[2]->appearState(), ui::AppearState::Disappeared);
}

TEST_F(SegmentNaviViewControllerTest, NestedContainersPassAppearanceToTheirSelectedPage) {
    // Inner containers are not RecordingPages and log nothing themselves. Every entry comes from
    // their pages a0, a1, b0 and b1.
    auto a = inner({"a0", "a1"}, pages("a", 2));
    auto b = inner({"b0", "b1"}, pages("b", 2));
    auto container = outer({"A", "B"}, std::nullopt, {a, b});
    show(container);
    // Only the selected inner container's selected page appears; a1 and everything in b stay
    // silent.
    EXPECT_EQ(*gLog, (Log{"a0 willAppear", "a0 didAppear"}));
    gLog->clear();
    EXPECT_TRUE(input_.tap(*container->barView()->buttonArray()[1]));
    // Tapping the outer bar moves the calls from a0 to b0, the page b has selected.
    EXPECT_EQ(*gLog, (Log{"a0 willDisappear", "b0 willAppear", "a0 didDisappear", "b0 didAppear"}));
}

TEST_F(SegmentNaviViewControllerTest, EmptyListsAndIndexesOutsideThemAreHarmless) {
    for (const char* language : {"ug", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Util::initUserLanguage(language);
        // Nothing stored and nothing to show, as with a blank navigation.
        auto empty = outer({}, std::nullopt, {});
        show(empty);
        EXPECT_TRUE(empty->barView()->buttonArray().empty());
        EXPECT_EQ(empty->contentTable()->tableView()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(empty->currentIndex(), 0);
        for (std::int32_t index : {-1, 0, 3}) {
            empty->barSelectedIndexChanged(index);
            empty->contentSelectedIndexChanged(index);
        }
        // An offset with no pages behind it must leave the index at 0 and the title empty.
        empty->scrollOffsetChanged({0, 100});
        EXPECT_EQ(empty->currentIndex(), 0);
        EXPECT_EQ(empty->title(), "");

        // Titles without pages: the bar selects, the strip has nowhere to go.
        auto titlesOnly = inner({"x", "y"}, {});
        show(titlesOnly);
        EXPECT_TRUE(input_.tap(*titlesOnly->barView()->buttonArray()[0]));
        EXPECT_TRUE(input_.tap(*titlesOnly->barView()->buttonArray()[1]));
        EXPECT_EQ(titlesOnly->contentTable()->tableView()->contentOffset().y, 0);
    }

    Util::initUserLanguage("zh-Hans");
    auto container = inner(kChildTitles, pages("p", 4));
    show(container);
    gLog->clear();
    // -1, one past the last of four, and a far index. Each must be ignored: the selection stays at
    // 0 and no page logs anything.
    for (std::int32_t index : {-1, 4, 1000}) {
        container->barSelectedIndexChanged(index);
        container->contentSelectedIndexChanged(index);
    }
    EXPECT_EQ(container->currentIndex(), 0);
    EXPECT_EQ(container->barView()->selectedIndex(), 0);
    EXPECT_TRUE(gLog->empty());
}

TEST_F(SegmentNaviViewControllerTest, ViewOfNoWidthIsHarmless) {
    // With a screen width of 0 the bar and pages are 0 wide. The calls below must leave the
    // underline where it is and the index at 0.
    setScreenWidth(0);
    auto container = inner(kChildTitles, pages("p", 3));
    show(container);
    EXPECT_EQ(container->barView()->frame().width(), 0);
    const Rect line = container->barView()->lineView()->frame();
    container->scrollOffsetChanged({0, 500});
    EXPECT_EQ(container->barView()->lineView()->frame(), line);
    // The strip's end-of-deceleration callback is called directly, with no drag before it.
    container->contentTable()->scrollViewDidEndDecelerating(
        *container->contentTable()->tableView());
    EXPECT_EQ(container->currentIndex(), 0);
}

TEST_F(SegmentNaviViewControllerTest, BarAndStripDoNotKeepTheContainerAlive) {
    auto container = inner(kChildTitles, pages("p", 3));
    show(container);
    auto bar = container->barView();
    auto strip = container->contentTable();
    auto page = strip->cellDataSource()[1];
    // The bar's delegate, the strip's delegate and the page's parent all point back at the
    // container.
    EXPECT_EQ(bar->clickDelegate(), container);
    EXPECT_EQ(strip->swipeDelegate(), container);
    EXPECT_EQ(page->parent(), container);

    std::weak_ptr<SegmentNaviViewController> weak = container;
    // The window and its test state go first because the window holds the container as its root.
    // Until they are gone, resetting the local pointer alone would not end the container's life.
    window_.reset();
    ui::Window::resetForTesting();
    container.reset();
    // Once the container is gone, all three back references read nullptr, so none of them had kept
    // it alive.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(bar->clickDelegate(), nullptr);
    EXPECT_EQ(strip->swipeDelegate(), nullptr);
    EXPECT_EQ(page->parent(), nullptr);
    // What is left works on without telling anybody.
    bar->selectIndex(2);
    strip->selectIndex(2);
    EXPECT_EQ(bar->selectedIndex(), 2);
}

}  // namespace segment_navi_view_controller_test
