/*
 * Checks the progress HUD, the manager that keeps one HUD over a view, and the two window-level
 * entry points, all against a fake clock and a fake text measurer. Each test builds HUDs over a
 * 320 by 480 screen view. It moves time with advanceTo and then reads alpha, frames, delegate
 * calls or a text dump of the view tree. Expected rectangles follow from the fake measurer's fixed
 * glyph sizes, the margin and the 37-point indicator, so a change to any one of these shifts many
 * expectations at once. The parameterized look tests at the end pin whole dumps for each
 * strings-table language.
 */
#include "views/ProgressHUD.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/views/StringsTableLanguage.hpp"
#include "views/MySingletonClass.hpp"
#include "views/ProgressHUDManager.hpp"
#include "views/ViewsHost.hpp"
#include "views/WindowProgressHUD.hpp"

namespace progress_hud_test {

class ProgressHUDTest : public ::testing::Test {
protected:
    // Runs before every test. It records the loop's current time as the zero point for advanceTo.
    // It also makes the app font name come from fontName, read on each request, so a test can
    // change the font of later HUDs by assigning that field.
    void SetUp() override {
        start = loop->now();
        ViewsHost::setAppFontNameSource([this] { return fontName; });
    }

    // Moves the fake clock to an absolute time counted from start, not by a step: advanceTo(0.3)
    // followed by advanceTo(1.7) advances 1.4 seconds in total.
    void advanceTo(double seconds) { loop->advance(start + core::seconds(seconds) - loop->now()); }

    // Collects only direct subviews that are ProgressHUDs, in subview order; HUDs nested deeper
    // are not found. Used to check that a view holds exactly one HUD, or none after a hide.
    static std::vector<std::shared_ptr<ProgressHUD>> hudsIn(const ui::View& view) {
        std::vector<std::shared_ptr<ProgressHUD>> found;
        for (const auto& subview : view.subviews()) {
            if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview)) found.push_back(hud);
        }
        return found;
    }

    // Fake text makes label sizes predictable. The window is the 320 by 480 window that the
    // window-level HUDs attach to.
    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake, .window = ui::Rect(0, 0, 320, 480)}};
    core::RunLoop* loop = &env.loop();
    core::TimePoint start;
    // Read through the font source set in SetUp; every HUD font expected below uses this name.
    std::string fontName = "UKIJ CJK";
    std::shared_ptr<ui::Window> window = env.window();
    // A free-standing view the size of the window; only the look tests put it into the window.
    std::shared_ptr<ui::View> screen = ui::create<ui::View>(ui::Rect(0, 0, 320, 480));
};

