/*
 * Tests ActionSheetView: how it presents in a sheet window of its own, the order of delegate calls
 * when rows are tapped, cancel and Escape, rows that run a block, row highlighting, and how the
 * language sheet looks. Each test runs in a TestEnvironment with fake text measurement and a red
 * 375 x 667 application window, which SetUp makes key. Time moves only through advance, which
 * steps the virtual run loop, so a slide is complete exactly after kSlideDuration.
 * RecordingDelegate logs each callback as a string, so whole sequences can be compared as vectors.
 */
#include "views/ActionSheetView.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/views/StringsTableLanguage.hpp"

namespace action_sheet_view_test {

using ui::Rect;
using Callback = ActionSheetViewDelegate::Callback;

// Answers respondsTo for every callback when answers is empty, and otherwise only for the listed
// ones, so a test can make the sheet see a delegate without, for example, a cancel callback.
class RecordingDelegate : public ActionSheetViewDelegate {
public:
    bool respondsTo(Callback callback) const override {
        return answers.empty() || answers.count(callback) > 0;
    }
    void actionSheetClickedButtonAtIndex(ActionSheetView&, std::int64_t index) override {
        calls.push_back("clicked " + std::to_string(index));
    }
    void actionSheetCancel(ActionSheetView&) override { calls.push_back("cancel"); }
    void willPresentActionSheet(ActionSheetView&) override { calls.push_back("willPresent"); }
    void didPresentActionSheet(ActionSheetView&) override { calls.push_back("didPresent"); }
    void actionSheetWillDismissWithButtonIndex(ActionSheetView&, std::int64_t index) override {
        calls.push_back("willDismiss " + std::to_string(index));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheetView&, std::int64_t index) override {
        calls.push_back("didDismiss " + std::to_string(index));
    }
    std::set<Callback> answers;  // empty: all
    std::vector<std::string> calls;
};

class ActionSheetViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        appWindow->setBackgroundColor(ui::Color::redColor());
        appWindow->makeKeyAndVisible();
    }
    void advance(double seconds) { loop->advance(core::seconds(seconds)); }

    std::shared_ptr<ActionSheetView> languageSheet() {
        // Cancel row in Uyghur and destructive row in Chinese: the first test checks that the
        // cancel row is index 1 and the destructive row index 0.
        return ActionSheetView::initWithDelegate(delegate, "ئۇيغۇرچە", "中文");
    }

    // The environment is declared first, so it is built before the loop pointer, delegate and
    // window that rely on it, and destroyed after them.
    testsupport::TestEnvironment env{{.text = testsupport::Text::Fake}};
    core::RunLoop* loop = &env.loop();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<ui::Window> appWindow = ui::create<ui::Window>(Rect(0, 0, 375, 667));
};

TEST_F(ActionSheetViewTest, LanguageSheetSlidesUpInItsOwnWindowOverAStillOfTheScreen) {
    auto sheet = languageSheet();
    EXPECT_EQ(sheet->numberOfButtons(), 2);
    EXPECT_EQ(sheet->cancelButtonIndex(), 1);
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    sheet->show();
    auto window = ActionSheetView::sheetWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui::Window::keyWindow(), appWindow);
    EXPECT_TRUE(sheet->isVisible());
    // It starts one sheet height plus 10 below its place, the still picture transparent.
    EXPECT_EQ(sheet->presentationFrame(), Rect(10, 667, 355, 110));
    EXPECT_DOUBLE_EQ(sheet->blurView()->presentationAlpha(), 0);
    ASSERT_TRUE(sheet->blurView()->image());
    // The backdrop is a still of the whole 375 x 667 screen.
    EXPECT_EQ(sheet->blurView()->image()->size(), (ui::Size{375, 667}));
    EXPECT_EQ(sheet->blurView()->frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"willPresent"});

    advance(ActionSheetView::kSlideDuration);
    EXPECT_EQ(sheet->frame(), Rect(10, 547, 355, 110));
    EXPECT_DOUBLE_EQ(sheet->blurView()->alpha(), 1);
    EXPECT_EQ(sheet->destructiveButton()->frame(), Rect(0, 0, 355, 50));
    // The 60-point cancel row sits under the 50-point destructive row, 110 points in all.
    EXPECT_EQ(sheet->cancelButton()->frame(), Rect(0, 50, 355, 60));
    EXPECT_EQ(sheet->destructiveButton()->titleLabel()->font(),
              ui::Font::named("FZHTJW--GB1-0", 19));
    EXPECT_EQ(sheet->cancelButton()->titleLabel()->font(), ui::Font::named("UKIJ CJK", 19));
    int separators = 0;
    for (const auto& view : sheet->subviews()) {
        // The half-point separator covers the bottom of the first row, at 50 - 0.5 = 49.5.
        if (view->frame() == Rect(0, 49.5, 355, 0.5)) ++separators;
    }
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willPresent", "didPresent"}));
    EXPECT_TRUE(sheet->isWatchingRows());
}

