/*
 * Tests the text dump of a view tree. `ViewDump::dump` writes one line per view, indented two
 * spaces per level of depth. Each line has the class name and the frame, then only the attributes
 * that differ from a fresh view. `smallScreen` builds the same fixture in either reading
 * direction, so both dumps can be compared side by side. `Options` can drop hidden subtrees or cut
 * the tree at a depth. `line` renders a single view, and the number, point, size, quoted, color
 * and font helpers are checked on their own.
 */
#include "platform/ui/ViewDump.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace view_dump_test {

using ui::Rect;
using ui::View;
using ui::ViewDump;

// A title bar with a back button on the reading side's start, a centred title, and one list row
// with an icon and a text; the right-to-left layout mirrors the frames and right-aligns the text.
std::shared_ptr<ui::Window> smallScreen(bool rightToLeft) {
    const double width = 320;
    // Mirrors a frame within its parent by reflecting the left edge: x becomes parentWidth - x -
    // w. For example, the back button at x 0, width 44, in 320 lands at 276. Every caller passes
    // the window width, which works only because the bar and the row both span all 320 points.
    auto place = [&](double x, double y, double w, double h, double parentWidth) {
        return rightToLeft ? Rect(parentWidth - x - w, y, w, h) : Rect(x, y, w, h);
    };
    auto window = ui::create<ui::Window>(Rect(0, 0, width, 480));

    // The bar spans the full width, so mirroring leaves it at x 0 in both directions.
    auto bar = ui::create<View>(place(0, 20, width, 44, width));
    bar->setTag(1);
    window->addSubview(bar);
    auto back = ui::create<ui::Control>(place(0, 0, 44, 44, width));
    back->setTag(2);
    bar->addSubview(back);
    // 54 + 212 + 54 = 320, so the title is symmetric and its mirrored frame is unchanged.
    auto title = ui::create<ui::Label>(place(54, 0, 212, 44, width));
    title->setText(rightToLeft ? "خەۋەر" : "新闻");
    title->setTextAlignment(ui::TextAlignment::Center);
    bar->addSubview(title);

    auto row = ui::create<View>(place(0, 64, width, 60, width));
    window->addSubview(row);
    // Mirrored: 320 - 10 - 40 = 270; the text below goes to 320 - 60 - 250 = 10.
    auto icon = ui::create<View>(place(10, 10, 40, 40, width));
    icon->setTag(3);
    icon->setAlpha(0.5);
    row->addSubview(icon);
    auto text = ui::create<ui::Label>(place(60, 10, 250, 40, width));
    text->setText(rightToLeft ? "بۈگۈنكى خەۋەرلەر" : "今日新闻");
    if (rightToLeft) text->setTextAlignment(ui::TextAlignment::Right);
    // A line limit other than the default appears as lines=2 in the dump.
    text->setNumberOfLines(2);
    row->addSubview(text);
    auto badge = ui::create<View>(place(290, 5, 20, 15, width));
    // Shows as the word hidden in a full dump, and is dropped entirely when skipHidden is set.
    badge->setHidden(true);
    row->addSubview(badge);
    return window;
}

TEST(ViewDumpTest, SmallScreenInBothDirections) {
    // The window has depth 0, and each deeper level adds two spaces. The row has no tag, so its
    // line is only the frame.
    EXPECT_EQ(ViewDump::dump(*smallScreen(false)),
              "Window (0,0,320,480)\n"
              "  View (0,20,320,44) tag=1\n"
              "    Control (0,0,44,44) tag=2\n"
              "    Label (54,0,212,44) text=\"新闻\" align=center\n"
              "  View (0,64,320,60)\n"
              "    View (10,10,40,40) tag=3 alpha=0.5\n"
              "    Label (60,10,250,40) text=\"今日新闻\" lines=2\n"
              "    View (290,5,20,15) hidden\n");
    EXPECT_EQ(ViewDump::dump(*smallScreen(true)),
              "Window (0,0,320,480)\n"
              "  View (0,20,320,44) tag=1\n"
              "    Control (276,0,44,44) tag=2\n"
              "    Label (54,0,212,44) text=\"خەۋەر\" align=center\n"
              "  View (0,64,320,60)\n"
              "    View (270,10,40,40) tag=3 alpha=0.5\n"
              "    Label (10,10,250,40) text=\"بۈگۈنكى خەۋەرلەر\" align=right lines=2\n"
              "    View (10,5,20,15) hidden\n");
}

