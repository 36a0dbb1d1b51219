/*
 * Tests ui::AlertView and ui::PlatformActionSheet in a 320x480 test window that uses fake text
 * measurement. The tests cover button index order, injected taps reaching a delegate or callback
 * exactly once, dismissal removing the view from the window, and lifetime after the caller drops
 * its pointer. They also cover fonts and alignment, the dumped frames of the laid-out views, and
 * the per-class appearance hooks. A single Recorder implements both delegate interfaces and logs
 * each call as a string, so a test compares the exact sequence. One test switches to real text
 * measurement and scans rendered pixels to see where the text actually lies.
 */
#include "platform/ui/AlertView.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutDirection.hpp"
#include "platform/ui/PlatformActionSheet.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace alert_view_test {

// Records every call-back as "clicked N" or "dismissed N"; may dismiss from the click call-back,
// as the application's handlers do.
class Recorder : public ui::AlertViewDelegate, public ui::PlatformActionSheetDelegate {
public:
    // With dismissInClick set, the alert is dismissed while it is still delivering the tap. The
    // tap test runs both ways and expects one click followed by one dismiss either way.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override {
        calls.push_back("clicked " + std::to_string(index));
        if (dismissInClick) alert.dismissWithClickedButtonIndex(index);
    }
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int index) override {
        calls.push_back("dismissed " + std::to_string(index));
    }
    void actionSheetClickedButtonAtIndex(ui::PlatformActionSheet& sheet, int index) override {
        calls.push_back("clicked " + std::to_string(index));
        if (dismissInClick) sheet.dismissWithClickedButtonIndex(index);
    }
    void actionSheetDidDismissWithButtonIndex(ui::PlatformActionSheet&, int index) override {
        calls.push_back("dismissed " + std::to_string(index));
    }
    // Shared by every alert and sheet a test builds, so tests that loop clear it by hand between
    // iterations.
    std::vector<std::string> calls;
    bool dismissInClick = false;
};

// env must stay declared before window, because window's initialiser reads it. The recorder is
// held by shared_ptr so that one test can drop it and see the alert carry on without a delegate.
class AlertViewTest : public ::testing::Test {
protected:
    // The cancel title 'Later' takes index 0 and the single other button 'Now' takes index 1. The
    // index, tap and dump tests all rely on this order.
    std::shared_ptr<ui::AlertView> makeAlert() {
        return ui::create<ui::AlertView>("Update", "A new version is out", recorder, "Later",
                                         std::vector<std::string>{"Now"});
    }

    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake, .window = ui::Rect(0, 0, 320, 480)}};
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<ui::Window> window = env.window();
    ui::EventInjector input;
};

// Indices out of range, 2 and -1, give an empty title rather than failing. With no cancel title,
// the cancel index is -1 and the other buttons start at 0.
TEST_F(AlertViewTest, ButtonIndicesFollowTheCancelButton) {
    auto alert = makeAlert();
    EXPECT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Now");
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "");
    EXPECT_EQ(alert->buttonTitleAtIndex(-1), "");

    auto noCancel = ui::create<ui::AlertView>("T", "M", recorder, std::nullopt,
                                              std::vector<std::string>{"A", "B"});
    EXPECT_EQ(noCancel->cancelButtonIndex(), -1);
    EXPECT_EQ(noCancel->firstOtherButtonIndex(), 0);
    EXPECT_EQ(noCancel->buttonTitleAtIndex(0), "A");
}