// Every default a new HUD carries, and that the font is read when each HUD is created.
TEST_F(ProgressHUDTest, StartsWithTheApplicationsSettings) {
    auto hud = ProgressHUD::createInView(screen);
    EXPECT_EQ(hud->frame(), screen->bounds());
    // A new HUD is invisible (alpha 0) until show is called.
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_EQ(hud->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(hud->mode(), ProgressHUDMode::Indeterminate);
    EXPECT_EQ(hud->labelText(), "");
    EXPECT_EQ(hud->detailsLabelText(), "");
    EXPECT_EQ(hud->opacity(), 0.8);
    // No colour by default; the box then uses black at the 0.8 opacity, as the box test checks.
    EXPECT_FALSE(hud->color());
    EXPECT_EQ(hud->labelFont(), ui::Font::named("UKIJ CJK", 16));
    EXPECT_EQ(hud->detailsLabelFont(), ui::Font::named("UKIJ CJK", 12));
    for (const ui::Color& color :
         {hud->labelColor(), hud->detailsLabelColor(), hud->activityIndicatorColor()}) {
        EXPECT_EQ(color, ui::Color::whiteColor());
    }
    EXPECT_EQ(hud->xOffset(), 0);
    EXPECT_EQ(hud->yOffset(), 0);
    EXPECT_FALSE(hud->dimBackground());
    EXPECT_EQ(hud->margin(), 20);
    EXPECT_EQ(hud->cornerRadius(), 10);
    EXPECT_EQ(hud->graceTime(), 0);
    EXPECT_EQ(hud->minShowTime(), 0);
    EXPECT_FALSE(hud->removeFromSuperViewOnHide());
    EXPECT_EQ(hud->minSize(), ui::Size());
    EXPECT_FALSE(hud->isSquare());
    EXPECT_EQ(hud->autoresizingMask(), unsigned(ui::FlexibleLeftMargin | ui::FlexibleRightMargin |
                                                ui::FlexibleTopMargin | ui::FlexibleBottomMargin));
    // The font comes from the current strings table each time a HUD is made.
    fontName = "Other Face";
    EXPECT_EQ(ProgressHUD::createInView(screen)->labelFont(), ui::Font::named("Other Face", 16));
}

// Traces box sizes through the fake measurer. In Text mode with "abcd" and margin 20, the label is
// 4 × 8 = 32 by 20, so the box is 72 by 60 at ((320 − 72) / 2, (480 − 60) / 2) = (124, 210).
// Indeterminate mode stacks the 37-point indicator, a 4-point gap and the label: 37 + 4 + 20 + 40
// = 101 tall and max(37, 32) + 40 = 77 wide.
TEST_F(ProgressHUDTest, TheBoxWrapsItsContentInTheMiddleOfTheView) {
    struct Case {
        ProgressHUDMode mode;
        const char* text;
        const char* details;
        double yOffset, margin;
        bool square;
        ui::Rect box;
    };
    // At 16 points a character is 8 wide and a line 20 tall; at 12 points 6 and 15.
    const Case cases[] = {
        {ProgressHUDMode::Text, "abcd", "", 0, 20, false, {124, 210, 72, 60}},
        {ProgressHUDMode::Text, "abcd", "", 10, 10, false, {134, 230, 52, 40}},
        {ProgressHUDMode::Indeterminate, "abcd", "", 0, 20, false, {121.5, 189.5, 77, 101}},
        {ProgressHUDMode::Indeterminate, "abcd", "", 0, 20, true, {109.5, 189.5, 101, 101}},
        {ProgressHUDMode::Indeterminate, "", "", 0, 20, false, {121.5, 201.5, 77, 77}},
        {ProgressHUDMode::Text, "ab", "abcdefghijkl", 0, 20, false, {104, 200.5, 112, 79}},
        // A label wider than the view stops 4 margins short of its edges.
        {ProgressHUDMode::Text,
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmn",
         "",
         0,
         20,
         false,
         {20, 210, 280, 60}},
    };
    // An empty label drops the gap too: 37 + 40 = 77. Square mode widens 77 to the height of 101.
    // A yOffset of 10 moves the centre down by 10. The details line adds 4 + 15, so "ab" over
    // twelve details characters gives 72 + 40 = 112 by 20 + 4 + 15 + 40 = 79.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case uses a fresh HUD that is never added to the screen; layoutIfNeeded alone
        // computes the box frame.
        auto hud = ProgressHUD::createInView(screen);
        hud->setMode(c.mode);
        hud->setLabelText(c.text);
        hud->setDetailsLabelText(c.details);
        hud->setYOffset(c.yOffset);
        hud->setMargin(c.margin);
        hud->setSquare(c.square);
        hud->layoutIfNeeded();
        EXPECT_EQ(hud->box()->frame(), c.box);
        // With no colour set, the box is black at the HUD's default 0.8 opacity.
        EXPECT_EQ(hud->box()->backgroundColor(), ui::Color::rgb(0, 0, 0, 0.8));
        EXPECT_EQ(hud->box()->layer().cornerRadius, 10);
    }
}

