/*
 * Tests a segmented control: a strip built from a frame and at least two titles, laid out as equal
 * items inside a rounded, bordered background view with thin separator lines between them. Each
 * test starts from the fixture's three-title strip, added to a fake-text window with a recording
 * delegate attached. Taps come through the event injector, and state is read back through the
 * items, lines and background view. The helpers turn item state into a selection vector and check
 * the colour rule: a selected item is filled with the tint and has a white title, and an
 * unselected one is the reverse.
 */
#include "views/SegmentView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "views/ViewsHost.hpp"

namespace segment_view_test {

const ui::Color kBlue = ui::Color::rgb(0, 0, 1);
const ui::Color kWhite = ui::Color::whiteColor();
const ui::Color kBlack = ui::Color::black();

// Keeps every reported index in call order, repeats included, so a test can compare the whole
// history at once.
class RecordingDelegate : public SegmentViewDelegate {
public:
    void segmentViewSelectIndex(std::int64_t index) override { reported.push_back(index); }
    std::vector<std::int64_t> reported;
};

class SegmentViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The background view is inset 15 points on each side of the 150-point frame, leaving 120,
        // so three items get 40 points each; the 32-point height leaves a 30-point background at y
        // 1.
        segment =
            SegmentView::initWithFrame(ui::Rect(10, 100, 150, 32), {"big", "normal", "small"});
        // Stops the test here, before the null strip would be used, when the factory refuses the
        // titles.
        ASSERT_TRUE(segment);
        segment->setDelegate(delegate);
        window->addSubview(segment);
    }

    // One flag per item, in itemsArray order, so flag k belongs to item k.
    std::vector<bool> selection() const {
        std::vector<bool> out;
        for (const auto& item : segment->itemsArray()) out.push_back(item->isSelected());
        return out;
    }
    // Each item's background and title colours agree with its selection.
    void expectColours(ui::Color selected) const {
        for (const auto& item : segment->itemsArray()) {
            // Names the failing item by its index.
            SCOPED_TRACE(item->index());
            EXPECT_EQ(item->backgroundColor(), item->isSelected() ? selected : kWhite);
            EXPECT_EQ(item->titleLabel()->textColor(), item->isSelected() ? kWhite : selected);
        }
    }

    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake, .window = ui::Rect(0, 0, 320, 480)}};
    std::shared_ptr<ui::Window> window = env.window();
    std::shared_ptr<SegmentView> segment;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    ui::EventInjector input;
};

TEST_F(SegmentViewTest, LaysOutThreeEqualItemsWithTheFirstSelected) {
    // Only the first item starts selected. The separators sit on the item boundaries at x 40 and
    // 80, are half a point wide and use the tint.
    EXPECT_EQ(ui::ViewDump::dump(*segment),
              "SegmentView (10,100,150,32) bg=#00000000\n"
              "  View (15,1,120,30) bg=#ffffff radius=5 clips border=0.5,#0000ff\n"
              "    SegmentItem (0,0,40,30) bg=#0000ff\n"
              "      Label (0,0,40,30) bg=#00000000 text=\"big\" align=center "
              "font=\"sans-serif\",14 textColor=#ffffff\n"
              "    SegmentItem (40,0,40,30) bg=#ffffff\n"
              "      Label (0,0,40,30) bg=#00000000 text=\"normal\" align=center "
              "font=\"sans-serif\",14 textColor=#0000ff\n"
              "    SegmentItem (80,0,40,30) bg=#ffffff\n"
              "      Label (0,0,40,30) bg=#00000000 text=\"small\" align=center "
              "font=\"sans-serif\",14 textColor=#0000ff\n"
              "    View (40,0,0.5,30) bg=#0000ff\n"
              "    View (80,0,0.5,30) bg=#0000ff\n");
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false}));
    expectColours(kBlue);
    EXPECT_EQ(segment->bgView()->layer().borderColor, kBlue);
    EXPECT_EQ(segment->bgView()->layer().cornerRadius, 5);
    EXPECT_TRUE(segment->bgView()->clipsToBounds());
    for (const auto& line : segment->linesArray()) EXPECT_EQ(line->backgroundColor(), kBlue);
}