TEST_F(ActionSheetViewTest, RowsReportInOrderAndTheSheetGoesAway) {
    struct Case {
        const char* name;
        std::set<Callback> answers;
        bool tapCancel;
        std::vector<std::string> calls;
    };
    // In the third case only Clicked is answered, so tapping the cancel row is reported as a click
    // on index 1, with no dismissal calls.
    const Case cases[] = {
        {"destructive", {}, false, {"clicked 0", "willDismiss 0", "didDismiss 0"}},
        {"cancel", {}, true, {"cancel", "willDismiss 1", "didDismiss 1"}},
        {"cancel as click", {Callback::Clicked}, true, {"clicked 1"}},
    };
    ui::EventInjector input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->answers = c.answers;
        // Only a weak reference outlives the block, so while the sheet is shown only its own
        // presentation keeps it alive, which the lock below checks.
        std::weak_ptr<ActionSheetView> weak;
        {
            auto sheet = languageSheet();
            weak = sheet;
            sheet->show();
        }
        advance(ActionSheetView::kSlideDuration);
        // Cleared after the slide, so only the calls caused by the tap are compared.
        delegate->calls.clear();
        auto sheet = weak.lock();
        ASSERT_TRUE(sheet);
        auto window = ActionSheetView::sheetWindow();
        ASSERT_TRUE(input.tap(c.tapCancel ? *sheet->cancelButton() : *sheet->destructiveButton()));
        // With this reference dropped and the window released below, an expired weak pointer shows
        // that nothing else holds the dismissed sheet.
        sheet.reset();
        // A second tap while it slides out changes nothing.
        input.tapAt({187, 600});
        advance(ActionSheetView::kSlideDuration);
        EXPECT_EQ(delegate->calls, c.calls);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(ActionSheetView::sheetWindow());
        window.reset();
        EXPECT_TRUE(weak.expired());
    }
}

// Escape closes a sheet as its cancel row does, unless that row is one of the sheet's choices:
// a sheet whose rows are all choices waits for one of them, whatever the keys say.
TEST_F(ActionSheetViewTest, EscapeTapsTheCancelRowOnlyWhereItIsAWayOut) {
    ui::EventInjector input;
    // The same sheet is tried twice, once with the cancel row as a way out and once as a choice.
    for (bool choice : {false, true}) {
        SCOPED_TRACE(choice ? "the cancel row a choice" : "the cancel row a way out");
        auto sheet = languageSheet();
        sheet->setCancelRowIsAChoice(choice);
        sheet->show();
        advance(ActionSheetView::kSlideDuration);
        delegate->calls.clear();
        // closeTopmost reports whether it closed anything, which should happen only when the
        // cancel row is not a choice.
        EXPECT_EQ(Escapable::closeTopmost(), !choice);
        advance(ActionSheetView::kSlideDuration);
        if (!choice) {
            EXPECT_EQ(delegate->calls,
                      (std::vector<std::string>{"cancel", "willDismiss 1", "didDismiss 1"}));
            EXPECT_FALSE(ActionSheetView::sheetWindow());
            continue;
        }
        EXPECT_TRUE(delegate->calls.empty());
        ASSERT_TRUE(ActionSheetView::sheetWindow());
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->frame(), Rect(10, 547, 355, 110)) << "still in its place";
        // Its rows still choose.
        ASSERT_TRUE(input.tap(*sheet->cancelButton()));
        advance(ActionSheetView::kSlideDuration);
        EXPECT_EQ(delegate->calls,
                  (std::vector<std::string>{"cancel", "willDismiss 1", "didDismiss 1"}));
        EXPECT_FALSE(ActionSheetView::sheetWindow());
    }
}