// Walks one HUD through a full fade-in, a delayed fade-out and an interrupted fade-out, counting
// hudWasHidden calls.
TEST_F(ProgressHUDTest, FadesInAndOutAndTellsItsDelegate) {
    struct Recorder : ProgressHUDDelegate {
        // Counting the calls is how the test tells when a hide has fully completed.
        void hudWasHidden(ProgressHUD&) override { ++hidden; }
        int hidden = 0;
    };
    auto recorder = std::make_shared<Recorder>();
    auto hud = ProgressHUD::createInView(screen);
    screen->addSubview(hud);
    hud->setDelegate(recorder);
    hud->setLabelText("loading");
    hud->show(true);
    // The indicator starts at show, before the fade-in has finished.
    EXPECT_TRUE(hud->indicator()->isAnimating());
    // By 0.3 s the fade-in is over and the presentation alpha has reached 1.
    advanceTo(0.3);
    EXPECT_EQ(hud->presentationAlpha(), 1);
    // The dump ties the geometry together. "loading" is 7 × 8 = 56 wide, so the box is 96 wide at
    // x = (320 − 96) / 2 = 112. The label sits at y = 20 + 37 + 4 = 61 and the empty details label
    // at 61 + 20 + 4 = 85. The indicator is centred at (96 − 37) / 2 = 29.5.
    EXPECT_EQ(ui::ViewDump::dump(*hud),
              "ProgressHUD (0,0,320,480) bg=#00000000 mode=0\n"
              "  View (112,189.5,96,101) bg=#000000cc radius=10\n"
              "    Label (20,61,56,20) bg=#00000000 text=\"loading\" align=center "
              "font=\"UKIJ CJK\",16 textColor=#ffffff\n"
              "    Label (48,85,0,0) bg=#00000000 text=\"\" align=center lines=0 "
              "font=\"UKIJ CJK\",12 textColor=#ffffff\n"
              "    ActivityIndicatorView (29.5,20,37,37) animating color=#ffffff\n");

    // Hiding at 0.3 with a 1.5 s delay starts the fade at 1.8. So alpha is still 1 at 1.7, the
    // fade is running at 1.9, and the delegate has been told by 2.1.
    hud->hide(true, 1.5);
    advanceTo(1.7);
    EXPECT_EQ(hud->presentationAlpha(), 1);
    advanceTo(1.9);
    EXPECT_EQ(recorder->hidden, 0) << "still fading";
    advanceTo(2.1);
    EXPECT_EQ(recorder->hidden, 1);
    EXPECT_EQ(hud->superview(), screen) << "stays in its view unless told otherwise";
    // Hiding also stops the indicator.
    EXPECT_FALSE(hud->indicator()->isAnimating());

    // Shown again in the middle of a fade-out, it stays.
    hud->show(false);
    // Starts a fade-out from a fully visible HUD; the show(true) at 2.2 lands in the middle of it.
    hud->hide(true);
    advanceTo(2.2);
    hud->show(true);
    advanceTo(5);
    // The interrupted fade-out never completes, so the delegate count stays at 1 and alpha is back
    // at 1.
    EXPECT_EQ(recorder->hidden, 1);
    EXPECT_EQ(hud->alpha(), 1);
    hud->hide(false);
    // A hide without animation tells the delegate at once, within the call.
    EXPECT_EQ(recorder->hidden, 2);
}

// Grace time delays the first appearance, minimum show time delays a hide, and a hide inside the
// grace window cancels the show.
TEST_F(ProgressHUDTest, GraceAndMinimumShowTimesShiftTheFades) {
    auto hud = ProgressHUD::createInView(screen);
    screen->addSubview(hud);
    hud->setGraceTime(1);
    hud->show(false);
    // With a 1 s grace time, even the unanimated show takes effect only at 1 s.
    advanceTo(0.9);
    EXPECT_EQ(hud->alpha(), 0);
    advanceTo(1);
    EXPECT_EQ(hud->alpha(), 1);

    // The HUD appeared at 1 s, so a minimum show time of 2 holds the hide asked for at 1 s until 3
    // s.
    hud->setMinShowTime(2);
    hud->hide(false);
    advanceTo(2.9);
    EXPECT_EQ(hud->alpha(), 1);
    advanceTo(3);
    EXPECT_EQ(hud->alpha(), 0);

    // Hidden within its grace time, it never appears.
    hud->show(false);
    // The show made at 3 s is still inside its 1 s grace when it is hidden at 3.5 s. So nothing
    // ever appears and isShowing turns false.
    advanceTo(3.5);
    hud->hide(false);
    advanceTo(10);
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_FALSE(hud->isShowing());
}

