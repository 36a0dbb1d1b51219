// What the windows on screen learn of their views: every change to what a view draws marks the
// screen for drawing, nothing else does, and a view whose picture moves with the clock asks for
// the display's frames while it is shown.

#include "platform/ui/Window.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/WebEngine.hpp"
#include "platform/ui/WebView.hpp"
#include "tests/support/InertEngine.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace window_test {

using ui::Rect;
using ui::View;
using ui::ViewPtr;

// An engine whose page never loads; the test says when its picture changes.
class StillEngine : public testsupport::InertEngine {
public:
    using InertEngine::InertEngine;
    // Tells the client this engine was made with that its picture changed, with no load around it;
    // the "page's picture" case uses this as its only change, one that shows in no property of the
    // view.
    void pictureChanged() { client.engineSnapshotChanged(); }
};

// Differing values of red give differing pictures: the image view starts on solid(1), so
// solid(0.5) is a real change of image, and solid(0.2), solid(0.4) and so on give the frames of
// the sequences.
ui::ImagePtr solid(double red) {
    return ui::Image::imageWithColor(ui::Color::rgb(red, 0, 0));
}

// Each test gets its own TestEnvironment with a 320 by 480 window. The screen's mark is read and
// cleared through static members of Window, so every check first calls drawn() and then reads
// marked() after exactly one change.
class WindowTest : public ::testing::Test {
protected:
    // A view of its own in the window, above a plain one, as most views stand.
    void place(const ViewPtr& view) {
        // A fresh container on each call; the one before stays in the window unless the caller
        // removes it, which is why the looping tests end each case with
        // container_->removeFromSuperview().
        container_ = ui::create<View>(Rect(0, 0, 200, 200));
        env_.window()->addSubview(container_);
        // Added before view, so view is the container's second subview, drawn above this sibling.
        container_->addSubview(ui::create<View>(Rect(0, 0, 10, 10)));
        container_->addSubview(view);
    }
    // As a display does once it has drawn the windows.
    static void drawn() { ui::Window::screenWasDrawn(); }
    // Set by any change on a shown window and cleared only by drawn(), so it tells whether
    // anything since the last drawn() asked for a redraw.
    static bool marked() { return ui::Window::screenNeedsDisplay(); }

    // The 320 by 480 window holds the 200 by 200 container and every view placed in it.
    testsupport::TestEnvironment env_{
        {.text = testsupport::Text::Fake, .window = Rect(0, 0, 320, 480)}};
    // The container place() last built; the first test also checks it, as the superview that a
    // removed view leaves marked.
    ViewPtr container_;
};