// Runs four combinations: each of the two buttons, with the delegate dismissing in its click
// call-back or not. In every combination the delegate sees one click and then one dismiss with the
// same index, and the alert leaves the window. A later dismiss call adds nothing.
TEST_F(AlertViewTest, TapReachesTheDelegateOnceAndDismisses) {
    for (bool dismissInClick : {false, true}) {
        for (int index : {0, 1}) {
            SCOPED_TRACE(testing::Message()
                         << "index " << index << " dismissInClick " << dismissInClick);
            recorder->calls.clear();
            recorder->dismissInClick = dismissInClick;
            auto alert = makeAlert();
            alert->show();
            // show puts the alert into the window as its only subview, which is what the emptiness
            // check after the tap relies on.
            ASSERT_EQ(window->subviews().size(), 1u);
            auto button = alert->buttonAtIndex(index);
            ASSERT_TRUE(input.tap(*button));
            EXPECT_EQ(recorder->calls,
                      (std::vector<std::string>{"clicked " + std::to_string(index),
                                                "dismissed " + std::to_string(index)}));
            EXPECT_FALSE(alert->isVisible());
            EXPECT_TRUE(window->subviews().empty());
            // The alert is gone: nothing more reaches the delegate.
            EXPECT_FALSE(input.tap(*button));
            alert->dismissWithClickedButtonIndex(index);
            EXPECT_EQ(recorder->calls.size(), 2u);
        }
    }
}

// At the end of the inner scope the test's shared_ptr to the alert is gone, and the held button
// does not keep the alert alive. Once the tap takes the alert out of the window, the weak pointer
// expires.
TEST_F(AlertViewTest, SurvivesItsOwnerAndADeadDelegate) {
    std::weak_ptr<ui::AlertView> weak;
    std::shared_ptr<ui::Button> button;
    {
        auto alert = makeAlert();
        alert->show();
        weak = alert;
        button = alert->buttonAtIndex(1);
    }
    recorder.reset();
    // Only the window keeps the alert; the tap still closes it without a delegate.
    ASSERT_TRUE(input.tap(*button));
    EXPECT_TRUE(window->subviews().empty());
    EXPECT_TRUE(weak.expired());
}

TEST_F(AlertViewTest, ShowWithoutKeyWindowDoesNothing) {
    // Leaves no key window, so show has nowhere to put the alert and it stays hidden.
    ui::Window::resetForTesting();
    auto alert = makeAlert();
    alert->show();
    EXPECT_FALSE(alert->isVisible());
}

// Fonts set before show reach the title, the message and every button's label, and the title stays
// centred whatever alignment the message gets. The dump omits left alignment, so only the Right
// case adds ' align=right' to the expected line.
TEST_F(AlertViewTest, FontsAndMessageAlignmentAreTheCallers) {
    // The application left-aligns a Chinese message and right-aligns any other.
    struct Case {
        ui::TextAlignment alignment;
        const char* dumped;
    };
    for (const Case& c :
         {Case{ui::TextAlignment::Left, ""}, Case{ui::TextAlignment::Right, " align=right"}}) {
        auto alert = makeAlert();
        alert->setTitleFont(ui::Font::named("UKIJ Tuz", 18));
        alert->setMessageFont(ui::Font::named("UKIJ Tuz", 15));
        alert->setButtonFont(ui::Font::named("UKIJ Tuz", 15));
        alert->setMessageAlignment(c.alignment);
        alert->show();
        EXPECT_EQ(alert->titleLabel()->font(), ui::Font::named("UKIJ Tuz", 18));
        EXPECT_EQ(alert->messageLabel()->font(), ui::Font::named("UKIJ Tuz", 15));
        EXPECT_EQ(alert->messageLabel()->textAlignment(), c.alignment);
        EXPECT_EQ(alert->titleLabel()->textAlignment(), ui::TextAlignment::Center);
        for (int i = 0; i < alert->numberOfButtons(); ++i) {
            EXPECT_EQ(alert->buttonAtIndex(i)->titleLabel()->font(),
                      ui::Font::named("UKIJ Tuz", 15));
        }
        EXPECT_EQ(ui::ViewDump::line(*alert->messageLabel()),
                  std::string("Label (16,42,238,18) text=\"A new version is out\"") + c.dumped +
                      " lines=0 font=\"UKIJ Tuz\",15");
        // Takes this alert out of the window before the next case builds its own.
        alert->dismissWithClickedButtonIndex(0);
    }
}