// showWhileExecuting runs the task off the run loop, hides with a fade when the task ends, and
// runs the completion only after that fade.
TEST_F(ProgressHUDTest, ShowsWhileATaskRunsInTheBackground) {
    auto hud = ProgressHUD::createInView(screen);
    screen->addSubview(hud);
    // Atomic because the background task writes it while the test thread reads it.
    std::atomic<bool> ran{false};
    int completions = 0;
    hud->showWhileExecuting([&ran] { ran = true; }, [&] { ++completions; }, true);
    // runUntilIdle lets the task finish and the hide begin; the fade itself only ends when the
    // clock moves.
    loop->runUntilIdle();
    EXPECT_TRUE(ran);
    EXPECT_EQ(completions, 0) << "runs once the fade-out has ended";
    // Moving by exactly one fade duration ends the fade-out, and the completion then runs.
    loop->advance(core::seconds(ProgressHUD::kFadeDuration));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(hud->isShowing());
}

// A manager makes its HUD lazily on the first show, reuses it for later shows, and forgets it once
// it has hidden.
TEST_F(ProgressHUDTest, AManagerKeepsOneHUDAndDropsItOnceHidden) {
    auto manager = ProgressHUDManager::initWithView(screen);
    EXPECT_FALSE(manager->HUD()) << "settings before the first show have nowhere to go";
    manager->showIndeterminateWithMessage("loading");
    auto first = manager->HUD();
    ASSERT_TRUE(first);
    manager->showIndeterminateWithMessage("still loading");
    // The second show updates the same HUD instead of stacking a new one over the screen.
    EXPECT_EQ(manager->HUD(), first);
    EXPECT_EQ(hudsIn(*screen).size(), 1u);
    EXPECT_EQ(first->labelText(), "still loading");
    EXPECT_EQ(first->labelFont(), ui::Font::named("UKIJ CJK", 16));

    // Screens hide it through the HUD itself.
    manager->HUD()->hide(true);
    advanceTo(0.3);
    EXPECT_FALSE(manager->HUD());
    EXPECT_TRUE(hudsIn(*screen).empty());

    // The next show makes a new HUD, in Text mode for a plain message.
    manager->showMessage("next");
    ASSERT_TRUE(manager->HUD());
    EXPECT_NE(manager->HUD(), first);
    EXPECT_EQ(manager->HUD()->mode(), ProgressHUDMode::Text);
}

// Covers each manager show form with its default or given duration. hiddenBy is the duration plus
// 0.3 s of fade-out: "message 2" is gone by 2.3 and still present at 2.25. Forms with no duration
// argument, and −1, stay up. An explicit 0 hides at once and is gone by 0.3.
TEST_F(ProgressHUDTest, EachShowFormHidesAfterItsDuration) {
    auto custom = ui::create<ui::View>(ui::Rect(0, 0, 10, 10));
    struct Case {
        const char* name;
        std::function<void(ProgressHUDManager&)> show;
        ProgressHUDMode mode;
        double hiddenBy;  // seconds; 0 stays
    };
    const Case cases[] = {
        {"message", [](auto& m) { m.showMessage("t"); }, ProgressHUDMode::Text, 0},
        {"message 2", [](auto& m) { m.showMessage("t", 2); }, ProgressHUDMode::Text, 2.3},
        {"zero", [](auto& m) { m.showMessage("t", 0); }, ProgressHUDMode::Text, 0.3},
        {"spinner -1", [](auto& m) { m.showIndeterminateWithMessage("t", -1); },
         ProgressHUDMode::Indeterminate, 0},
        {"success 2", [](auto& m) { m.showSuccessWithMessage("t", 2); },
         ProgressHUDMode::CustomView, 2.3},
        {"error", [](auto& m) { m.showErrorWithMessage("t"); }, ProgressHUDMode::CustomView, 0},
        {"error 1.5", [](auto& m) { m.showErrorWithMessage("t", 1.5); },
         ProgressHUDMode::CustomView, 1.8},
        {"custom", [&](auto& m) { m.showMessage("t", custom, 1); }, ProgressHUDMode::CustomView,
         1.3},
        {"mode", [](auto& m) { m.showMessage("t", ProgressHUDMode::Indeterminate, 0.5); },
         ProgressHUDMode::Indeterminate, 0.8},
    };
    // Each case resets start so that hiddenBy is measured from this case's show, and uses a new
    // manager over the same screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start = loop->now();
        auto manager = ProgressHUDManager::initWithView(screen);
        c.show(*manager);
        auto hud = manager->HUD();
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->mode(), c.mode);
        EXPECT_EQ(hud->labelText(), "t");
        // Custom-view forms show either a built-in image view or the view they were given, placed
        // inside the box.
        if (c.mode == ProgressHUDMode::CustomView) {
            EXPECT_TRUE(std::dynamic_pointer_cast<ui::ImageView>(hud->customView()) ||
                        hud->customView() == custom);
            EXPECT_EQ(hud->customView()->superview(), hud->box());
        }
        // A HUD that should stay is checked after a long wait, then hidden without animation so
        // the screen is empty before the next case.
        if (c.hiddenBy == 0) {
            advanceTo(1000);
            EXPECT_EQ(manager->HUD(), hud);
            hud->hide(false);
        } else {
            // Checked 0.05 s before hiddenBy and exactly at it, which brackets the end of the
            // fade.
            advanceTo(c.hiddenBy - 0.05);
            EXPECT_EQ(manager->HUD(), hud);
            advanceTo(c.hiddenBy);
            EXPECT_FALSE(manager->HUD());
        }
        EXPECT_TRUE(hudsIn(*screen).empty());
    }
}