// With skipHidden set, the hidden badge disappears while its visible siblings stay.
TEST(ViewDumpTest, OptionsLeaveOutHiddenViewsAndDeepLevels) {
    auto window = smallScreen(false);
    ViewDump::Options visibleOnly;
    visibleOnly.skipHidden = true;
    std::string dump = ViewDump::dump(*window, visibleOnly);
    EXPECT_EQ(dump.find("hidden"), std::string::npos);
    EXPECT_NE(dump.find("今日新闻"), std::string::npos);

    // A hidden parent takes its subtree with it.
    window->subviews().front()->setHidden(true);
    // Once the bar is hidden, its Control child is missing too, because the walk does not descend
    // into a skipped view.
    EXPECT_EQ(ViewDump::dump(*window, visibleOnly).find("Control"), std::string::npos);

    ViewDump::Options shallow;
    shallow.maxDepth = 1;
    // maxDepth 1 keeps the window and its direct subviews only. This option does not skip hidden
    // views, so the bar still shows hidden.
    EXPECT_EQ(ViewDump::dump(*window, shallow),
              "Window (0,0,320,480)\n"
              "  View (0,20,320,44) tag=1 hidden\n"
              "  View (0,64,320,60)\n");
}

TEST(ViewDumpTest, LinesShowTheFrameOnScreenAndControlStates) {
    // A transformed view shows the box it covers in its superview.
    auto view = ui::create<View>(Rect(100, 100, 100, 50));
    // Scaling is about the centre (150,125): the 100 by 50 frame shrinks to 50 by 25, starting at
    // (125,112.5).
    view->setTransform(ui::Transform::scale(0.5, 0.5));
    view->setAlpha(1.0 / 3);
    // Alpha 1/3 is rounded to two decimals.
    EXPECT_EQ(ViewDump::line(*view), "View (125,112.5,50,25) alpha=0.33");

    auto control = ui::create<ui::Control>(Rect(0, 0, 10, 10));
    control->setEnabled(false);
    control->setSelected(true);
    EXPECT_EQ(ViewDump::line(*control), "Control (0,0,10,10) disabled selected");
}