TEST_F(SegmentViewTest, FewerThanTwoTitlesMakeNoStrip) {
    // A strip needs at least two titles; with none or one, the factory gives back an empty
    // pointer.
    EXPECT_FALSE(SegmentView::initWithFrame(ui::Rect(0, 0, 150, 32), {}));
    EXPECT_FALSE(SegmentView::initWithFrame(ui::Rect(0, 0, 150, 32), {"one"}));
}

TEST_F(SegmentViewTest, ATapSelectsOnTouchDownAndReportsEveryTap) {
    struct Step {
        std::size_t item;
        std::vector<bool> selection;
    };
    // Each step is the item touched and the selection expected while the finger is still down.
    const Step steps[] = {
        {2, {false, false, true}},
        {2, {false, false, true}},  // the selected item again: still selected, reported again
        {1, {false, true, false}},
    };
    std::vector<std::int64_t> expected;
    for (const auto& step : steps) {
        // The item's on-screen point is optional, and the assert stops the test when it is
        // missing.
        auto point = ui::EventInjector::screenLocationOf(*segment->itemsArray()[step.item]);
        ASSERT_TRUE(point);
        input.touchDown(*point);
        // Every touch-down is expected to add one report, even a second touch on the item that is
        // already selected.
        expected.push_back(static_cast<std::int64_t>(step.item));
        // Before the finger lifts.
        EXPECT_EQ(selection(), step.selection);
        EXPECT_EQ(delegate->reported, expected);
        input.touchUp();
    }
    expectColours(kBlue);
}

TEST_F(SegmentViewTest, ChoosingAnItemReportsItAndAnIndexOutsideDoesNothing) {
    segment->chooseItemWithIndex(2);
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(delegate->reported, (std::vector<std::int64_t>{2}));

    // Covers a negative index, the index one past the last item, and a far one; none of them
    // changes the selection or reaches the delegate.
    for (std::int64_t outside : {-1, 3, 100}) segment->chooseItemWithIndex(outside);
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(delegate->reported, (std::vector<std::int64_t>{2}));
}

TEST_F(SegmentViewTest, WithoutADelegateTheSelectionStillChanges) {
    // Detaches the delegate; the recording delegate then stays empty while the tap still moves the
    // selection.
    segment->setDelegate({});
    EXPECT_TRUE(input.tap(*segment->itemsArray()[1]));
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(delegate->reported.empty());
}

TEST_F(SegmentViewTest, TintRecoloursBorderSeparatorsAndSelectionOnce) {
    // Counts each item's recolours after the first tint change. A second call with the same colour
    // must leave every count as it was.
    segment->setTintColor(kBlack);
    std::vector<int> recolours;
    for (const auto& item : segment->itemsArray()) recolours.push_back(item->recolourCount());
    segment->setTintColor(kBlack);
    for (std::size_t k = 0; k < recolours.size(); ++k) {
        EXPECT_EQ(segment->itemsArray()[k]->recolourCount(), recolours[k]);
    }

    EXPECT_EQ(segment->tintColor(), kBlack);
    EXPECT_EQ(segment->bgView()->layer().borderColor, kBlack);
    // Only the border, separators and selection follow the tint; the background stays white.
    EXPECT_EQ(segment->bgView()->backgroundColor(), kWhite);
    for (const auto& line : segment->linesArray()) EXPECT_EQ(line->backgroundColor(), kBlack);
    expectColours(kBlack);
    // A later selection keeps the tint.
    segment->chooseItemWithIndex(1);
    expectColours(kBlack);
}

TEST_F(SegmentViewTest, ATwoItemStripAnswersTapsLikeALongerOne) {
    auto pair = SegmentView::initWithFrame(ui::Rect(0, 300, 200, 40), {"a", "b"});
    ASSERT_TRUE(pair);
    pair->setDelegate(delegate);
    window->addSubview(pair);
    // The width of 200 minus 15 on each side leaves 170, split into two 85-point items, so the
    // second item starts at x 85. The item height stays 30 even though the frame is 40 tall.
    EXPECT_EQ(pair->itemsArray()[1]->frame(), ui::Rect(85, 0, 85, 30));
    EXPECT_TRUE(input.tap(*pair->itemsArray()[1]));
    EXPECT_FALSE(pair->itemsArray()[0]->isSelected());
    EXPECT_TRUE(pair->itemsArray()[1]->isSelected());
    // The fixture's strip was never tapped, so the shared delegate holds only this strip's single
    // report.
    EXPECT_EQ(delegate->reported, (std::vector<std::int64_t>{1}));
}

}  // namespace segment_view_test