// A duration given with a completion is cut to whole seconds: 2.5 gives a 2 s hold, so the HUD is
// still there at 2.25 and gone, with the completion run, by 2.3. record notes whether the manager
// had already dropped its HUD when the completion ran.
TEST_F(ProgressHUDTest, ACompletionRunsOnceTheHUDHasHiddenAfterWholeSeconds) {
    auto manager = ProgressHUDManager::initWithView(screen);
    std::vector<bool> hudAbsentWhenRun;
    auto record = [&] { hudAbsentWhenRun.push_back(!manager->HUD()); };
    manager->showSuccessWithMessage("saved", 2.5, record);
    advanceTo(2.25);
    EXPECT_TRUE(manager->HUD());
    advanceTo(2.3);
    EXPECT_EQ(hudAbsentWhenRun, std::vector<bool>{true});

    // Below one second counts as none.
    start = loop->now();
    // 0.9 is cut to 0, so the HUD fades at once and the completion has run by 0.3.
    manager->showMessage("quick", 0.9, record);
    advanceTo(0.3);
    EXPECT_EQ(hudAbsentWhenRun.size(), 2u);

    // A later show without a completion clears it.
    manager->showMessage("plain", 0);
    // The plain show replaced the stored completion, so nothing more is recorded when its HUD
    // hides.
    advanceTo(1);
    EXPECT_EQ(hudAbsentWhenRun.size(), 2u);

    // Without a HUD the completion runs at once.
    manager->hideWithAfterDuration(5, record);
    // record ran inside hideWithAfterDuration: with no HUD the 5 s wait is skipped.
    EXPECT_EQ(hudAbsentWhenRun.size(), 3u);

    // A manager whose view has gone shows nothing and still completes.
    auto orphan = ProgressHUDManager::initWithView(ui::create<ui::View>());
    // The view built in the argument has no other owner, so the manager is left without a view
    // before this show.
    orphan->showMessage("gone", 1, record);
    EXPECT_FALSE(orphan->HUD());
    EXPECT_EQ(hudAbsentWhenRun.size(), 4u);
}

// The success show at 0 schedules a hide at 2. The indeterminate show at 1 must cancel it, so the
// HUD still shows "loading" at 10.
TEST_F(ProgressHUDTest, ALaterShowOutlivesAnEarlierTimedHide) {
    auto manager = ProgressHUDManager::initWithView(screen);
    manager->showSuccessWithMessage("saved", 2);
    advanceTo(1);
    manager->showIndeterminateWithMessage("loading");
    advanceTo(10);
    ASSERT_TRUE(manager->HUD());
    EXPECT_EQ(manager->HUD()->labelText(), "loading");
    EXPECT_EQ(manager->HUD()->alpha(), 1);
}