// Each change a person would see marks the view and the screen: whatever was redrawn when the
// window compared dumps of the tree is still redrawn, and what a dump leaves out (a turn, a page's
// picture) is too.
TEST_F(WindowTest, EveryChangeToWhatAViewDrawsMarksItAndTheScreen) {
    // One change to check: make builds the view and change alters it once it is placed, laid out
    // and cleared.
    struct Case {
        const char* name;
        std::function<ViewPtr()> make;
        std::function<void(View&)> change;
        // A layout to do marks the screen, the view's own drawing only once it is done.
        bool screenOnly = false;
    };
    // A 100 by 100 view at (20, 20) with two 10 by 10 children side by side, so the subview cases
    // have a distinct first and last child to remove or reorder.
    auto plain = [] {
        auto view = ui::create<View>(Rect(20, 20, 100, 100));
        view->addSubview(ui::create<View>(Rect(0, 0, 10, 10)));
        view->addSubview(ui::create<View>(Rect(10, 0, 10, 10)));
        return view;
    };
    // Turns a factory that returns a typed pointer, plus a change that takes that type, into the
    // untyped pair a Case holds. T comes from make()'s element_type, and the static_cast back is
    // sound because each change only ever receives the view its own make built.
    auto as = [](auto make, auto change) {
        using T = typename decltype(make())::element_type;
        return std::make_pair(
            std::function<ViewPtr()>(make),
            std::function<void(View&)>([change](View& v) { change(static_cast<T&>(v)); }));
    };
    // These factories are shared by several kinds below, so each change is made to a freshly built
    // view of that class.
    auto label = [] { return ui::create<ui::Label>(Rect(0, 0, 100, 20)); };
    auto button = [] { return ui::create<ui::Button>(Rect(0, 0, 100, 40)); };
    // Built already showing solid(1), so setting solid(0.5) replaces one picture with another
    // instead of filling an empty view.
    auto imageView = [] { return ui::create<ui::ImageView>(solid(1)); };
    // The changes that work on any view come first; the typed kinds below are appended to this
    // list.
    std::vector<Case> cases = {
        {"frame", plain, [](View& v) { v.setFrame(Rect(30, 30, 100, 100)); }},
        {"centre", plain,
         [](View& v) {
             // The plain view's frame (20, 20, 100, 100) has its centre at (70, 70), so the new
             // centre moves the frame to (40, 40, 100, 100).
             v.setCenter({90, 90});
         }},
        {"size", plain, [](View& v) { v.setBounds(Rect(0, 0, 60, 60)); }},
        {"bounds' origin (a scroll)", plain, [](View& v) { v.setBounds(Rect(0, 30, 100, 100)); }},
        {"transform", plain, [](View& v) { v.setTransform(ui::Transform::rotation(0.5)); }},
        {"hidden", plain, [](View& v) { v.setHidden(true); }},
        {"alpha", plain, [](View& v) { v.setAlpha(0.5); }},
        {"background colour", plain, [](View& v) { v.setBackgroundColor(ui::Color::redColor()); }},
        {"clipping", plain, [](View& v) { v.setClipsToBounds(true); }},
        {"content mode", plain, [](View& v) { v.setContentMode(ui::ContentMode::Center); }},
        {"layer", plain, [](View& v) { v.layer().cornerRadius = 4; }},
        {"subview added", plain, [](View& v) { v.addSubview(ui::create<View>()); }},
        {"subview removed", plain, [](View& v) { v.subviews().front()->removeFromSuperview(); }},
        {"subview to the front", plain,
         [](View& v) { v.bringSubviewToFront(v.subviews().front()); }},
        {"subview to the back", plain, [](View& v) { v.sendSubviewToBack(v.subviews().back()); }},
        {"subview reordered", plain, [](View& v) { v.insertSubview(v.subviews().front(), 2); }},
        {"removed from its superview", plain, [](View& v) { v.removeFromSuperview(); }},
        {"layout wanted", plain, [](View& v) { v.setNeedsLayout(); }, true},
        {"button insets", [] { return ui::create<ui::Button>(Rect(0, 0, 100, 40)); },
         [](View& v) {
             // Insets only move the title and image inside the button, so, as with setNeedsLayout,
             // the case is checked as a layout still to do.
             static_cast<ui::Button&>(v).setContentEdgeInsets({4, 4, 4, 4});
         },
         true},
    };
    // Kinds whose change needs the view's own class; each pairs a label with as(...).
    const std::vector<
        std::pair<const char*, std::pair<std::function<ViewPtr()>, std::function<void(View&)>>>>
        kinds = {
            {"label text", as(label, [](ui::Label& l) { l.setText("text"); })},
            {"label font", as(label, [](ui::Label& l) { l.setFont(ui::Font::systemFont(30)); })},
            {"label colour",
             as(label, [](ui::Label& l) { l.setTextColor(ui::Color::redColor()); })},
            {"label alignment",
             as(label, [](ui::Label& l) { l.setTextAlignment(ui::TextAlignment::Right); })},
            {"label lines", as(label, [](ui::Label& l) { l.setNumberOfLines(3); })},
            {"button title",
             as(button, [](ui::Button& b) { b.setTitle("go", ui::Control::Normal); })},
            {"button title colour", as(button,
                                       [](ui::Button& b) {
                                           // Set for the Normal state, which a freshly made button
                                           // is in, so the colour shows at once.
                                           b.setTitleColor(ui::Color::redColor(),
                                                           ui::Control::Normal);
                                       })},
            {"button image",
             as(button, [](ui::Button& b) { b.setImage(solid(1), ui::Control::Normal); })},
            {"button background",
             as(button,
                [](ui::Button& b) { b.setBackgroundImage(solid(1), ui::Control::Normal); })},
            {"button pressed", as(button, [](ui::Button& b) { b.setHighlighted(true); })},
            {"button chosen", as(button, [](ui::Button& b) { b.setSelected(true); })},
            {"button disabled", as(button, [](ui::Button& b) { b.setEnabled(false); })},
            {"image", as(imageView, [](ui::ImageView& i) { i.setImage(solid(0.5)); })},
            {"image highlighted", as(imageView,
                                     [](ui::ImageView& i) {
                                         // Setting the highlighted image may mark on its own; the
                                         // view and the screen are cleared again afterwards, so
                                         // the check sees only what setHighlighted(true) did.
                                         i.setHighlightedImage(solid(0.5));
                                         i.clearNeedsDisplay();
                                         drawn();
                                         i.setHighlighted(true);
                                     })},
            {"image sequence started", as(imageView,
                                          [](ui::ImageView& i) {
                                              // The images are set up first and the marks are
                                              // cleared, so only startAnimating() is checked.
                                              i.setAnimationImages({solid(0.2), solid(0.4)});
                                              i.clearNeedsDisplay();
                                              drawn();
                                              i.startAnimating();
                                          })},
            {"field text", as([] { return ui::create<ui::TextField>(Rect(0, 0, 100, 30)); },
                              [](ui::TextField& f) { f.setText("typed"); })},
            {"field placeholder", as([] { return ui::create<ui::TextField>(Rect(0, 0, 100, 30)); },
                                     [](ui::TextField& f) { f.setPlaceholder("name"); })},
            {"switch", as([] { return ui::create<ui::Switch>(Rect(0, 0, 51, 31)); },
                          [](ui::Switch& s) { s.setOn(true); })},
            {"spinner started", as([] { return ui::create<ui::ActivityIndicatorView>(); },
                                   [](ui::ActivityIndicatorView& a) {
                                       // Kept visible while stopped, so starting changes what the
                                       // spinner draws without also changing whether it is shown.
                                       a.setHidesWhenStopped(false);
                                       a.clearNeedsDisplay();
                                       drawn();
                                       a.startAnimating();
                                   })},
            {"scroll offset", as(
                                  [] {
                                      // The content is 400 tall in a 100-tall view, so it can
                                      // scroll up to 300, and an offset of 50 lies within range.
                                      auto scroll =
                                          ui::create<ui::ScrollView>(Rect(0, 0, 100, 100));
                                      scroll->setContentSize({100, 400});
                                      return scroll;
                                  },
                                  [](ui::ScrollView& s) {
                                      s.setContentOffset({0, 50});
                                  })},
            {"page's picture",
             as(
                 [] {
                     // The factory gives the web view a StillEngine, so nothing loads and only
                     // pictureChanged() changes what the page shows; the change casts engine()
                     // back to that class on that basis.
                     auto web = ui::create<ui::WebView>(Rect(0, 0, 100, 100));
                     web->useEngine([](ui::WebEngine::Client& client) {
                         return std::make_unique<StillEngine>(client);
                     });
                     return web;
                 },
                 [](ui::WebView& w) { static_cast<StillEngine*>(w.engine())->pictureChanged(); })},
        };
    // Every typed kind joins the list as a Case with screenOnly left false.
    for (const auto& [name, kind] : kinds) cases.push_back({name, kind.first, kind.second});

    // For every case: build, place, settle the layout, clear all marks, make the one change, then
    // check.
    for (const Case& c : cases) {
        // Names the case in any failure, since every case runs inside this single test.
        SCOPED_TRACE(c.name);
        ViewPtr view = c.make();
        place(view);
        // A layout left over from placing the view would otherwise mark the screen and hide
        // whether the change itself did.
        env_.window()->layoutIfNeeded();
        // Both the view and its container are cleared, because the check below accepts a mark on
        // either one.
        view->clearNeedsDisplay();
        container_->clearNeedsDisplay();
        drawn();
        c.change(*view);
        EXPECT_TRUE(marked());
        // The view itself, or the superview it left.
        if (!c.screenOnly) {
            // A view that removes itself marks the superview it left rather than itself, so either
            // mark passes.
            EXPECT_TRUE(view->needsDisplay() || container_->needsDisplay());
        }
        // Takes this case's view out of the window so it cannot mark the screen during the next
        // case.
        container_->removeFromSuperview();
    }
}