TEST_F(ActionSheetViewTest, ABlockRowRunsItsBlockInsteadOfTheClickedCallBack) {
    // "A" from the list is index 0, and "B" added with a block becomes index 1; the cancel row is
    // placed after them at 2, and with no destructive title the destructive index is kNotFound.
    auto sheet = ActionSheetView::initWithDelegate(delegate, "Cancel", std::nullopt, {"A"});
    int runs = 0;
    EXPECT_EQ(sheet->addButtonWithTitle("B", [&runs] { ++runs; }), 1);
    EXPECT_EQ(sheet->destructiveButtonIndex(), ActionSheetView::kNotFound);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    struct TitleCase {
        std::int64_t index;
        std::string title;
    };
    // Indexes past the end, negative ones and kNotFound all give an empty title.
    for (const TitleCase& c : std::vector<TitleCase>{{0, "A"},
                                                     {1, "B"},
                                                     {2, "Cancel"},
                                                     {3, ""},
                                                     {-1, ""},
                                                     {ActionSheetView::kNotFound, ""}}) {
        EXPECT_EQ(sheet->buttonTitleAtIndex(c.index), c.title) << c.index;
    }
    sheet->show();
    advance(ActionSheetView::kSlideDuration);
    // Three rows make the sheet 160 tall, so its top is 667 - 160 - 10 = 497.
    EXPECT_EQ(sheet->frame(), Rect(10, 667 - 160 - 10, 355, 160));
    delegate->calls.clear();
    ui::EventInjector input;
    input.tapAt({187, 300});  // the backdrop above the sheet
    // A tap on the backdrop neither dismisses the sheet nor reaches the delegate.
    EXPECT_TRUE(delegate->calls.empty());
    ASSERT_TRUE(input.tap(*sheet->buttons()[1]));
    advance(ActionSheetView::kSlideDuration);
    EXPECT_EQ(runs, 1);
    // No "clicked 1": the block ran instead, and only the dismissal calls reach the delegate.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willDismiss 1", "didDismiss 1"}));
}

TEST_F(ActionSheetViewTest, PressedRowsLightUpOnlyWhileTheSheetIsShown) {
    auto sheet = languageSheet();
    sheet->show();
    ui::EventInjector input;
    auto row = sheet->destructiveButton();
    // Taken while the sheet is still below the screen; only its x is used later, and the slide
    // does not change x.
    auto location = *ui::EventInjector::screenLocationOf(*row);
    // Rows are not watched while the sheet slides in.
    EXPECT_FALSE(sheet->isWatchingRows());
    advance(ActionSheetView::kSlideDuration);
    input.touchDown(*ui::EventInjector::screenLocationOf(*row));
    advance(ActionSheetView::kHighlightDuration);
    EXPECT_EQ(row->backgroundColor(), sheet->highlightedButtonColor());
    // Dragging up to y 100 leaves the row, and after another highlight period its highlight is
    // gone.
    input.touchMove({location.x, 100});
    advance(ActionSheetView::kHighlightDuration);
    EXPECT_EQ(row->backgroundColor(), ui::Color::clear());
    input.touchUp();

    // Dismissed while still sliding in: the rows are never watched, and a second dismissal
    // sends nothing more.
    delegate->calls.clear();
    auto early = languageSheet();
    early->show();
    early->dismissWithClickedButtonIndex(0, true);
    // The second dismissal adds no further calls.
    early->dismissWithClickedButtonIndex(1, false);
    advance(1);
    EXPECT_FALSE(early->isWatchingRows());
    // The dismissal starts during the slide-in, so willDismiss 0 is recorded before didPresent.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willPresent", "willDismiss 0",
                                                         "didPresent", "didDismiss 0"}));
}

