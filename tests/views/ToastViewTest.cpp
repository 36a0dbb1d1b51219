/*
 * Tests the toast, a dark rounded box that shows queued messages one at a time in a view: it fades
 * in over half a second, stays until three seconds and fades out in a tenth. The fixture installs
 * a measurer that can report one fixed text size, makes the application font come from a field a
 * test may change, and moves the run loop to times counted from the test's start. The tests read
 * the static queue through ToastView's class methods and find shown toasts among a view's direct
 * subviews. A parameterised suite pins the whole window dump for each language's strings table.
 */
#include "views/ToastView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/views/StringsTableLanguage.hpp"
#include "views/ViewsHost.hpp"

namespace toast_view_test {

// Round numbers for every text, or one fixed size (cut to the constraint) when a test asks.
class SizedMeasurer : public ui::FakeTextMeasurer {
public:
    ui::Size boundingSize(std::string_view utf8, const ui::Font& font,
                          ui::Size constraint) override {
        // With no fixed size set, measuring falls back to the fake measurer's round numbers.
        if (!fixed) return FakeTextMeasurer::boundingSize(utf8, font, constraint);
        // Only a positive width constraint cuts the width, and the height is never cut: fixed
        // 900x57 under 300 gives 300x57, as in the third layout case.
        double width =
            constraint.width > 0 ? std::min(fixed->width, constraint.width) : fixed->width;
        return {width, fixed->height};
    }
    std::optional<ui::Size> fixed;
};

class ToastViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        start = loop->now();
        // The measurer and font source are installed before any toast is built; the lambda reads
        // fontName at each call, so a later change to it reaches the next toast.
        ui::TextMeasurer::setShared(measurer);
        ViewsHost::setAppFontNameSource([this] { return fontName; });
    }

    // Moves by the difference from now to the target: at start+1, advanceTo(3.1) advances 2.1
    // seconds.
    void advanceTo(double seconds) { loop->advance(start + core::seconds(seconds) - loop->now()); }

    // The toasts among view's direct subviews.
    static std::vector<std::shared_ptr<ToastView>> toastsIn(const ui::View& view) {
        std::vector<std::shared_ptr<ToastView>> found;
        for (const auto& subview : view.subviews()) {
            // Only direct children are checked, so a toast inside a nested view is not found.
            if (auto toast = std::dynamic_pointer_cast<ToastView>(subview)) found.push_back(toast);
        }
        return found;
    }
    static std::string textOf(const std::shared_ptr<ToastView>& toast) {
        return toast->textLabel()->text();
    }

    testsupport::TestEnvironment env{{.window = ui::Rect(0, 0, 320, 480)}};
    core::RunLoop* loop = &env.loop();
    core::TimePoint start;
    std::shared_ptr<SizedMeasurer> measurer = std::make_shared<SizedMeasurer>();
    std::string fontName = "UKIJ CJK";
    std::shared_ptr<ui::Window> window = env.window();
};

TEST_F(ToastViewTest, TheBoxIsCentredAcrossAndSitsFivePointsAboveTheMiddle) {
    struct Case {
        ui::Size label;  // what the text measures
        ui::Size view;
        ui::Rect box;
        ui::Size labelShown;
    };
    // The box adds 10 points on each side and 5 above and below the label. For 100x19 in 320x480:
    // width 120, x = (320-120)/2 = 100, y = 480/2 - 29/2 - 5 = 220.5.
    const Case cases[] = {
        {{100, 19}, {320, 480}, {100, 220.5, 120, 29}, {100, 19}},
        {{100, 19}, {200, 100}, {40, 30.5, 120, 29}, {100, 19}},
        // Wider than a line: the label stops at 300 points, the box fills a 320-point view.
        {{900, 57}, {320, 480}, {0, 201.5, 320, 67}, {300, 57}},
        // A view narrower than the box pushes it out on both sides alike.
        {{300, 19}, {200, 100}, {-60, 30.5, 320, 29}, {300, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::ViewDump::size(c.view));
        // Clears the queue between cases, so each toast shows at once instead of waiting behind
        // the last one.
        ToastView::resetForTesting();
        measurer->fixed = c.label;
        auto view = ui::create<ui::View>(ui::Rect(0, 0, c.view.width, c.view.height));
        ToastView::toastInView(view, "hello");
        auto shown = toastsIn(*view);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->frame(), c.box);
        EXPECT_EQ(shown[0]->textLabel()->frame(),
                  ui::Rect(10, 5, c.labelShown.width, c.labelShown.height));
    }
}