// The window HUD goes straight onto the window. It replaces any current HUD at once and hides on
// its own timer without a fade.
TEST_F(ProgressHUDTest, TheWindowHUDReplacesItselfAndKeepsItsOwnTimer) {
    MySingletonClass::hideHUD();  // nothing to hide
    EXPECT_EQ(MySingletonClass::sharedInstanceWindow(), window);

    // The arguments are the text, 5, no image, a yOffset and a margin of 10, and 2, which is the
    // hold time this test checks.
    MySingletonClass::showHUD("shared", 5, std::nullopt, 10, 10, 2);
    auto first = MySingletonClass::currentHUD();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), window);
    // The window HUD uses a 14-point font and a solid black colour, so its box is opaque black
    // rather than 0.8.
    EXPECT_EQ(first->labelFont(), ui::Font::named("UKIJ CJK", 14));
    EXPECT_EQ(first->color(), ui::Color::black());
    EXPECT_EQ(first->mode(), ProgressHUDMode::Text);
    EXPECT_EQ(first->yOffset(), 10);
    EXPECT_EQ(first->margin(), 10);
    first->layoutIfNeeded();
    EXPECT_EQ(first->box()->backgroundColor(), ui::Color::black());

    advanceTo(1);
    // At 1 s a second HUD with an image name replaces the first; the name gives it an image custom
    // view.
    MySingletonClass::showHUD("again", 4, std::string("37x-Checkmark"), 0, 10, 2);
    auto second = MySingletonClass::currentHUD();
    EXPECT_EQ(first->superview(), nullptr) << "replaced at once";
    EXPECT_EQ(hudsIn(*window), std::vector{second});
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ImageView>(second->customView()));

    // The first timer belongs to the first HUD: the second one gets its full two seconds.
    advanceTo(2.5);
    // The first HUD's timer would have fired at 2; the second HUD, shown at 1, lasts until 3.
    EXPECT_EQ(MySingletonClass::currentHUD(), second);
    advanceTo(3);
    EXPECT_FALSE(MySingletonClass::currentHUD());
    EXPECT_TRUE(hudsIn(*window).empty()) << "removed without a fade";

    // The untimed form stays until the next HUD.
    MySingletonClass::showHUD("stays", 5, std::nullopt, 0, 10);
    // Without the last argument there is no timer, so the HUD is still up at 100 s until hideHUD
    // removes it.
    advanceTo(100);
    EXPECT_TRUE(MySingletonClass::currentHUD());
    MySingletonClass::hideHUD();
    EXPECT_TRUE(hudsIn(*window).empty());
}

// WindowProgressHUD keeps one manager over the window and adjusts the HUD's font and stacking
// order on each show.
TEST_F(ProgressHUDTest, WindowShowsGoThroughOneManagerOverTheWindow) {
    auto manager = WindowProgressHUD::creatHUDManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->baseView(), window);
    // A second call returns the same manager.
    EXPECT_EQ(WindowProgressHUD::creatHUDManager(), manager);

    WindowProgressHUD::ShowIndeterminateWithMessage("checking", "version 2");
    auto hud = manager->HUD();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->detailsLabelText(), "version 2");
    EXPECT_EQ(hud->labelFont().size, 16) << "made by the show, after the font was set";

    // A full-size cover added after the HUD would hide it unless the next show raises the HUD
    // again.
    auto cover = ui::create<ui::View>(ui::Rect(0, 0, 320, 480));
    window->addSubview(cover);
    WindowProgressHUD::ShowSuccessWithMessage("done", 2);
    // The success form switches the existing HUD's font to 14 points.
    EXPECT_EQ(hud->labelFont(), ui::Font::named("UKIJ CJK", 14));
    EXPECT_EQ(window->subviews().back(), hud) << "brought back to the front";
    EXPECT_EQ(hud->mode(), ProgressHUDMode::CustomView);
    // Shown at 0 for 2 s, so it is gone by 2 + 0.3.
    advanceTo(2.3);
    EXPECT_FALSE(manager->HUD());

    // The error form has no duration. The indeterminate show right after it, at 2.3 with 1 s, is
    // gone by 2.3 + 1 + 0.3 = 3.6.
    WindowProgressHUD::ShowErrorWithMessage("failed");
    WindowProgressHUD::ShowIndeterminateWithMessage("wait", "details", 1);
    EXPECT_EQ(manager->HUD()->detailsLabelText(), "details");
    advanceTo(3.6);
    EXPECT_FALSE(manager->HUD());
}