// Redrawing costs a whole frame: a view that is not on a shown window, a change to the value a
// view already has, and a turn that changes nothing leave the screen as it was drawn.
TEST_F(WindowTest, WhatIsNotOnScreenOrDidNotChangeLeavesTheScreenAsDrawn) {
    // Placed in the shown window; the cases with the same values act on this label.
    auto view = ui::create<ui::Label>(Rect(20, 20, 100, 30));
    place(view);
    // Never added to any window.
    auto offscreen = ui::create<ui::Label>(Rect(20, 20, 100, 30));
    // A window that is never made key and visible, so views inside it are not on screen.
    auto unshown = ui::create<ui::Window>(Rect(0, 0, 320, 480));
    auto inUnshown = ui::create<ui::Label>(Rect(20, 20, 100, 30));
    unshown->addSubview(inUnshown);
    // Each case is a change that should not redraw: a view off screen, a value the label already
    // has, or a mere read.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a view in no window", [&] { offscreen->setText("away"); }},
        {"a view of a window not shown", [&] { inUnshown->setText("away"); }},
        {"the same frame", [&] { view->setFrame(view->frame()); }},
        {"the same visibility", [&] { view->setHidden(false); }},
        {"the same alpha", [&] { view->setAlpha(1); }},
        {"the same transform", [&] { view->setTransform(ui::Transform::identity()); }},
        {"the same background", [&] { view->setBackgroundColor(std::nullopt); }},
        {"a layer only read", [&] { (void)std::as_const(*view).layer().cornerRadius; }},
        {"a turn of the loop",
         [&] {
             // An empty task followed by running the loop until idle: a turn of the loop on its
             // own must not mark the screen.
             env_.loop().post([] {});
             env_.loop().runUntilIdle();
         }},
    };
    // drawn() comes before each case, so the mark left by placing the label, or by an earlier
    // case, is not counted against the case being checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawn();
        c.change();
        EXPECT_FALSE(marked());
    }
}