TEST(ViewDumpTest, LinesShowTheLookOnlyWhereItDiffersFromAFreshView) {
    // Fresh views of each kind show no look at all.
    EXPECT_EQ(ViewDump::line(*ui::create<View>(Rect(0, 0, 10, 10))), "View (0,0,10,10)");
    EXPECT_EQ(ViewDump::line(*ui::create<ui::Label>(Rect(0, 0, 10, 10))),
              "Label (0,0,10,10) text=\"\"");
    EXPECT_EQ(ViewDump::line(*ui::create<ui::TextField>(Rect(0, 0, 10, 10))),
              "TextField (0,0,10,10) text=\"\"");

    // Alpha channels print as two hex digits: 0.6 × 255 = 153 gives 99, and 0.8 gives cc. The
    // trailing 3 in the shadow is a value this test never sets.
    auto box = ui::create<View>(Rect(0, 0, 245, 160));
    box->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.6));
    box->setAlpha(0.5);
    box->layer().cornerRadius = 5;
    box->setClipsToBounds(true);
    box->layer().borderWidth = 0.5;
    box->layer().borderColor = ui::Color::rgb(0, 0, 0, 0.8);
    box->layer().shadowOpacity = 0.5;
    box->layer().shadowOffset = {0, 0.8};
    box->layer().mask = ui::Path::oval(box->bounds());
    EXPECT_EQ(ViewDump::line(*box),
              "View (0,0,245,160) alpha=0.5 bg=#00000099 radius=5 clips masked "
              "border=0.5,#000000cc shadow=#00000080,(0,0.8),3");

    auto label = ui::create<ui::Label>(Rect(0, 15, 245, 25));
    label->setText("Title");
    label->setFont(ui::Font::named("UKIJ CJK", 20));
    label->setTextColor(ui::Color::rgb255(56, 64, 71));
    // rgb255(56,64,71) prints as #384047, and the alpha is left off when the colour is opaque.
    EXPECT_EQ(ViewDump::line(*label),
              "Label (0,15,245,25) text=\"Title\" font=\"UKIJ CJK\",20 textColor=#384047");

    // A button shows its title's look also before it is laid out, and a background made of one
    // colour as that colour.
    auto button = ui::create<ui::Button>(Rect(10.5, 110, 107, 40));
    button->setTitle("OK", ui::Control::Normal);
    button->titleLabel()->setFont(ui::Font::named("UKIJ CJK", 14));
    button->setTitleColor(ui::Color::whiteColor(), ui::Control::Normal);
    button->setBackgroundImage(ui::Image::imageWithColor(ui::Color::rgb255(227, 100, 83)),
                               ui::Control::Normal);
    button->setImage(ui::Image::fromPixels(2, 1, {ui::Color::black(), ui::Color::black()}),
                     ui::Control::Normal);
    // The one-colour background image prints as its colour #e36453, while the pixel image prints
    // only as its size (2,1).
    EXPECT_EQ(ViewDump::line(*button),
              "Button (10.5,110,107,40) title=\"OK\" font=\"UKIJ CJK\",14 titleColor=#ffffff "
              "image=(2,1) background=#e36453");
    // Only the title of the state at hand has its look shown.
    auto untitled = ui::create<ui::Button>(Rect(0, 0, 10, 10));
    untitled->setTitleColor(ui::Color::black(), ui::Control::Normal);
    // Setting only a title colour, with no title, adds nothing to the line.
    EXPECT_EQ(ViewDump::line(*untitled), "Button (0,0,10,10)");

    auto field = ui::create<ui::TextField>(Rect(0, 0, 100, 30));
    field->setFont(ui::Font::named("UKIJ Tuz", 15));
    field->setTextColor(ui::Color::gray());
    EXPECT_EQ(ViewDump::line(*field),
              "TextField (0,0,100,30) text=\"\" font=\"UKIJ Tuz\",15 textColor=#808080");
    auto text = ui::create<ui::TextView>(Rect(0, 0, 100, 30));
    text->setFont(ui::Font::named("UKIJ Tuz", 12));
    // bg=#ffffff appears although this test sets no background.
    EXPECT_EQ(ViewDump::line(*text),
              "TextView (0,0,100,30) bg=#ffffff text=\"\" font=\"UKIJ Tuz\",12");

    auto spinner = ui::create<ui::ActivityIndicatorView>(Rect(0, 0, 20, 20));
    spinner->setColor(ui::Color::rgb(1, 0.5, 0));
    // hidden and stopped appear on a spinner on which neither was set.
    EXPECT_EQ(ViewDump::line(*spinner),
              "ActivityIndicatorView (0,0,20,20) hidden stopped color=#ff8000");
    auto toggle = ui::create<ui::Switch>(Rect(0, 0, 51, 31));
    toggle->setOnTintColor(ui::Color::rgb(0, 0, 1));
    EXPECT_EQ(ViewDump::line(*toggle), "Switch (0,0,51,31) off onTint=#0000ff");
}

// Numbers round to two decimals and drop trailing zeros. Tiny negatives lose the minus sign, so
// -0.001 becomes 0. 0.999 rounds up to 1, and 1e6 is written with no exponent.
TEST(ViewDumpTest, FormattingHelpers) {
    const struct {
        double value;
        const char* text;
    } numbers[] = {
        {0, "0"},
        {-0.001, "0"},
        {12.5, "12.5"},
        {1.0 / 3, "0.33"},
        {-7.25, "-7.25"},
        {0.999, "1"},
        {1e6, "1000000"},
        {-2.0 / 3, "-0.67"},
        {std::nan(""), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& n : numbers) EXPECT_EQ(ViewDump::number(n.value), n.text) << n.value;

    EXPECT_EQ(ViewDump::point({1.5, -2}), "(1.5,-2)");
    EXPECT_EQ(ViewDump::size({320, 0.25}), "(320,0.25)");
    // Quotes, backslashes, newlines and tabs are escaped, so each dump line stays one line.
    EXPECT_EQ(ViewDump::quoted("a\"b\\c\nd\te"), R"("a\"b\\c\nd\te")");
    EXPECT_EQ(ViewDump::color(ui::Color::rgb(1, 0, 0)), "#ff0000");
    // A colour that is not opaque gets a fourth byte: 0.5 becomes 80.
    EXPECT_EQ(ViewDump::color(ui::Color::rgb255(203, 0, 0, 0.5)), "#cb000080");
    EXPECT_EQ(ViewDump::font(ui::Font::named("FZHTJW--GB1-0", 19.5)), "\"FZHTJW--GB1-0\",19.5");
}

}  // namespace view_dump_test