// The title is centred as the platform centres it; the message lies on the side the application
// asks (right in Uyghur, left in Chinese), whichever way its text runs.
TEST_F(AlertViewTest, TheTitleIsDrawnCentredAndTheMessageOnTheSideAskedInEitherDirection) {
    ui::TextMeasurer::setShared(nullptr);  // real fonts
    struct Case {
        const char* title;
        const char* message;
        const char* font;
        ui::WritingDirection layout;
        ui::TextAlignment asked;
    };
    const Case cases[] = {
        {"\xD8\xA6\xDB\x95\xD8\xB3\xD9\x83\xDB\x95\xD8\xB1\xD8\xAA\xD9\x89\xD8\xB4",
         "\xD9\x8A\xDB\x90\xDA\xAD\xD9\x89 \xD9\x86\xDB\x95\xD8\xB4\xD9\x89\xD8\xB1\xD9\x89",
         "UKIJ CJK", ui::WritingDirection::RightToLeft, ui::TextAlignment::Right},
        {"\xE6\x8F\x90\xE7\xA4\xBA", "\xE5\x8A\xA0\xE8\xBD\xBD\xE5\xA4\xB1\xE8\xB4\xA5",
         "FZHTJW--GB1-0", ui::WritingDirection::Natural, ui::TextAlignment::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // For this case, layout direction comes from the case itself: right-to-left for the first,
        // natural for the second. It is set back to null after the loop so later tests get the
        // default source.
        ui::setLayoutDirectionSource([&c] { return c.layout; });
        auto alert = ui::create<ui::AlertView>(c.title, c.message, recorder, "OK",
                                               std::vector<std::string>{});
        alert->setTitleFont(ui::Font::named(c.font, 18));
        alert->setMessageFont(ui::Font::named(c.font, 15));
        alert->setMessageAlignment(c.asked);
        alert->show();
        // Lays the labels out before rendering so their frames and text positions are final.
        alert->layoutIfNeeded();
        for (const auto& label : {alert->titleLabel(), alert->messageLabel()}) {
            SCOPED_TRACE(label->text());
            // Renders the label alone at scale 1. Every column is then scanned for a pixel with
            // alpha above 0.3, which gives the leftmost and rightmost inked columns.
            ui::ImagePtr image = ui::Renderer::renderImage(*label, 1);
            ASSERT_TRUE(image);
            int minX = image->pixelWidth(), maxX = -1;
            for (int x = 0; x < image->pixelWidth(); ++x) {
                for (int y = 0; y < image->pixelHeight(); ++y) {
                    if (image->pixel(x, y).alpha > 0.3) {
                        minX = std::min(minX, x);
                        maxX = std::max(maxX, x);
                    }
                }
            }
            // maxX stays -1 when no pixel passes the threshold, and the gaps below would then mean
            // nothing.
            ASSERT_GE(maxX, 0);
            // The gaps count the empty columns on each side. The centred title's two gaps must be
            // within 4 pixels of each other. A right-aligned message must lie within 2 pixels of
            // the right edge and leave more than 20 on the left; a left-aligned message is the
            // mirror of that.
            const int leftGap = minX, rightGap = image->pixelWidth() - 1 - maxX;
            if (label == alert->titleLabel()) {
                EXPECT_NEAR(leftGap, rightGap, 4);
            } else if (c.asked == ui::TextAlignment::Right) {
                EXPECT_LE(rightGap, 2);
                EXPECT_GT(leftGap, 20);
            } else {
                EXPECT_LE(leftGap, 2);
                EXPECT_GT(rightGap, 20);
            }
        }
        alert->dismissWithClickedButtonIndex(0);
    }
    ui::setLayoutDirectionSource(nullptr);
}

// The alert covers the window with a translucent backdrop and places a 270x120 box at (25,180),
// which centres it: (320-270)/2=25 and (480-120)/2=180. Labels are inset 16 on each side
// (16+238+16=270). The two buttons each take half the width, 135, at y=76, which is 16 below the
// message's end at 42+18=60.
TEST_F(AlertViewTest, DumpShowsACentredBoxOverTheWindow) {
    auto alert = makeAlert();
    alert->setMessageAlignment(ui::TextAlignment::Right);
    alert->show();
    EXPECT_EQ(ui::ViewDump::dump(*window),
              "Window (0,0,320,480)\n"
              "  AlertView (0,0,320,480) bg=#00000066\n"
              "    View (25,180,270,120) bg=#f7f7f7\n"
              "      Label (16,16,238,22) text=\"Update\" align=center lines=0 "
              "font=\"sans-serif\",18\n"
              "      Label (16,42,238,18) text=\"A new version is out\" align=right lines=0 "
              "font=\"sans-serif\",15\n"
              "      Button (0,76,135,44) title=\"Later\"\n"
              "      Button (135,76,135,44) tag=1 title=\"Now\"\n");
}

// With no title and no destructive button, the other buttons come first and cancel takes the last
// index, 2. The box sits 8 from each side (8+304+8=320) and ends 8 above the bottom (332+140=472).
// Camera and Album fill 0..88, and Cancel starts at 96, leaving an 8-point gap that sets it apart.
TEST_F(AlertViewTest, ActionSheetIndicesAndTaps) {
    auto sheet = ui::create<ui::PlatformActionSheet>(std::nullopt, recorder, "Cancel", std::nullopt,
                                                     std::vector<std::string>{"Camera", "Album"});
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->destructiveButtonIndex(), -1);
    EXPECT_EQ(sheet->titleLabel(), nullptr);
    sheet->setButtonFont(ui::Font::named("UKIJ CJK", 18));
    sheet->show();
    // The cancel button sits apart at the bottom of the window.
    EXPECT_EQ(ui::ViewDump::dump(*window),
              "Window (0,0,320,480)\n"
              "  PlatformActionSheet (0,0,320,480) bg=#00000066\n"
              "    View (8,332,304,140)\n"
              "      Button (0,0,304,44) bg=#f7f7f7 title=\"Camera\" font=\"UKIJ CJK\",18\n"
              "      Button (0,44,304,44) tag=1 bg=#f7f7f7 title=\"Album\" font=\"UKIJ CJK\",18\n"
              "      Button (0,96,304,44) tag=2 bg=#f7f7f7 title=\"Cancel\" "
              "font=\"UKIJ CJK\",18\n");
    EXPECT_EQ(sheet->buttonAtIndex(2)->titleLabel()->font(), ui::Font::named("UKIJ CJK", 18));
    ASSERT_TRUE(input.tap(*sheet->buttonAtIndex(1)));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"clicked 1", "dismissed 1"}));
    EXPECT_TRUE(window->subviews().empty());
}