TEST_F(ToastViewTest, ADarkRoundedBoxWithWhiteCentredTextInTheApplicationFont) {
    // A real wrap: at 16 points every character is 8 wide, so 60 of them take two lines.
    ToastView::toastInView(window, std::string(60, 'x'));
    auto toast = toastsIn(*window).at(0);
    const ui::Label& label = *toast->textLabel();
    EXPECT_EQ(label.frame(), ui::Rect(10, 5, 296, 39));
    EXPECT_EQ(label.font(), ui::Font::named("UKIJ CJK", 16));
    EXPECT_EQ(label.textColor(), ui::Color::whiteColor());
    EXPECT_EQ(label.textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(label.numberOfLines(), 0);
    EXPECT_EQ(toast->backgroundColor(), ui::Color::rgb(0, 0, 0, 0.6));
    EXPECT_EQ(toast->layer().cornerRadius, 5);
    EXPECT_EQ(toast->autoresizingMask(), ui::AutoresizingNone);
    EXPECT_FALSE(toast->autoresizesSubviews());

    // The font is looked up for every toast, so a language switch reaches the next one.
    fontName = "Other Face";
    EXPECT_EQ(ToastView::initWithText("x")->textLabel()->font(), ui::Font::named("Other Face", 16));
    fontName.clear();
    // An empty font name falls back to the 16-point system font.
    EXPECT_EQ(ToastView::initWithText("x")->textLabel()->font(), ui::Font::systemFont(16));
}

TEST_F(ToastViewTest, FadesInForHalfASecondStaysThreeAndFadesOutInATenth) {
    ToastView::toastInView(window, "saved");
    auto toast = toastsIn(*window).at(0);
    EXPECT_EQ(toast->presentationAlpha(), 0);
    advanceTo(0.25);
    EXPECT_GT(toast->presentationAlpha(), 0);
    EXPECT_LT(toast->presentationAlpha(), 1);
    advanceTo(0.5);
    EXPECT_EQ(toast->presentationAlpha(), 1);
    advanceTo(2.999);
    EXPECT_EQ(toast->presentationAlpha(), 1);
    advanceTo(3.05);
    EXPECT_GT(toast->presentationAlpha(), 0);
    EXPECT_LT(toast->presentationAlpha(), 1);
    EXPECT_EQ(toast->superview(), window);
    advanceTo(3.1);
    EXPECT_EQ(toast->superview(), nullptr);
    EXPECT_FALSE(ToastView::hasQueue()) << "the last fade-out discards the queue";
    // No timer is left behind once the last toast is gone.
    EXPECT_EQ(loop->pendingTaskCount(), 0u);
}

TEST_F(ToastViewTest, QueuedToastsFollowOneAnotherEachForItsThreeSeconds) {
    ToastView::toastInView(window, "one");
    ToastView::toastInView(window, "two");
    ASSERT_EQ(toastsIn(*window).size(), 1u) << "one toast at a time";
    EXPECT_EQ(textOf(toastsIn(*window)[0]), "one");
    // The shown toast still counts as part of the queue, so two entries remain.
    EXPECT_EQ(ToastView::queuedCount(), 2u);

    advanceTo(3.0);
    EXPECT_EQ(textOf(toastsIn(*window).at(0)), "one");
    advanceTo(3.1);
    ASSERT_EQ(toastsIn(*window).size(), 1u);
    // The second toast appears as soon as the first one's fade-out ends.
    auto second = toastsIn(*window)[0];
    EXPECT_EQ(textOf(second), "two");
    advanceTo(3.6);
    EXPECT_EQ(second->presentationAlpha(), 1);
    // The first one's extra fade-out does not cut the second short.
    advanceTo(6.0);
    EXPECT_EQ(second->superview(), window);
    // The second toast arrived at 3.1 s, so its own three-second stay and tenth of fade-out end by
    // 6.2 s.
    advanceTo(6.2);
    EXPECT_TRUE(toastsIn(*window).empty());
    loop->fastForwardUntilNoTasksRemain();
    EXPECT_FALSE(ToastView::hasQueue());
}

TEST_F(ToastViewTest, TheNextToastAppearsInTheViewOfTheLatestAppend) {
    auto first = ui::create<ui::View>(ui::Rect(0, 0, 320, 480));
    auto second = ui::create<ui::View>(ui::Rect(0, 0, 320, 480));
    ToastView::toastInView(first, "a");
    ToastView::toastInView(second, "b");
    EXPECT_TRUE(toastsIn(*first).empty());
    ASSERT_EQ(toastsIn(*second).size(), 1u);
    // The queue keeps only the latest view, so the toast already showing is moved there at once.
    EXPECT_EQ(textOf(toastsIn(*second)[0]), "a") << "the shown toast moves to the newer view";

    advanceTo(3.1);
    EXPECT_TRUE(toastsIn(*first).empty());
    ASSERT_EQ(toastsIn(*second).size(), 1u);
    EXPECT_EQ(textOf(toastsIn(*second)[0]), "b");
}

TEST_F(ToastViewTest, HidingAllRemovesTheWindowsToastsAndEmptiesTheQueue) {
    auto plain = ui::create<ui::View>(ui::Rect(0, 0, 320, 480));
    window->addSubview(plain);
    ToastView::toastInView(plain, "in a plain view");
    auto inPlain = toastsIn(*plain).at(0);

    // Only toasts whose parent is a window go; the queue empties all the same.
    ToastView::hideAlltoast(window);
    // Its parent is a plain view, not a window, so hiding all for a window leaves it.
    EXPECT_EQ(inPlain->superview(), plain);
    // The queue object remains but holds nothing.
    EXPECT_TRUE(ToastView::hasQueue());
    EXPECT_EQ(ToastView::queuedCount(), 0u);

    // The usual pattern: clear, then say something new. It gets its full three seconds although
    // the earlier toast's fade-out comes first.
    advanceTo(1);
    // The queue is empty, so the new toast shows at once and its three seconds count from 1 s.
    ToastView::toastInView(window, "fresh");
    auto fresh = toastsIn(*window).at(0);
    advanceTo(3.1);
    EXPECT_EQ(inPlain->superview(), nullptr) << "left to its own fade-out";
    // The head follows into the view of the toast that faded before it.
    EXPECT_EQ(fresh->superview(), plain);
    advanceTo(3.9);
    EXPECT_EQ(fresh->superview(), plain);
    EXPECT_EQ(fresh->presentationAlpha(), 1);
    advanceTo(4.2);
    // Gone between 3.9 s and 4.2 s, after its fade-out from about 4.0 s.
    EXPECT_EQ(fresh->superview(), nullptr);

    // A plain view matches every parent, windows included.
    ToastView::toastInView(window, "again");
    ToastView::hideAlltoast(plain);
    EXPECT_TRUE(toastsIn(*window).empty());
}

TEST_F(ToastViewTest, HidingAllWithoutAQueueRemovesOnlyDirectSubviewToasts) {
    auto inner = ui::create<ui::View>(ui::Rect(0, 0, 100, 100));
    window->addSubview(inner);
    // Toasts built this way are not queued, so no queue comes into being.
    auto direct = ToastView::initWithText("direct");
    auto nested = ToastView::initWithText("nested");
    window->addSubview(direct);
    inner->addSubview(nested);

    ToastView::hideAlltoast(window);
    EXPECT_EQ(direct->superview(), nullptr);
    EXPECT_EQ(nested->superview(), inner);
    EXPECT_EQ(inner->superview(), window) << "other views stay";
    EXPECT_FALSE(ToastView::hasQueue());

    // A null view neither crashes nor creates a queue, whether hiding or showing.
    ToastView::hideAlltoast(nullptr);
    ToastView::toastInView(nullptr, "nowhere to go");
    EXPECT_FALSE(ToastView::hasQueue());
}

TEST_F(ToastViewTest, DumpsAsABoxAroundItsLabel) {
    measurer->fixed = ui::Size{100, 19};
    ToastView::toastInView(window, "hello");
    // One second in, the fade-in is over; the background 99 in the dump is the 0.6 opacity checked
    // above.
    advanceTo(1);
    EXPECT_EQ(ui::ViewDump::dump(*toastsIn(*window).at(0)),
              "ToastView (100,220.5,120,29) bg=#00000099 radius=5\n"
              "  Label (10,5,100,19) bg=#00000000 text=\"hello\" align=center lines=0 "
              "font=\"UKIJ CJK\",16 textColor=#ffffff\n");
}

// A failed request as every list screen reports it, in each language with that language's strings
// table: a dark rounded box with the message in white.
struct ToastLook {
    const char* language;
    const char* dump;
};

// The ug message takes two lines, giving a 316x49 box at x = (320-316)/2 = 2; the zh-Hans one fits
// one 80x20 line, so the box is 100x30 at x = 110, y = 240 - 15 - 5 = 220.
const ToastLook kToastLooks[] = {
    {"ug",
     "Window (0,0,320,480)\n"
     "  ToastView (2,210.5,316,49) bg=#00000099 radius=5\n"
     "    Label (10,5,296,39) bg=#00000000 "
     "text=\"ئۇچۇرنى يۈكلىيەلمىدى، بىردەمدىن كېيىن قايتا سىناڭ\" align=center lines=0 "
     "font=\"UKIJ CJK\",16 textColor=#ffffff\n"},
    {"zh-Hans",
     "Window (0,0,320,480)\n"
     "  ToastView (110,220,100,30) bg=#00000099 radius=5\n"
     "    Label (10,5,80,20) bg=#00000000 text=\"加载失败，请稍后再试\" align=center "
     "lines=0 font=\"UKIJ CJK\",16 textColor=#ffffff\n"},
};

// Joins the toast fixture, with its measurer and window, to one look per language.
class ToastViewLookTest : public ToastViewTest, public ::testing::WithParamInterface<ToastLook> {};

TEST_P(ToastViewLookTest, PinsTheLookOfTheShownToast) {
    const ToastLook& look = GetParam();
    // Lives to the end of the test, so the text and the font name "font_app" come from that
    // language's table; its destructor resets every ViewsHost source.
    testviews::StringsTableLanguage strings(look.language);
    ToastView::toastInView(window, ViewsHost::text("content_canTload"));
    // Waiting out the fade-in makes the dump show the settled toast.
    advanceTo(ToastView::kFadeInDuration);
    EXPECT_EQ(ui::ViewDump::dump(*window), look.dump);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ToastViewLookTest, ::testing::ValuesIn(kToastLooks),
                         [](const auto& info) {
                             // googletest allows only letters, digits and underscores in test
                             // names, so "zh-Hans" becomes "zhHans".
                             return testviews::languageTestName(info.param.language);
                         });

}  // namespace toast_view_test