// Once the window is gone, every window-level entry point does nothing.
// fastForwardUntilNoTasksRemain then runs any timers left behind, with no window present.
TEST_F(ProgressHUDTest, WithoutAWindowTheWindowHUDsDoNothing) {
    ui::Window::resetForTesting();
    // Drops the fixture's own reference as well, so the window can go away.
    window.reset();
    EXPECT_FALSE(WindowProgressHUD::creatHUDManager());
    WindowProgressHUD::ShowSuccessWithMessage("done", 2);
    MySingletonClass::showHUD("shared", 5, std::nullopt, 0, 10, 2);
    EXPECT_FALSE(MySingletonClass::currentHUD());
    loop->fastForwardUntilNoTasksRemain();
}

// The three HUDs as the screens show them, in each language with that language's strings table:
// a list loading under a spinner, a share result as a notice over the window, and a success with
// its check mark over the window.
struct HUDLook {
    // Strings-table language code; the three strings that follow are whole expected dumps for the
    // loading, notice and success HUDs.
    const char* language;
    const char* loading;
    const char* notice;
    const char* success;
};

// Box widths follow the label width under the fake measurer. The four-character Chinese success
// label is 32 wide, narrower than the 37-point image, so its box is 77 wide. The longer Uyghur
// label is cut to 240, giving the 280-wide box at x = 20. The notice uses 14 points, margin 10 and
// a solid black box: 4 × 7 = 28 wide gives a 48 by 37 box at (136, 221.5).
const HUDLook kHUDLooks[] = {
    {"ug",
     "ProgressHUD (0,0,320,480) bg=#00000000 mode=0\n"
     "  View (76,189.5,168,101) bg=#000000cc radius=10\n"
     "    Label (20,61,128,20) bg=#00000000 text=\"يۈكلىنىۋاتىدۇ...\" align=center "
     "font=\"UKIJ CJK\",16 textColor=#ffffff\n"
     "    Label (84,85,0,0) bg=#00000000 text=\"\" align=center lines=0 "
     "font=\"UKIJ CJK\",12 textColor=#ffffff\n"
     "    ActivityIndicatorView (65.5,20,37,37) animating color=#ffffff\n",
     "ProgressHUD (0,0,320,480) bg=#00000000 mode=5\n"
     "  View (34.5,221.5,251,37) bg=#000000 radius=10\n"
     "    Label (10,10,231,17) bg=#00000000 "
     "text=\"ھەمبەھىرلەش مۇۋەپپەقىيەتلىك بولدى\" align=center font=\"UKIJ CJK\",14 "
     "textColor=#ffffff\n"
     "    Label (125.5,31,0,0) bg=#00000000 text=\"\" align=center lines=0 "
     "font=\"UKIJ CJK\",12 textColor=#ffffff\n",
     "ProgressHUD (0,0,320,480) bg=#00000000 mode=4\n"
     "  View (20,189.5,280,101) bg=#000000cc radius=10\n"
     "    Label (20,61,240,20) bg=#00000000 "
     "text=\"ھەمبەھىرلەش مۇۋەپپەقىيەتلىك بولدى\" align=center font=\"UKIJ CJK\",16 "
     "textColor=#ffffff\n"
     "    Label (140,85,0,0) bg=#00000000 text=\"\" align=center lines=0 "
     "font=\"UKIJ CJK\",12 textColor=#ffffff\n"
     "    ImageView (121.5,20,37,37) image=37x-Checkmark\n"},
    {"zh-Hans",
     "ProgressHUD (0,0,320,480) bg=#00000000 mode=0\n"
     "  View (112,189.5,96,101) bg=#000000cc radius=10\n"
     "    Label (20,61,56,20) bg=#00000000 text=\"正在加载...\" align=center "
     "font=\"UKIJ CJK\",16 textColor=#ffffff\n"
     "    Label (48,85,0,0) bg=#00000000 text=\"\" align=center lines=0 "
     "font=\"UKIJ CJK\",12 textColor=#ffffff\n"
     "    ActivityIndicatorView (29.5,20,37,37) animating color=#ffffff\n",
     "ProgressHUD (0,0,320,480) bg=#00000000 mode=5\n"
     "  View (136,221.5,48,37) bg=#000000 radius=10\n"
     "    Label (10,10,28,17) bg=#00000000 text=\"分享成功\" align=center "
     "font=\"UKIJ CJK\",14 textColor=#ffffff\n"
     "    Label (24,31,0,0) bg=#00000000 text=\"\" align=center lines=0 "
     "font=\"UKIJ CJK\",12 textColor=#ffffff\n",
     "ProgressHUD (0,0,320,480) bg=#00000000 mode=4\n"
     "  View (121.5,189.5,77,101) bg=#000000cc radius=10\n"
     "    Label (22.5,61,32,20) bg=#00000000 text=\"分享成功\" align=center "
     "font=\"UKIJ CJK\",16 textColor=#ffffff\n"
     "    Label (38.5,85,0,0) bg=#00000000 text=\"\" align=center lines=0 "
     "font=\"UKIJ CJK\",12 textColor=#ffffff\n"
     "    ImageView (20,20,37,37) image=37x-Checkmark\n"},
};

