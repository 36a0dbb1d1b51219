/*
 * Tests text, button, image-view, switch and activity-indicator behaviour against exact sizes,
 * frames and drawn pixels. Most tests use the fake text measurer from the fixture, where a font of
 * size s gives s/2 points per UTF-16 unit and 1.2 s per line, so expected rectangles follow from
 * simple arithmetic. Tests that check drawing set the shared measurer to null, render into a
 * GraphicsContext and locate the ink with inkExtent. Touches go through an EventInjector into the
 * fixture's 320 by 480 window, and timed behaviour follows the environment's virtual clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace controls_test {

using namespace ui;

// Round text sizes (font size 10: 5 points a UTF-16 unit, 12 a line), a virtual clock and a
// window on screen to tap in.
class ControlsTest : public ::testing::Test {
protected:
    void advance(double seconds) { loop_->advance(core::seconds(seconds)); }

    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake, .window = Rect(0, 0, 320, 480)}};
    core::RunLoop* loop_ = &env.loop();
    // The environment's own window, on screen, so views added to it can be hit-tested and tapped.
    std::shared_ptr<Window> window_ = env.window();
    EventInjector injector_;
};

// An image of one colour, width by height pixels, black unless a colour is given.
ImagePtr solidImage(int width, int height, Color color = Color::black()) {
    return Image::fromPixels(width, height, std::vector<Color>(width * height, color));
}

// --- Attributed text from HTML ---

TEST(AttributedStringTest, CounterFragmentKeepsEachSpansFontAndColour) {
    // Each inner span becomes one run with its own font and colour; the outer span only groups
    // them.
    AttributedString text = AttributedString::fromHtml(
        "<span><span style='color:white;font-size:22px;font-family:UKIJ CJK'>3</span>"
        "<span style='color:white;font-size:14px;font-family:UKIJ CJK'>/12</span></span>");
    EXPECT_EQ(text.string(), "3/12");
    TextAttributes big{Font::named("UKIJ CJK", 22), Color::whiteColor()};
    TextAttributes small{Font::named("UKIJ CJK", 14), Color::whiteColor()};
    // A run is start, length and attributes: "3" at 0 for 1 unit, "/12" at 1 for 3 units.
    EXPECT_EQ(text.runs(), (std::vector<AttributedString::Run>{{0, 1, big}, {1, 3, small}}));
    EXPECT_EQ(text.attributesAt(2), small);
    // An index past the end gives default attributes, not the last run's.
    EXPECT_EQ(text.attributesAt(99), TextAttributes{});
}

TEST(AttributedStringTest, ReadsHtmlLeniently) {
    // What text outside any styled span gets, and what the cases fall back to when a style is not
    // understood.
    const TextAttributes plain{Font::named("Times New Roman", 12), Color::black()};
    struct Case {
        const char* html;
        const char* text;
        TextAttributes first;
    };
    const Case cases[] = {
        // Inner spans override only what they give.
        {"<span style=\"font-family:'A B', serif;color:#f00\"><span style='font-size:20px'>x"
         "</span></span>",
         "x",
         {Font::named("A B", 20), Color::rgb(1, 0, 0)}},
        {"<span style='color:rgb(0, 128, 255)'>x</span>",
         "x",
         {plain.font, Color::rgb255(0, 128, 255)}},
        {"<span style='color:#00ff00;font-size:2em'>x</span>",
         "x",
         {plain.font, Color::rgb(0, 1, 0)}},
        {"<span style='color:nonsense;font-size:-3px'>x</span>", "x", plain},
        {"a &lt;b&gt; &amp; &quot;c&quot; &#1575;&#x41; &bogus;",
         "a <b> & \"c\" \xD8\xA7"
         "A &bogus;",
         plain},
        {"  one \n\t two  <b> three </b> ", "one two three", plain},
        {"<!-- note --><p>kept</p><br/>", "kept", plain},
        {"1 < 2 and <span unterminated", "1 < 2 and <span unterminated", plain},
        {"</span>stray close", "stray close", plain},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        AttributedString text = AttributedString::fromHtml(c.html);
        EXPECT_EQ(text.string(), c.text);
        EXPECT_EQ(text.attributesAt(0), c.first);
    }
}

// --- Label ---

TEST_F(ControlsTest, LabelSizeFollowsLinesAndOfferedWidth) {
    struct Case {
        const char* text;
        int lines;
        double offeredWidth;
        Size expected;
    };
    const Case cases[] = {
        {"hello", 1, 20, {25, 12}},               // one line takes its whole width
        {"hello world", 0, 30, {30, 24}},         // wraps within the width offered
        {"abcdefghijklmnopqr", 2, 30, {30, 24}},  // three lines' worth cut to two
        {"ab\ncd", 1, 100, {10, 12}},             // only the first line counts
        {"ab\ncd", 0, 100, {10, 24}},
        {"", 0, 100, {0, 0}},
        {"abc", 0, 7, {5, 36}},  // a unit a line at least
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = create<Label>(Rect(0, 0, c.offeredWidth, 0));
        label->setFont(Font::named("UKIJ CJK", 10));
        label->setNumberOfLines(c.lines);
        label->setText(c.text);
        EXPECT_EQ(label->sizeThatFits({c.offeredWidth, 0}), c.expected);
        // sizeToFit gives the frame the same size that sizeThatFits reported.
        label->sizeToFit();
        EXPECT_EQ(label->frame().size, c.expected);
    }
}

TEST_F(ControlsTest, LabelSizesAreRoundedUpAndTextIsCentredVertically) {
    auto label = create<Label>(Rect(0, 0, 100, 40));
    label->setFont(Font::named("UKIJ CJK", 15));  // 7.5 a unit, 18 a line
    label->setText("abc");
    // "abc" is 3 x 7.5 = 22.5 wide, rounded up to 23.
    EXPECT_EQ(label->sizeThatFits({}), (Size{23, 18}));
    // The 18-point line is centred in 40: (40 - 18) / 2 = 11.
    EXPECT_EQ(label->textRectForBounds(label->bounds()), Rect(0, 11, 100, 18));
}

TEST_F(ControlsTest, LabelTextRectKeepsOneWholeLineCentredOnBoundsLowerThanIt) {
    // Font size 10: 12 a line.
    struct Case {
        const char* text;
        int lines;
        Rect bounds;
        Rect expected;
    };
    const Case cases[] = {
        {"abc", 1, {0, 0, 100, 40}, {0, 14, 100, 12}},
        {"ab\ncd\nef", 0, {0, 0, 100, 40}, {0, 2, 100, 36}},
        {"ab\ncd\nef", 2, {0, 0, 100, 40}, {0, 8, 100, 24}},
        // A line taller than the bounds is kept whole and centred on them, not cut at their foot.
        {"abc", 1, {0, 0, 100, 8}, {0, -2, 100, 12}},
        {"ab\ncd\nef", 0, {0, 0, 100, 8}, {0, -2, 100, 12}},
        {"abc", 1, {5, 20, 100, 6}, {5, 17, 100, 12}},
        {"", 1, {0, 0, 100, 8}, {0, 4, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.bounds.height());
        auto label = create<Label>(c.bounds);
        label->setFont(Font::named("UKIJ CJK", 10));
        label->setNumberOfLines(c.lines);
        label->setText(c.text);
        EXPECT_EQ(label->textRectForBounds(c.bounds), c.expected);
    }
}

TEST_F(ControlsTest, LabelMeasuresWrappedMixedSizesInTheLargestFont) {
    // 4 units at 10 points (20 wide) and 4 at 20 (40 wide): 60 wide as one line.
    AttributedString text("abcd", {Font::named("UKIJ CJK", 10), std::nullopt});
    text.append("efgh", {Font::named("UKIJ CJK", 20), std::nullopt});
    struct Case {
        int lines;
        double offeredWidth;
        Size expected;
    };
    const Case cases[] = {
        // On one line the runs' widths add up and the big run sets the height.
        {0, 100, {60, 24}},
        // Wrapped, all 8 units are taken at 20 points: 4 to a 40-point line, 24 a line. The
        // small font would put them all on one line 12 tall.
        {0, 40, {40, 48}},
        {1, 40, {60, 24}},  // a one-line label asks for its whole width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines in " << c.offeredWidth);
        auto label = create<Label>();
        label->setNumberOfLines(c.lines);
        label->setAttributedText(text);
        EXPECT_EQ(label->sizeThatFits({c.offeredWidth, 0}), c.expected);
    }
}

TEST_F(ControlsTest, LabelAttributedTextAndPlainTextReplaceEachOther) {
    auto label = create<Label>(Rect(15, 0, 40, 50));
    label->setFont(Font::named("UKIJ CJK", 14));
    label->setAttributedText(AttributedString::fromHtml(
        "<span><span style='color:white;font-size:22px;font-family:UKIJ CJK'>1</span>"
        "<span style='color:white;font-size:14px;font-family:UKIJ CJK'>/5</span></span>"));
    EXPECT_EQ(label->text(), "1/5");
    // The runs add up on one line: 11 + 14 wide, as tall as the big one (26.4).
    EXPECT_EQ(label->sizeThatFits({}), (Size{25, 27}));

    label->setText("plain");
    // Plain text clears the attributed text; "plain" is 5 x 7 = 35 wide and 16.8, rounded to 17,
    // high.
    EXPECT_FALSE(label->attributedText());
    EXPECT_EQ(label->sizeThatFits({}), (Size{35, 17}));

    // Runs without attributes take the label's.
    label->setAttributedText(AttributedString("ab"));
    // "ab" has no attributes of its own, so it takes the label's 14-point font: 2 x 7 = 14.
    EXPECT_EQ(label->sizeThatFits({}), (Size{14, 17}));
}

TEST_F(ControlsTest, LabelLetsTouchesThroughAndDumpsWhatItShows) {
    auto label = create<Label>(Rect(10, 10, 100, 20));
    label->setText("say \"hi\"");
    label->setTextAlignment(TextAlignment::Right);
    label->setNumberOfLines(0);
    window_->addSubview(label);
    // The point lies inside the label, yet the label is not what the hit test returns.
    EXPECT_NE(window_->hitTest({20, 20}), label);
    std::vector<std::string> attributes;
    label->dumpAttributes(attributes);
    // Inner quotes are escaped with a backslash, and attributes come in the order text, alignment,
    // lines.
    EXPECT_EQ(attributes,
              (std::vector<std::string>{R"(text="say \"hi\"")", "align=right", "lines=0"}));
}

// The ink's extent in an image along x (columns) or y (rows), or nothing when it is blank.
std::optional<std::pair<int, int>> inkExtent(const Image& image, bool rows) {
    // Stays empty until the first line holding ink is found.
    std::optional<std::pair<int, int>> extent;
    const int across = rows ? image.pixelHeight() : image.pixelWidth();
    const int along = rows ? image.pixelWidth() : image.pixelHeight();
    // For columns, i runs over x and j down y, so pixel(i, j) reads column i; for rows the roles
    // swap.
    for (int i = 0; i < across; ++i) {
        for (int j = 0; j < along; ++j) {
            // A pixel counts as ink only above alpha 0.3, which leaves faint anti-aliased edges
            // out.
            if ((rows ? image.pixel(j, i) : image.pixel(i, j)).alpha > 0.3) {
                if (!extent) extent = {i, i};
                extent->second = i;
                // One inked pixel is enough for this line; the extent keeps the first and the last
                // inked line.
                break;
            }
        }
    }
    return extent;
}

TEST_F(ControlsTest, LabelDrawsRightAlignedUyghurAtTheRightAndLeftAlignedChineseAtTheLeft) {
    // Draws with the real measurer, so the test checks actual glyph placement.
    TextMeasurer::setShared(nullptr);  // real fonts
    struct Case {
        const char* text;
        const char* font;
        TextAlignment alignment;
        bool atRight;
    };
    const Case cases[] = {
        {"\xD8\xA6\xDB\x87\xD9\x8A\xD8\xBA\xDB\x87\xD8\xB1", "UKIJ CJK", TextAlignment::Right,
         true},
        {"\xE4\xB8\xAD\xE6\x96\x87", "FZHTJW--GB1-0", TextAlignment::Left, false},
        // Natural alignment follows the text's direction.
        {"\xD8\xA6\xDB\x87\xD9\x8A\xD8\xBA\xDB\x87\xD8\xB1", "UKIJ CJK", TextAlignment::Natural,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = create<Label>(Rect(0, 0, 200, 40));
        label->setFont(Font::named(c.font, 17));
        label->setTextAlignment(c.alignment);
        label->setText(c.text);
        // A context at scale 1 the size of the label, so one pixel stands for one point.
        GraphicsContext context(Size{200, 40}, 1);
        label->draw(context, label->bounds());
        ImagePtr image = context.makeImage();
        ASSERT_TRUE(image);
        auto ink = inkExtent(*image, false);
        ASSERT_TRUE(ink);
        // In 200 points, right-aligned ink starts past the middle and reaches within 10 points of
        // the right edge; left-aligned ink starts within 5 points and ends before the middle.
        if (c.atRight) {
            EXPECT_GT(ink->first, 100);
            EXPECT_GE(ink->second, 190);
        } else {
            EXPECT_LE(ink->first, 5);
            EXPECT_LT(ink->second, 100);
        }
    }
}

TEST_F(ControlsTest, LabelLowerThanItsLineDrawsTheLineWholeCentredOnIt) {
    TextMeasurer::setShared(nullptr);  // real fonts
    struct Case {
        const char* text;
        Font font;
        TextAlignment alignment;
        WritingDirection direction;
        double height;
    };
    const Case cases[] = {
        // An article row's date: 13 points in a label 12 high, in either layout.
        {"2016-05-09 11:39", Font::named("UKIJ CJK", 13), TextAlignment::Right,
         WritingDirection::LeftToRight, 12},
        {"2016-05-09 11:39", Font::named("FZHTJW--GB1-0", 13), TextAlignment::Left,
         WritingDirection::Natural, 12},
        {"\xD8\xA6\xDB\x87\xD9\x8A\xD8\xBA\xDB\x87\xD8\xB1\xDA\x86\xDB\x95",
         Font::named("UKIJ CJK", 15), TextAlignment::Right, WritingDirection::Natural, 15},
    };
    // Tall enough for every case's whole line, giving the reference position.
    constexpr double kTall = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto inkAt = [&](double height) {
            auto label = create<Label>(Rect(0, 0, 240, height));
            label->setFont(c.font);
            label->setTextAlignment(c.alignment);
            label->setBaseWritingDirection(c.direction);
            label->setText(c.text);
            // Checks the case's premise: the text's measured height is greater than the short
            // label's height.
            EXPECT_GT(TextMeasurer::shared().boundingSize(c.text, c.font, {}).height, c.height);
            // The label's own backing store: what falls outside its bounds is lost.
            GraphicsContext context(Size{240, height}, 2);
            label->draw(context, label->bounds());
            ImagePtr image = context.makeImage();
            return image ? inkExtent(*image, true) : std::nullopt;
        };
        auto whole = inkAt(kTall);
        auto low = inkAt(c.height);
        ASSERT_TRUE(whole && low);
        // The same ink, moved up by the difference of the centres (two pixels a point).
        const int shift = static_cast<int>(std::lround(kTall - c.height));
        // One pixel of slack allows for rounding in the glyphs' placement.
        EXPECT_NEAR(low->first, whole->first - shift, 1);
        EXPECT_NEAR(low->second, whole->second - shift, 1);
    }
}

// Text that does not fit ends the last line shown with an ellipsis at the end of its reading,
// the left end in Uyghur, whether the number of lines or the label's height leaves the rest out.
TEST_F(ControlsTest, LabelCutByItsLinesOrItsHeightEndsWithAnEllipsis) {
    TextMeasurer::setShared(nullptr);  // real fonts
    const std::string ellipsis = "\u2026";
    struct Script {
        const char* name;
        std::string text;  // three lines or more in 300 points
        bool rightToLeft;
    };
    // The picture tab's captions.
    const std::string uyghur =
        "\u0626\u0627\u0642\u0633\u06C7\u062F\u0627 \u0626\u0627\u0644\u0645\u0627 "
        "\u064A\u0649\u063A\u0649\u0634 \u0645\u06D5\u06CB\u0633\u06C7\u0645\u0649 "
        "\u0628\u0627\u0634\u0644\u0627\u0646\u062F\u0649\u060C "
        "\u062F\u06D0\u06BE\u0642\u0627\u0646\u0644\u0627\u0631\u0646\u0649\u06AD "
        "\u0643\u0649\u0631\u0649\u0645\u0649 \u0626\u0627\u0634\u062A\u0649";
    const std::string chinese =
        "\u65B0\u7586\u5F00\u901A\u65B0\u5E74\u9996\u8D9F"
        "\u65C5\u6E38\u4E13\u5217\uFF0C";
    const Script scripts[] = {
        {"Uyghur", uyghur + " " + uyghur + " " + uyghur, true},
        {"Chinese", chinese + chinese + chinese + chinese + chinese, false},
    };
    struct Case {
        const char* name;
        double height;
        int lines;
        // 0 means no exact count, only at least three lines.
        std::size_t shown;  // 0: every line
        bool cut;
    };
    // Height 28 fits only one line of the 14-point text, so the two cases cut by height show one
    // line whatever the line limit.
    const Case cases[] = {
        {"fits", 200, 0, 0, false},
        {"cut by height, lines=0", 28, 0, 1, true},
        {"cut by lines=2", 200, 2, 2, true},
        {"lines=3, cut by height", 28, 3, 1, true},
    };
    const Font font = Font::named("UKIJ CJK", 14);
    for (const Script& script : scripts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(script.name) + ", " + c.name);
            auto label = create<Label>(Rect(10, 0, 300, c.height));
            label->setFont(font);
            label->setTextAlignment(TextAlignment::Center);
            label->setLineBreakMode(LineBreakMode::WordWrap);
            label->setNumberOfLines(c.lines);
            label->setText(script.text);
            // shownLines gives the lines as drawn, each with its text, its direction and its
            // pieces in left-to-right order.
            std::vector<TextLine> lines = label->shownLines();
            ASSERT_FALSE(lines.empty());
            if (c.shown > 0) {
                EXPECT_EQ(lines.size(), c.shown);
            } else {
                EXPECT_GE(lines.size(), 3u);
            }
            std::string read;
            for (const TextLine& line : lines) {
                // Every line must carry the script's direction.
                EXPECT_EQ(line.rightToLeft, script.rightToLeft) << line.text;
                read += line.text;
            }
            const TextLine& last = lines.back();
            // The lines are read in order; a cut must leave the ellipsis at the very end of the
            // text read.
            const bool endsWithEllipsis =
                read.size() >= ellipsis.size() &&
                read.compare(read.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
            EXPECT_EQ(endsWithEllipsis, c.cut) << last.text;
            if (!c.cut) {
                EXPECT_EQ(read, script.text) << "every word shows";
                continue;
            }
            // What shows is the start of the text, in order, and the ellipsis is drawn where the
            // line's reading ends.
            read.resize(read.size() - ellipsis.size());
            EXPECT_EQ(script.text.compare(0, read.size(), read), 0) << read;
            EXPECT_LT(read.size(), script.text.size());
            // An ellipsis drawn apart needs at least two pieces on the last line.
            if (last.piecesLeftToRight.size() < 2) {
                ADD_FAILURE() << "no ellipsis drawn: " << last.text;
                continue;
            }
            // The ellipsis is the leftmost piece for right-to-left text and the rightmost for
            // left-to-right.
            EXPECT_EQ(
                script.rightToLeft ? last.piecesLeftToRight.front() : last.piecesLeftToRight.back(),
                ellipsis);
        }
    }
}

// --- Button ---

TEST_F(ControlsTest, ButtonFallsBackToNormalForWhatAStateDoesNotSet) {
    auto button = create<Button>(Rect(0, 0, 100, 40));
    auto normalImage = solidImage(4, 4);
    button->setTitle("Go", Control::Normal);
    button->setTitleColor(Color::rgb(1, 0, 0), Control::Normal);
    button->setImage(normalImage, Control::Normal);
    // Setting null for the highlighted state clears its own value, so the normal title and image
    // show through.
    button->setTitle(std::nullopt, Control::Highlighted);
    button->setImage(nullptr, Control::Highlighted);

    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Go");
    EXPECT_EQ(button->currentImage(), normalImage);
    EXPECT_EQ(button->titleLabel()->textColor(), Color::rgb(1, 0, 0));

    // Setting a value for the current state updates the title label at once.
    button->setTitle("Going", Control::Highlighted);
    button->setTitleColor(Color::black(), Control::Highlighted);
    EXPECT_EQ(button->titleLabel()->text(), "Going");
    EXPECT_EQ(button->titleLabel()->textColor(), Color::black());
    button->setHighlighted(false);
    EXPECT_EQ(button->titleLabel()->text(), "Go");

    // Removing a state's own value brings the normal one back.
    button->setSelected(true);
    button->setTitle("On", Control::Selected);
    EXPECT_EQ(button->currentTitle(), "On");
    button->setTitle(std::nullopt, Control::Selected);
    EXPECT_EQ(button->currentTitle(), "Go");
}

TEST_F(ControlsTest, ButtonKeepsAValueForEveryCombinationOfStates) {
    auto button = create<Button>(Rect(0, 0, 100, 40));
    // Normal is 0 and Highlighted, Disabled and Selected are bits, so the list runs 0 to 7 and
    // each position equals its state value.
    const unsigned states[] = {Control::Normal,
                               Control::Highlighted,
                               Control::Disabled,
                               Control::Highlighted | Control::Disabled,
                               Control::Selected,
                               Control::Highlighted | Control::Selected,
                               Control::Disabled | Control::Selected,
                               Control::Highlighted | Control::Disabled | Control::Selected};
    std::vector<ImagePtr> backgrounds;
    for (unsigned state : states) {
        button->setTitle("t" + std::to_string(state), state);
        button->setTitleColor(Color::white(state / 10.0), state);
        backgrounds.push_back(solidImage(1, static_cast<int>(state) + 1));
        button->setBackgroundImage(backgrounds.back(), state);
    }
    for (unsigned state : states) {
        EXPECT_EQ(button->title(state), "t" + std::to_string(state)) << state;
        EXPECT_EQ(button->titleColor(state), Color::white(state / 10.0)) << state;
        // backgrounds[state] works because position and state value match.
        EXPECT_EQ(button->backgroundImage(state), backgrounds[state]) << state;
    }
    // Replacing and removing one of them leaves the others as they were.
    button->setTitle("again", Control::Highlighted);
    // Clearing the disabled title falls back to normal's "t0", and clearing the selected colour
    // falls back to normal's white(0).
    button->setTitle(std::nullopt, Control::Disabled);
    button->setTitleColor(std::nullopt, Control::Selected);
    EXPECT_EQ(button->title(Control::Highlighted), "again");
    EXPECT_EQ(button->title(Control::Disabled), "t0");
    EXPECT_EQ(button->titleColor(Control::Selected), Color::white(0));
    // "t6" is Disabled | Selected, 2 + 4; white(0.5) is Highlighted | Selected, state 5 over 10.
    EXPECT_EQ(button->title(Control::Disabled | Control::Selected), "t6");
    EXPECT_EQ(button->titleColor(Control::Highlighted | Control::Selected), Color::white(0.5));
    // A number beyond the combinations has no value of its own, like any state that sets none.
    button->setTitle("nowhere", 8);
    EXPECT_EQ(button->title(8), "t0");
}

TEST_F(ControlsTest, ButtonTitleLabelMadeLateShowsWhatWasSetBefore) {
    auto button = create<Button>(Rect(0, 0, 100, 40));
    button->setTitle("Later", Control::Normal);
    button->setTitleColor(Color::rgb(0, 0, 1), Control::Normal);
    button->setTitleColor(Color::rgb(1, 0, 0), Control::Selected);
    button->setTitleFont(Font::named("UKIJ CJK", 10));
    button->setSelected(true);
    std::vector<std::string> attributes;
    button->dumpAttributes(attributes);
    // The font set on the button shows in its dump before any title label exists.
    EXPECT_NE(std::find(attributes.begin(), attributes.end(),
                        "font=" + ViewDump::font(Font::named("UKIJ CJK", 10))),
              attributes.end());

    // Layout creates the label and gives it the title, selected colour and font set earlier.
    button->layoutIfNeeded();
    const auto& label = button->titleLabel();
    ASSERT_EQ(button->subviews().size(), 1u);
    EXPECT_EQ(button->subviews().front(), label);
    EXPECT_EQ(label->text(), "Later");
    EXPECT_EQ(label->textColor(), Color::rgb(1, 0, 0));
    EXPECT_EQ(label->font(), Font::named("UKIJ CJK", 10));
    EXPECT_EQ(label->lineBreakMode(), LineBreakMode::TruncateMiddle);
    // 5 points a character in a font of 10, centred in the button.
    EXPECT_EQ(label->frame(), Rect(37.5, 14, 25, 12));
    // The selected colour goes with the state; normal's blue returns when it is cleared.
    button->setSelected(false);
    EXPECT_EQ(label->textColor(), Color::rgb(0, 0, 1));

    // A button with nothing to show lays out without a label.
    auto empty = create<Button>(Rect(0, 0, 100, 40));
    empty->layoutIfNeeded();
    EXPECT_TRUE(empty->subviews().empty());
}

TEST_F(ControlsTest, ButtonDefaultTitleColoursDependOnItsType) {
    auto custom = create<Button>(Rect(0, 0, 10, 10));
    auto system = create<Button>(Rect(0, 0, 10, 10), Button::Type::System);
    // A custom button defaults to white; a system button dims its tint to alpha 0.2 when
    // highlighted.
    EXPECT_EQ(custom->currentTitleColor(), Color::whiteColor());
    Color tint = system->currentTitleColor();
    system->setHighlighted(true);
    EXPECT_EQ(system->currentTitleColor(), tint.withAlpha(0.2));
}

TEST_F(ControlsTest, ButtonTapSendsTouchDownAndUpInsideToEveryTarget) {
    auto button = create<Button>(Rect(10, 10, 100, 40));
    button->setTitle("Go", Control::Normal);
    window_->addSubview(button);
    std::vector<std::string> log;
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    // Each action is registered with an owner object and an event; actions for one event run in
    // the order they were added.
    button->addTarget(
        first, [&](Control&) { log.push_back("down"); }, Control::TouchDown);
    button->addTarget(
        first, [&](Control&) { log.push_back("up-1"); }, Control::TouchUpInside);
    button->addTarget(
        second, [&](Control&) { log.push_back("up-2"); }, Control::TouchUpInside);

    // The title label does not take the touch from its button.
    EXPECT_TRUE(injector_.tap(*button));
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up-1", "up-2"}));

    log.clear();
    // After its owner is released, the second action no longer runs.
    second.reset();
    // A disabled button sends no events for a tap.
    button->setEnabled(false);
    injector_.tap(*button);
    EXPECT_TRUE(log.empty());
    button->setEnabled(true);
    injector_.tap(*button);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up-1"}));
}

TEST_F(ControlsTest, ButtonPlacesImageAndTitleSideBySideAndHonoursInsets) {
    auto button = create<Button>(Rect(0, 0, 100, 40));
    button->titleLabel()->setFont(Font::named("UKIJ CJK", 10));
    button->setTitle("abc", Control::Normal);  // 15 by 12
    button->setImage(solidImage(20, 20), Control::Normal);
    button->layoutIfNeeded();
    // Image and title take 20 + 15 = 35 points, centred in 100: the image at (100 - 35) / 2 =
    // 32.5, the title right after at 52.5, and each is centred vertically.
    EXPECT_EQ(button->imageView()->frame(), Rect(32.5, 10, 20, 20));
    EXPECT_EQ(button->titleLabel()->frame(), Rect(52.5, 14, 15, 12));
    EXPECT_EQ(button->sizeThatFits({}), (Size{35, 20}));

    button->setContentEdgeInsets({0, 10, 0, 0});
    button->setTitleEdgeInsets({0, 0, 0, 10});
    button->setContentHorizontalAlignment(Control::HorizontalAlignment::Left);
    button->layoutIfNeeded();
    // Aligned left, the image starts at the 10-point content inset and the title follows it at 30.
    EXPECT_EQ(button->imageView()->frame(), Rect(10, 10, 20, 20));
    EXPECT_EQ(button->titleLabel()->frame(), Rect(30, 14, 15, 12));

    // Without a title there is no title label in the tree.
    button->setTitle(std::nullopt, Control::Normal);
    button->layoutIfNeeded();
    // Clearing the only title takes the label out of the tree at the next layout.
    EXPECT_FALSE(button->titleLabel()->superview());
}

// A button that stacks its image over its title, as the tab bars do.
class StackedButton : public Button {
public:
    using Button::Button;
    Rect imageRectForContentRect(Rect r) const override {
        // The image takes the top 60% of the content height, 4 points down.
        return {0, 4, r.width(), r.height() * 0.6};
    }
    Rect titleRectForContentRect(Rect r) const override {
        // The title starts 1 point below 60% of the height and takes the bottom 40%.
        return {0, r.height() * 0.6 + 1, r.width(), r.height() * 0.4};
    }
};

TEST_F(ControlsTest, ButtonSubclassesPlaceTitleAndImageThemselves) {
    auto button = create<StackedButton>(Rect(40, 0, 64, 50));
    button->setContentEdgeInsets({0, 7, 0, 0});  // the content rectangle's origin is not used
    button->setTitle("Tab", Control::Normal);
    button->setImage(solidImage(10, 10), Control::Normal);
    button->layoutIfNeeded();
    // The content is 64 - 7 = 57 wide and 50 high: the image is 0.6 x 50 = 30 high, and the title
    // starts at 31, 20 high.
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 4, 57, 30));
    EXPECT_EQ(button->titleLabel()->frame(), Rect(0, 31, 57, 20));
}

TEST_F(ControlsTest, ButtonDumpShowsTitleImageAndState) {
    auto button = create<Button>(Rect(0, 0, 10, 10));
    button->setTitle("OK", Control::Normal);
    button->setBackgroundImage(solidImage(2, 3), Control::Normal);
    button->setSelected(true);
    std::vector<std::string> attributes;
    button->dumpAttributes(attributes);
    // Attributes come as state, title, then the background image's pixel size.
    EXPECT_EQ(attributes,
              (std::vector<std::string>{"selected", R"(title="OK")", "background=(2,3)"}));
}

// --- Image view ---

TEST_F(ControlsTest, AnimatedImageAdvancesItsFramesOnTheClock) {
    std::vector<ImagePtr> frames{solidImage(2, 2), solidImage(2, 2), solidImage(2, 2)};
    auto view = create<ImageView>(Rect(0, 0, 2, 2));
    // Three frames over 0.3 seconds: each shows for 0.1 seconds.
    view->setImage(Image::animated(frames, 0.3));
    struct Step {
        double advance;
        std::size_t frame;
    };
    // The advances add up to 0, 0.05, 0.11, 0.21, 0.31 and 0.56 seconds: 0.31 wraps to frame 0,
    // and 0.56 is 5.6 frame lengths, 5 mod 3 = 2.
    const Step steps[] = {{0, 0}, {0.05, 0}, {0.06, 1}, {0.1, 2}, {0.1, 0}, {0.25, 2}};
    for (const Step& s : steps) {
        advance(s.advance);
        EXPECT_EQ(view->currentFrameIndex(), s.frame);
        EXPECT_EQ(view->displayedImage(), frames[s.frame]);
    }
    // A newly set animation plays from its first frame.
    view->setImage(Image::animated(frames, 0.3));
    EXPECT_EQ(view->currentFrameIndex(), 0u);
}

TEST_F(ControlsTest, ImageViewShowsHighlightedImageOnlyWhenItHasOne) {
    auto normal = solidImage(4, 2);
    auto highlighted = solidImage(4, 2);
    // A view made from an image takes its size, and takes no touches by default.
    auto view = create<ImageView>(normal);
    EXPECT_EQ(view->frame(), Rect(0, 0, 4, 2));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    // Highlighting with no highlighted image keeps showing the normal one.
    view->setHighlighted(true);
    EXPECT_EQ(view->displayedImage(), normal);
    view->setHighlightedImage(highlighted);
    EXPECT_EQ(view->displayedImage(), highlighted);
    view->setHighlighted(false);
    EXPECT_EQ(view->displayedImage(), normal);
    // What a remote loader hands over later replaces the placeholder.
    auto loaded = solidImage(8, 8);
    view->setImage(loaded);
    // sizeToFit takes the size of the current image.
    view->sizeToFit();
    EXPECT_EQ(view->frame(), Rect(0, 0, 8, 8));
}

TEST_F(ControlsTest, ImageViewPlacesItsImageByContentMode) {
    auto view = create<ImageView>(Rect(0, 0, 100, 50));
    view->setImage(solidImage(20, 10));
    const std::pair<ContentMode, Rect> cases[] = {
        {ContentMode::ScaleToFill, Rect(0, 0, 100, 50)},
        {ContentMode::ScaleAspectFit, Rect(0, 0, 100, 50)},
        {ContentMode::Center, Rect(40, 20, 20, 10)},
        {ContentMode::Left, Rect(0, 20, 20, 10)},
        {ContentMode::Right, Rect(80, 20, 20, 10)},
        {ContentMode::Top, Rect(40, 0, 20, 10)},
    };
    for (const auto& [mode, rect] : cases) {
        view->setContentMode(mode);
        EXPECT_EQ(view->imageRectForBounds(view->bounds()), rect);
    }
    view->setImage(solidImage(10, 10));
    view->setContentMode(ContentMode::ScaleAspectFit);
    // A square image fit into 100 by 50 scales by 5 to 50 by 50, centred at x = 25.
    EXPECT_EQ(view->imageRectForBounds(view->bounds()), Rect(25, 0, 50, 50));
    view->setContentMode(ContentMode::ScaleAspectFill);
    // Fill scales by 10 to 100 by 100, centred at y = (50 - 100) / 2 = -25.
    EXPECT_EQ(view->imageRectForBounds(view->bounds()), Rect(0, -25, 100, 100));
}

// --- Switch and activity indicator ---

TEST_F(ControlsTest, SwitchFlipsOnTapAndReportsTheNewState) {
    auto toggle = create<Switch>(Rect(24, 10, 51, 31));
    window_->addSubview(toggle);
    std::vector<bool> reported;
    toggle->addAction(
        [&](Control& sender) { reported.push_back(static_cast<Switch&>(sender).isOn()); },
        Control::ValueChanged);
    // Changes made from code run no ValueChanged action, animated or not.
    toggle->setOn(true, true);  // from code: nobody is told
    EXPECT_TRUE(reported.empty());
    injector_.tap(*toggle);
    injector_.tap(*toggle);
    // Each tap flips the switch and reports the new value: on to off, then back on.
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
    std::vector<std::string> attributes;
    toggle->dumpAttributes(attributes);
    EXPECT_EQ(attributes, (std::vector<std::string>{"on"}));
}

TEST_F(ControlsTest, ActivityIndicatorTurnsWhileAnimatingAndHidesWhenStopped) {
    // The large white style sets its own 37 by 37 frame.
    ActivityIndicatorView large(ActivityIndicatorView::Style::WhiteLarge);
    EXPECT_EQ(large.frame(), Rect(0, 0, 37, 37));

    auto spinner = create<ActivityIndicatorView>(Rect(0, 0, 30, 30));
    // The indicator is hidden until it starts animating.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->phase(), 0);
    // The phase counts whole steps: 3.5 steps give phase 3.
    advance(ActivityIndicatorView::kStepSeconds * 3.5);
    EXPECT_EQ(spinner->phase(), 3);
    // One second is a whole turn of steps, so the phase comes back to 3.
    advance(1.0);  // a whole turn later
    EXPECT_EQ(spinner->phase(), 3);
    // Stopping hides the indicator and sets the phase back to 0.
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->phase(), 0);

    // With hiding turned off, the stopped indicator shows again.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    // A stopped spinner leaves no work on the run loop.
    EXPECT_EQ(loop_->pendingTaskCount(), 0u);
}

}  // namespace controls_test