// A destructive title takes index 0 ahead of the other buttons, so Camera is 1, Cancel is 2 and
// index 3 is past the end. With dismissInClick off, the sheet dismisses itself, a second tap on
// the same button reports nothing, and the same sheet can then be shown and tapped again.
TEST_F(AlertViewTest, ActionSheetWithTitleAndDestructiveButton) {
    auto sheet = ui::create<ui::PlatformActionSheet>("Photo", recorder, "Cancel", "Delete",
                                                     std::vector<std::string>{"Camera"});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(3), "");
    sheet->setTitleFont(ui::Font::named("UKIJ CJK", 14));
    sheet->show();
    EXPECT_EQ(sheet->titleLabel()->font(), ui::Font::named("UKIJ CJK", 14));
    std::string dump = ui::ViewDump::dump(*window);
    EXPECT_NE(dump.find("text=\"Photo\""), std::string::npos) << dump;
    // A second tap before the sheet leaves reports nothing more.
    recorder->dismissInClick = false;
    auto cancel = sheet->buttonAtIndex(2);
    ASSERT_TRUE(input.tap(*cancel));
    EXPECT_FALSE(input.tap(*cancel));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"clicked 2", "dismissed 2"}));
    sheet->show();
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(input.tap(*sheet->buttonAtIndex(0)));
    EXPECT_EQ(recorder->calls.back(), "dismissed 0");
}