// The cases run in order on one sheet and each depends on the one before: it is raised and
// recoloured while shown, hidden, shown again, and finally the test's reference to it is released
// while it is still shown.
TEST_F(WindowTest, AWindowComingGoingOrRestackedMarksTheScreen) {
    auto sheet = ui::create<ui::Window>(Rect(0, 0, 320, 480));
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"shown", [&] { sheet->makeKeyAndVisible(); }},
        {"raised", [&] { sheet->setWindowLevel(2); }},
        {"its own colour", [&] { sheet->setBackgroundColor(ui::Color::redColor()); }},
        {"hidden", [&] { sheet->resignVisible(); }},
        {"shown again", [&] { sheet->makeKeyAndVisible(); }},
        {"gone while shown", [&] { sheet.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawn();
        c.change();
        EXPECT_TRUE(marked());
    }
}

// A view whose picture moves with the clock alone: a sequence of pictures, an animated image, a
// spinner. None of them changes a property as it moves, so each asks for the display's frames,
// and is told of each while it is shown; it marks itself only when what it shows moves on.
TEST_F(WindowTest, AMovingPictureAsksForFramesWhileShownAndMarksEachNewFrame) {
    // A view whose picture moves with the clock; step is how long each picture stays up, used to
    // step the clock to just before and just after a change.
    struct Case {
        const char* name;
        std::function<ViewPtr()> make;
        std::function<void(View&, bool)> run;  // starts or stops it
        double step;                           // seconds a picture shows
    };
    // The steps follow from each setup: three images over 0.6 s give 0.2 s each, and four frames
    // over 1.0 s give 0.25 s each.
    const Case cases[] = {
        {"sequence",
         [] {
             auto view = ui::create<ui::ImageView>(solid(1));
             view->setAnimationImages({solid(0.2), solid(0.4), solid(0.6)});
             // 0.6 s shared by the three images gives a 0.2 s step.
             view->setAnimationDuration(0.6);
             return view;
         },
         [](View& v, bool on) {
             auto& images = static_cast<ui::ImageView&>(v);
             on ? images.startAnimating() : images.stopAnimating();
         },
         0.2},
        {"animated image", [] { return ui::create<ui::ImageView>(Rect(0, 0, 20, 20)); },
         [](View& v, bool on) {
             // Setting the animated image starts it moving, and going back to the still solid(1)
             // stops it.
             static_cast<ui::ImageView&>(v).setImage(
                 on ? ui::Image::animated({solid(0.2), solid(0.4), solid(0.6), solid(0.8)}, 1.0)
                    : solid(1));
         },
         0.25},
        {"spinner",
         [] {
             auto spinner = ui::create<ui::ActivityIndicatorView>();
             // Kept visible after it stops, so after stopping it, wanting no frames comes from the
             // stop itself and not from being hidden.
             spinner->setHidesWhenStopped(false);
             return spinner;
         },
         [](View& v, bool on) {
             auto& spinner = static_cast<ui::ActivityIndicatorView&>(v);
             on ? spinner.startAnimating() : spinner.stopAnimating();
         },
         ui::ActivityIndicatorView::kStepSeconds},
    };
    // The loop's clock and the shown window, which every case shares.
    auto& loop = env_.loop();
    auto& window = *env_.window();
    // Moves the clock forward, clears the screen's mark, then hands the window one display frame,
    // so marked() afterwards tells whether that frame changed the picture.
    auto tick = [&](double seconds) {
        loop.advance(core::seconds(seconds));
        drawn();
        window.displayFrame();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewPtr view = c.make();
        place(view);
        // Nothing has started yet, so the window must not be asking for frames.
        EXPECT_FALSE(window.wantsFrames()) << "still";

        // The pending task count is taken before starting and compared after, so a picture driven
        // by a timer on the loop would fail the check.
        const std::size_t tasks = loop.pendingTaskCount();
        c.run(*view, true);
        EXPECT_TRUE(window.wantsFrames());
        EXPECT_EQ(loop.pendingTaskCount(), tasks) << "frames come from the display, not tasks";
        // A first frame with no time passed.
        window.displayFrame();
        // Taken 0.4 step after the first frame, still inside the first picture; for the sequence
        // that is 0.08 s of 0.2.
        tick(c.step * 0.4);
        EXPECT_FALSE(marked()) << "the same picture";
        // 1.1 steps in all, past the first boundary: 0.22 s for the sequence, 0.275 s for the
        // animated image.
        tick(c.step * 0.7);
        EXPECT_TRUE(marked()) << "the next picture";
        // 2.1 steps in all, past the second boundary: 0.42 s against 0.4 s for the sequence.
        tick(c.step);
        EXPECT_TRUE(marked()) << "and the one after";

        // Hidden with its superview: no frames are wanted, and none reach it.
        container_->setHidden(true);
        // Hiding an ancestor is enough to stop the request for frames.
        EXPECT_FALSE(window.wantsFrames());
        // Even with the clock moving a full step, a hidden view gets no frame and so marks
        // nothing.
        tick(c.step);
        EXPECT_FALSE(marked());
        container_->setHidden(false);
        EXPECT_TRUE(window.wantsFrames());

        // Frames are asked of the window it is in.
        auto other = ui::create<ui::Window>(Rect(0, 0, 320, 480));
        // The other window is shown, so moving the view there should move the request for frames
        // with it.
        other->makeKeyAndVisible();
        other->addSubview(view);
        EXPECT_FALSE(window.wantsFrames());
        EXPECT_TRUE(other->wantsFrames());
        // Moving the view back into the container returns the request to the first window.
        container_->addSubview(view);
        EXPECT_FALSE(other->wantsFrames());
        EXPECT_TRUE(window.wantsFrames());
        // Hides the other window before it is released at the end of the case.
        other->resignVisible();

        // Stopping ends the request, and the frame that follows marks nothing.
        c.run(*view, false);
        EXPECT_FALSE(window.wantsFrames()) << "stopped";
        tick(c.step);
        EXPECT_FALSE(marked());
        // Leaves the window empty of this case's views before the next case places its own.
        container_->removeFromSuperview();
    }
}