// Runs the look test once for each kHUDLooks entry, on top of the main fixture.
class ProgressHUDLookTest : public ProgressHUDTest,
                            public ::testing::WithParamInterface<HUDLook> {};

// Shows the three HUDs one after another on one clock. Times are absolute from start, so each
// advanceTo waits one more fade past the previous step.
TEST_P(ProgressHUDLookTest, PinsTheLookOfEachKindOfHUD) {
    const HUDLook& look = GetParam();
    // Selects this language's strings table; the ViewsHost::text calls below read from it.
    testviews::StringsTableLanguage strings(look.language);
    // The screen goes into the window, so the manager's HUD and the window HUDs share one window.
    window->addSubview(screen);
    auto manager = ProgressHUDManager::initWithView(screen);
    manager->showIndeterminateWithMessage(ViewsHost::text("LABLE_TEXT_LOADING"));
    advanceTo(ProgressHUD::kFadeDuration);
    EXPECT_EQ(ui::ViewDump::dump(*manager->HUD()), look.loading);
    // Hidden without animation so it is gone before the notice shows.
    manager->HUD()->hide(false);

    MySingletonClass::showHUD(ViewsHost::text("ALERT_SHARE_SUCCESS"), 5, std::nullopt, 0, 10, 2);
    advanceTo(2 * ProgressHUD::kFadeDuration);
    ASSERT_TRUE(MySingletonClass::currentHUD());
    EXPECT_EQ(ui::ViewDump::dump(*MySingletonClass::currentHUD()), look.notice);
    // Removed so that at the success step the window holds only the HUD that WindowProgressHUD
    // shows.
    MySingletonClass::hideHUD();

    WindowProgressHUD::ShowSuccessWithMessage(ViewsHost::text("ALERT_SHARE_SUCCESS"));
    advanceTo(3 * ProgressHUD::kFadeDuration);
    // Asking the window manager for its HUD would set the HUD's font: it is taken from the window.
    ASSERT_EQ(hudsIn(*window).size(), 1u);
    EXPECT_EQ(ui::ViewDump::dump(*hudsIn(*window).front()), look.success);
}

// Names each instance through languageTestName, since a code such as "zh-Hans" contains a hyphen,
// which gtest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ProgressHUDLookTest, ::testing::ValuesIn(kHUDLooks),
                         [](const auto& info) {
                             return testviews::languageTestName(info.param.language);
                         });

}  // namespace progress_hud_test