// The first-start language sheet as the application shows it: over its black window, before any
// language is chosen, so the one picture serves both languages. Set VAROK_DOCS_DIR to the
// repository's docs folder to refresh the committed picture.
TEST_F(ActionSheetViewTest, PictureOfTheLanguageSheet) {
    // The fixture's fake measurer is dropped, so the picture is not drawn with its round sizes.
    ui::TextMeasurer::setShared(nullptr);
    ui::Device device;
    device.screenSize = {320, 480};
    // At scale 2 the rendered picture is 640 x 960 pixels, which is why every point coordinate
    // below is doubled for pixel lookups.
    device.scale = 2;
    ui::Device::setCurrent(device);
    auto launchWindow = ui::create<ui::Window>(Rect(0, 0, 320, 480));
    launchWindow->setBackgroundColor(ui::Color::black());
    launchWindow->makeKeyAndVisible();

    languageSheet()->show();
    advance(ActionSheetView::kSlideDuration);
    auto window = ActionSheetView::sheetWindow();
    ASSERT_TRUE(window);
    window->layoutIfNeeded();
    ui::ImagePtr picture = ui::Renderer::renderImage(*window, 2);
    ASSERT_TRUE(picture);

    // The sheet spans (10, 360, 300, 110): the 50-point Chinese row above the 60-point Uyghur
    // row. Each row shows light ground at its left end and dark text towards its middle; the
    // screen above the sheet stays black.
    auto darkIn = [&](double top, double bottom) {
        // Scans points 60 to 260 across, inside the sheet's 10 to 310, for any pixel whose red is
        // below 0.5.
        for (int y = static_cast<int>(2 * top); y < 2 * bottom; ++y) {
            for (int x = 2 * 60; x < 2 * 260; ++x) {
                if (picture->pixel(x, y).red < 0.5) return true;
            }
        }
        return false;
    };
    // The row middles are 360 + 25 = 385 and 360 + 50 + 30 = 440; x 14 lies 4 points inside the
    // sheet's left edge.
    for (double rowMiddle : {385.0, 440.0}) {
        EXPECT_GT(picture->pixel(2 * 14, static_cast<int>(2 * rowMiddle)).red, 0.9);
    }
    // The bands 362 to 408 and 412 to 468 stay within the rows (360 to 410 and 410 to 470), clear
    // of the separator.
    EXPECT_TRUE(darkIn(362, 408));
    EXPECT_TRUE(darkIn(412, 468));
    // The point (160, 200) lies well above the sheet's top at 360.
    EXPECT_LT(picture->pixel(2 * 160, 2 * 200).red, 0.1);

    testsupport::writePicture(*picture, "language-sheet.png");
}

// The first-start language sheet in its own window, whatever the strings table: its rows name
// both languages, each in its own font, on a rounded white sheet.
class ActionSheetViewLookTest : public ActionSheetViewTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(ActionSheetViewLookTest, PinsTheLookOfTheLanguageSheet) {
    // The strings table's language holds for this test only; the same dump below is expected for
    // "ug" and for "zh-Hans".
    testviews::StringsTableLanguage strings(GetParam());
    auto sheet = languageSheet();
    sheet->show();
    advance(ActionSheetView::kSlideDuration);
    auto window = ActionSheetView::sheetWindow();
    ASSERT_TRUE(window);
    window->layoutIfNeeded();
    // Labels are centred in their rows: (355 - 76) / 2 = 139.5 and (60 - 23) / 2 = 18.5 for the
    // Uyghur row, and (355 - 19) / 2 = 168 and (50 - 23) / 2 = 13.5 for the Chinese one.
    EXPECT_EQ(ui::ViewDump::dump(*window),
              "Window (0,0,375,667) bg=#00000000\n"
              "  ImageView (0,0,375,667) image=(375,667)\n"
              "  ActionSheetView (10,547,355,110) bg=#fffffff2 radius=8 clips\n"
              "    Button (0,50,355,60) title=\"ئۇيغۇرچە\" font=\"UKIJ CJK\",19 "
              "titleColor=#3f4345\n"
              "      Label (139.5,18.5,76,23) text=\"ئۇيغۇرچە\" font=\"UKIJ CJK\",19 "
              "textColor=#3f4345\n"
              "    Button (0,0,355,50) title=\"中文\" font=\"FZHTJW--GB1-0\",19 "
              "titleColor=#3f4345\n"
              "      Label (168,13.5,19,23) text=\"中文\" font=\"FZHTJW--GB1-0\",19 "
              "textColor=#3f4345\n"
              "    View (0,49.5,355,0.5) bg=#cccccc\n");
}

// languageTestName turns each language parameter into the test's name.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ActionSheetViewLookTest, ::testing::Values("ug", "zh-Hans"),
                         [](const auto& info) { return testviews::languageTestName(info.param); });

}  // namespace action_sheet_view_test