// setAppearance keeps a call-back that runs on each alert or sheet as it is created. It captures
// size by reference, so the second alert picks up 19. The cancel font set by the sheet's
// appearance survives a later setButtonFont for all buttons. Only the AlertView appearance is
// reset at the end of the test.
TEST_F(AlertViewTest, AppearanceIsAppliedToEachAlertAndSheetAsItIsBuilt) {
    // The appearance reads its settings anew for every alert.
    double size = 17;
    ui::AlertView::setAppearance([&](ui::AlertView& alert) {
        alert.setMessageFont(ui::Font::named("UKIJ Tuz", size));
        alert.setMessageAlignment(ui::TextAlignment::Right);
    });
    ui::PlatformActionSheet::setAppearance([](ui::PlatformActionSheet& sheet) {
        sheet.setButtonFont(ui::Font::named("UKIJ CJK", 18));
        sheet.setCancelButtonFont(ui::Font::named("UKIJ CJK", 20));
    });
    auto first = makeAlert();
    size = 19;
    auto second = makeAlert();
    EXPECT_EQ(first->messageLabel()->font(), ui::Font::named("UKIJ Tuz", 17));
    EXPECT_EQ(second->messageLabel()->font(), ui::Font::named("UKIJ Tuz", 19));
    EXPECT_EQ(second->messageLabel()->textAlignment(), ui::TextAlignment::Right);

    auto sheet = ui::create<ui::PlatformActionSheet>(std::nullopt, recorder, "Cancel", std::nullopt,
                                                     std::vector<std::string>{"Camera"});
    EXPECT_EQ(sheet->buttonAtIndex(0)->titleLabel()->font(), ui::Font::named("UKIJ CJK", 18));
    EXPECT_EQ(sheet->buttonAtIndex(1)->titleLabel()->font(), ui::Font::named("UKIJ CJK", 20));
    // A later font for every button leaves the cancel button's own font alone.
    sheet->setButtonFont(ui::Font::named("UKIJ Tuz", 16));
    EXPECT_EQ(sheet->buttonAtIndex(0)->titleLabel()->font(), ui::Font::named("UKIJ Tuz", 16));
    EXPECT_EQ(sheet->buttonAtIndex(1)->titleLabel()->font(), ui::Font::named("UKIJ CJK", 20));

    ui::AlertView::resetAppearanceForTesting();
    // Once its appearance is reset, a new alert's message falls back to the 15-point system font.
    EXPECT_EQ(makeAlert()->messageLabel()->font(), ui::Font::systemFont(15));
}

// A sheet built with a callback instead of a delegate reports the tapped index through that
// callback. A second tap fails, so the callback runs once, and the sheet leaves the window. A
// sheet built with a delegate has reportsToCallback false, even with no other buttons.
TEST_F(AlertViewTest, CallbackSheetReportsTheTapToItsCallbackOnce) {
    std::vector<int> chosen;
    auto sheet = ui::create<ui::PlatformActionSheet>(
        "Photo", [&](ui::PlatformActionSheet&, int index) { chosen.push_back(index); }, "Cancel",
        "Delete", std::vector<std::string>{"Camera"});
    EXPECT_TRUE(sheet->reportsToCallback());
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    sheet->show();
    auto camera = sheet->buttonAtIndex(1);
    ASSERT_TRUE(input.tap(*camera));
    EXPECT_FALSE(input.tap(*camera));
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_TRUE(window->subviews().empty());
    EXPECT_FALSE(ui::create<ui::PlatformActionSheet>(std::nullopt, recorder, "Cancel", std::nullopt,
                                                     std::vector<std::string>{})
                     ->reportsToCallback());
}

}  // namespace alert_view_test