// What an animation shows moves with the clock until its end, which puts the model's values on
// screen and so marks it.
TEST_F(WindowTest, AnAnimationRunsUntilItsEndAndItsEndMarksTheScreen) {
    // A plain view in the shown window, animated through alpha.
    auto view = ui::create<View>(Rect(0, 0, 50, 50));
    place(view);
    // No animation is running before the test starts one.
    EXPECT_FALSE(ui::Animation::isAnyRunning());
    ui::Animation::animate(0.3, [&] { view->setAlpha(0.2); });
    EXPECT_TRUE(ui::Animation::isAnyRunning());
    // 0.2 s into a 0.3 s animation, so it is still running.
    env_.loop().advance(core::seconds(0.2));
    EXPECT_TRUE(ui::Animation::isAnyRunning());
    // Marks are cleared at 0.2 s, so only what happens between 0.2 s and 0.4 s, which includes the
    // end at 0.3 s, can set the mark checked below.
    drawn();
    env_.loop().advance(core::seconds(0.2));
    EXPECT_FALSE(ui::Animation::isAnyRunning());
    EXPECT_TRUE(marked());

    // An animation that is interrupted ends too.
    ui::Animation::animate(0.3, [&] { view->setAlpha(1); });
    // Removed from the view before any time passes.
    ui::Animation::removeAll(*view);
    // Checked only after the loop has run until idle, so an end delivered through a loop task is
    // counted.
    env_.loop().runUntilIdle();
    EXPECT_FALSE(ui::Animation::isAnyRunning());
}

}  // namespace window_test
