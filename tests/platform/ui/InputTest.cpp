/*
 * Drives a 320x480 test window through an event injector and checks where touches and keystrokes
 * end up: hit testing past hidden and non-interactive views, coordinates under transforms and
 * stacked windows, tap, pan and swipe recognisers with their delegates and conflicts, control
 * tracking and target-action dispatch, views torn down mid-gesture, and typing into the first
 * responder. The fixture's add and recognizer helpers build view trees and make each recogniser
 * append its state names to a shared log, which the tests compare with the expected sequence.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/SwipeGestureRecognizer.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace input_test {

using ui::Control;
using ui::GestureRecognizer;
using ui::Point;
using ui::Rect;
using ui::View;
using State = ui::GestureRecognizer::State;

// Gives the lowercase names the logs compare against; "?" covers values outside the enumerators.
std::string stateName(State s) {
    switch (s) {
        case State::Possible:
            return "possible";
        case State::Began:
            return "began";
        case State::Changed:
            return "changed";
        case State::Ended:
            return "ended";
        case State::Cancelled:
            return "cancelled";
        case State::Failed:
            return "failed";
    }
    return "?";
}

// Records the touches that reach it, with locations in its own coordinates.
class TouchProbe : public View {
public:
    using View::View;
    // Entries look like "began (10,20)", made from the first touch only, in this view's
    // coordinates.
    std::vector<std::string> log;

    void touchesBegan(const std::vector<ui::Touch>& t, const ui::Event&) override {
        log.push_back("began " + ui::ViewDump::point(t.front().locationIn(this)));
    }
    void touchesMoved(const std::vector<ui::Touch>& t, const ui::Event&) override {
        log.push_back("moved " + ui::ViewDump::point(t.front().locationIn(this)));
    }
    void touchesEnded(const std::vector<ui::Touch>& t, const ui::Event&) override {
        log.push_back("ended " + ui::ViewDump::point(t.front().locationIn(this)));
    }
    // Cancellation is logged without a location.
    void touchesCancelled(const std::vector<ui::Touch>&, const ui::Event&) override {
        log.push_back("cancelled");
    }
};

// Lets a test answer the delegate's questions.
class Delegate : public ui::GestureRecognizerDelegate {
public:
    // Left empty, every touch is accepted.
    std::function<bool(const ui::Touch&)> receive;
    bool begin = true;
    bool together = false;
    bool shouldReceiveTouch(GestureRecognizer&, const ui::Touch& touch) override {
        return receive ? receive(touch) : true;
    }
    bool shouldBegin(GestureRecognizer&) override { return begin; }
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
        return together;
    }
};

// Members initialise in declaration order, so env must come before loop_ and window_, which are
// read from it.
class InputTest : public ::testing::Test {
protected:
    // With no parent the view goes straight into the window; returning the view lets tests nest
    // further views under it.
    template <class T = View>
    std::shared_ptr<T> add(Rect frame, const ui::ViewPtr& parent = nullptr) {
        auto view = ui::create<T>(frame);
        (parent ? parent : window_)->addSubview(view);
        return view;
    }

    // Records the states a recogniser's action sees.
    template <class R>
    std::shared_ptr<R> recognizer(const ui::ViewPtr& view, std::vector<std::string>& log,
                                  std::string name = "") {
        // The action captures log by reference, so the log must outlive every gesture the
        // recogniser sees; name is prefixed so several recognisers can share one log.
        auto r = std::make_shared<R>();
        r->addAction(
            [&log, name](GestureRecognizer& g) { log.push_back(name + stateName(g.state())); });
        view->addGestureRecognizer(r);
        return r;
    }

    testsupport::TestEnvironment env{{.window = Rect(0, 0, 320, 480)}};
    core::RunLoop* loop_ = &env.loop();
    std::shared_ptr<ui::Window> window_ = env.window();
    ui::EventInjector input_;
};

TEST_F(InputTest, TouchesGoToTheDeepestInteractiveViewAndStayWithIt) {
    // hidden and ghost are added after inner and so sit above it, yet they must not take the touch
    // because one is hidden and the other ignores interaction.
    auto outer = add<TouchProbe>(Rect(0, 0, 320, 480));
    auto inner = add<TouchProbe>(Rect(100, 100, 50, 50), outer);
    auto hidden = add<TouchProbe>(Rect(100, 100, 50, 50), outer);
    hidden->setHidden(true);
    auto ghost = add<TouchProbe>(Rect(100, 100, 50, 50), outer);
    ghost->setUserInteractionEnabled(false);

    // The finger lands on inner and leaves it; inner keeps the whole sequence.
    input_.touchDown({110, 120});
    input_.touchMove({300, 400});
    input_.touchUp();
    EXPECT_EQ(inner->log,
              (std::vector<std::string>{"began (10,20)", "moved (200,300)", "ended (200,300)"}));
    EXPECT_TRUE(outer->log.empty());
    EXPECT_TRUE(hidden->log.empty());
    EXPECT_TRUE(ghost->log.empty());
    // Lifting the finger must leave the dispatcher with no touch still tracked.
    EXPECT_EQ(input_.dispatcher().activeTouchCount(), 0u);

    // Plain views pass touches they do not handle to their superview.
    add<View>(Rect(0, 0, 20, 20), outer);
    input_.tapAt({5, 5});
    EXPECT_EQ(outer->log, (std::vector<std::string>{"began (5,5)", "ended (5,5)"}));
}

TEST_F(InputTest, LocationsFollowScaledViewsAndTheTopmostWindowTakesTheTouch) {
    auto scaled = add<TouchProbe>(Rect(100, 100, 100, 100));
    // Scaling about the centre (150,150) maps window (60,60) to local ((60-50)/2, (60-50)/2) =
    // (5,5).
    scaled->setTransform(ui::Transform::scale(2, 2));  // now covers (50,50)-(250,250)
    input_.tapAt({60, 60});
    EXPECT_EQ(scaled->log, (std::vector<std::string>{"began (5,5)", "ended (5,5)"}));

    // A second window on top, away from the screen's origin, takes touches inside it only.
    auto sheet = ui::create<ui::Window>(Rect(0, 300, 320, 180));
    auto row = ui::create<TouchProbe>(Rect(0, 0, 320, 50));
    sheet->addSubview(row);
    sheet->makeKeyAndVisible();
    // The sheet starts at y 300, so (10,310) is (10,10) in row; (60,60) lies outside the sheet and
    // still reaches scaled, taking its log from 2 to 4 entries.
    input_.tapAt({10, 310});
    input_.tapAt({60, 60});
    EXPECT_EQ(row->log, (std::vector<std::string>{"began (10,10)", "ended (10,10)"}));
    EXPECT_EQ(scaled->log.size(), 4u);
}

TEST_F(InputTest, TapRecognizesAndCancelsTheViewsTouches) {
    auto view = add<TouchProbe>(Rect(0, 0, 100, 100));
    std::vector<std::string> log;
    auto tap = recognizer<ui::TapGestureRecognizer>(view, log);

    input_.tapAt({50, 50});
    // A single "ended" shows the tap recognises with no began or changed step.
    EXPECT_EQ(log, std::vector<std::string>{"ended"});
    // The view saw the finger land, then lost it to the recogniser.
    EXPECT_EQ(view->log, (std::vector<std::string>{"began (50,50)", "cancelled"}));
    // After firing, the recogniser is back at Possible, ready for the next tap.
    EXPECT_EQ(tap->state(), State::Possible);
    EXPECT_EQ(tap->locationInView(view.get()), (Point{50, 50}));

    // A finger that wanders is no tap, and the view gets its touches to the end.
    log.clear();
    view->log.clear();
    // A 20-point move over 0.1 s is not a tap, so the recogniser fires nothing and never cancels
    // the view's touches.
    input_.drag({{50, 50}, {50, 70}}, core::seconds(0.1));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(view->log.back(), "ended (50,70)");

    // Without cancelling, the view sees the end as well.
    view->log.clear();
    // With cancelling off, recognition and ordinary touch delivery happen side by side.
    tap->setCancelsTouchesInView(false);
    input_.tapAt({50, 50});
    EXPECT_EQ(log, std::vector<std::string>{"ended"});
    EXPECT_EQ(view->log, (std::vector<std::string>{"began (50,50)", "ended (50,50)"}));
}

TEST_F(InputTest, DoubleTapNeedsTheSecondTapInTime) {
    auto view = add(Rect(0, 0, 100, 100));
    std::vector<std::string> log;
    auto tap = recognizer<ui::TapGestureRecognizer>(view, log);
    tap->setNumberOfTapsRequired(2);

    input_.tapAt({50, 50});
    // The second tap 0.2 s later and 2 points away still completes the double tap.
    loop_->advance(core::seconds(0.2));
    input_.tapAt({52, 50});
    EXPECT_EQ(log, std::vector<std::string>{"ended"});

    log.clear();
    input_.tapAt({50, 50});
    // Waiting 0.5 s lets the first tap expire, so the next tap starts a fresh count and stays one
    // short of two.
    loop_->advance(core::seconds(0.5));
    EXPECT_EQ(tap->state(), State::Possible);  // failed and reset while waiting
    input_.tapAt({50, 50});
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, TargetsAreCalledInOrderAndGoneTargetsAreSkipped) {
    struct Screen : core::Object {
        std::vector<std::string>* log = nullptr;
        std::string name;
        // Two member signatures: handle fits a tap recogniser, wrongKind expects a pan.
        void handle(ui::TapGestureRecognizer&) { log->push_back(name); }
        void wrongKind(ui::PanGestureRecognizer&) { log->push_back(name + " as pan"); }
    };
    auto view = add(Rect(0, 0, 100, 100));
    std::vector<std::string> log;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    view->addGestureRecognizer(tap);
    auto first = std::make_shared<Screen>();
    first->log = &log;
    first->name = "first";
    auto second = std::make_shared<Screen>();
    second->log = &log;
    second->name = "second";
    tap->addTarget(first, &Screen::handle);
    tap->addTarget(second, &Screen::handle);
    // This binding asks for a pan recogniser, and the expected log holds no "second as pan", so it
    // is never called here.
    tap->addTarget(second, &Screen::wrongKind);
    // A target held through its base still reaches its method.
    tap->addTarget(std::shared_ptr<core::Object>(first), &Screen::handle);

    input_.tapAt({10, 10});
    // Targets run in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "first"}));

    log.clear();
    // Dropping the last outside pointer ends second; the recogniser then skips its entries instead
    // of calling them.
    second.reset();
    input_.tapAt({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));

    log.clear();
    // Removing by object drops both of first's entries.
    tap->removeTarget(first.get());
    input_.tapAt({10, 10});
    EXPECT_TRUE(log.empty());
}

// Who gets a tap on a button inside a view that has recognisers of its own.
TEST_F(InputTest, ButtonBeatsAncestorsSingleTapButNotItsPan) {
    struct Case {
        const char* name;
        std::vector<Point> path;  // one point: a tap
        bool buttonEnabled;
        bool tapOnButtonItself;
        std::vector<std::string> expected;  // actions of the recognisers and the button, in order
    };
    // On the button the control beats the page's single tap; beside it or when disabled, the page
    // tap wins; a tap recogniser on the button itself fires and then cancels the button's
    // tracking; a drag begins the page's pan, which cancels the button before the pan continues.
    const std::vector<Case> cases = {
        {"tap on the button", {{60, 60}}, true, false, {"down", "up inside"}},
        {"tap beside the button", {{10, 200}}, true, false, {"tap ended"}},
        {"tap on a disabled button", {{60, 60}}, false, false, {"tap ended"}},
        {"tap recogniser on the button itself",
         {{60, 60}},
         true,
         true,
         {"down", "button tap ended", "cancel"}},
        {"drag starting on the button",
         {{60, 60}, {200, 60}},
         true,
         false,
         {"down", "pan began", "cancel", "pan changed", "pan changed", "pan changed", "pan ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto page = add(Rect(0, 0, 320, 480));
        auto button = add<Control>(Rect(50, 50, 40, 40), page);
        button->setEnabled(c.buttonEnabled);
        button->addAction([&log](Control&) { log.push_back("down"); }, Control::TouchDown);
        button->addAction([&log](Control&) { log.push_back("up inside"); }, Control::TouchUpInside);
        button->addAction([&log](Control&) { log.push_back("cancel"); }, Control::TouchCancel);
        recognizer<ui::TapGestureRecognizer>(page, log, "tap ");
        recognizer<ui::PanGestureRecognizer>(page, log, "pan ");
        if (c.tapOnButtonItself) recognizer<ui::TapGestureRecognizer>(button, log, "button tap ");
        if (c.path.size() == 1) {
            input_.tapAt(c.path.front());
        } else {
            input_.drag(c.path, core::seconds(0.2));
        }
        EXPECT_EQ(log, c.expected);
        // Whoever wins, the button must not be left highlighted.
        EXPECT_FALSE(button->isHighlighted());
        // Each case builds a new page, so the old one is removed to keep cases from stacking.
        page->removeFromSuperview();
    }
}

TEST_F(InputTest, DelegateFiltersTouchesAndRefusesToBegin) {
    auto page = add(Rect(0, 0, 320, 480));
    auto scroller = add<TouchProbe>(Rect(0, 0, 320, 200), page);
    std::vector<std::string> log;
    auto tap = recognizer<ui::TapGestureRecognizer>(page, log);
    auto delegate = std::make_shared<Delegate>();
    // The question a page asks: no taps on its scrolling part.
    delegate->receive = [&](const ui::Touch& touch) { return touch.view.lock() != scroller; };
    tap->setDelegate(delegate);

    input_.tapAt({10, 10});
    EXPECT_TRUE(log.empty());
    // The filtered touch still reaches the scroller in full, since the recogniser never saw it.
    EXPECT_EQ(scroller->log, (std::vector<std::string>{"began (10,10)", "ended (10,10)"}));
    input_.tapAt({10, 300});
    EXPECT_EQ(log, std::vector<std::string>{"ended"});

    log.clear();
    // Refusing to begin suppresses the action and sends the recogniser back to Possible.
    delegate->begin = false;
    input_.tapAt({10, 300});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tap->state(), State::Possible);

    // A delegate that is gone asks nothing.
    delegate.reset();
    input_.tapAt({10, 10});
    EXPECT_EQ(log, std::vector<std::string>{"ended"});
}

TEST_F(InputTest, DeeperRecognizerWinsUnlessBothMayRecognizeTogether) {
    auto outer = add(Rect(0, 0, 320, 480));
    auto inner = add(Rect(0, 0, 320, 240), outer);
    std::vector<std::string> log;
    recognizer<ui::PanGestureRecognizer>(outer, log, "outer ");
    auto innerPan = recognizer<ui::PanGestureRecognizer>(inner, log, "inner ");

    // Both pans could take this drag; by default only the deeper inner one runs.
    input_.drag({{10, 10}, {10, 60}}, core::seconds(0.1), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner began", "inner ended"}));

    log.clear();
    auto delegate = std::make_shared<Delegate>();
    delegate->together = true;
    innerPan->setDelegate(delegate);
    // Allowed to recognise together, both run, inner reported first at each step.
    input_.drag({{10, 10}, {10, 60}}, core::seconds(0.1), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner began", "outer began", "inner ended",
                                             "outer ended"}));

    // A deeper recogniser that refuses to begin leaves the gesture to the outer one.
    log.clear();
    delegate->together = false;
    delegate->begin = false;
    input_.drag({{10, 10}, {10, 60}}, core::seconds(0.1), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer began", "outer ended"}));
}

TEST_F(InputTest, PanReportsTranslationVelocityAndWhereItLifted) {
    // The view's left edge is at x 20, so translation is measured in view coordinates while
    // locationInView(nullptr) gives window coordinates.
    auto view = add(Rect(20, 0, 300, 480));
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    view->addGestureRecognizer(pan);
    struct Seen {
        std::string state;
        Point translation, location;
    };
    std::vector<Seen> seen;
    Point velocity;
    pan->addAction([&](GestureRecognizer& g) {
        auto& p = static_cast<ui::PanGestureRecognizer&>(g);
        seen.push_back(
            {stateName(p.state()), p.translationInView(view.get()), p.locationInView(nullptr)});
        // Velocity is read only at the end; 100 points over 0.4 s is 250 points per second.
        if (p.state() == State::Ended) velocity = p.velocityInView(view.get());
    });

    // 100 points right in 0.4 seconds, in four even moves of 25 points.
    input_.drag({{50, 100}, {150, 100}}, core::seconds(0.4));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].state, "began");
    // The pan begins on the first 25-point move, so its first report already carries (25,0),
    // followed by three changes and the end: five calls.
    EXPECT_EQ(seen[0].translation, (Point{25, 0}));
    EXPECT_EQ(seen[3].state, "changed");
    EXPECT_EQ(seen[4].state, "ended");
    EXPECT_EQ(seen[4].translation, (Point{100, 0}));
    EXPECT_EQ(seen[4].location, (Point{150, 100}));  // window coordinates
    EXPECT_NEAR(velocity.x, 250, 1);
    EXPECT_NEAR(velocity.y, 0, 1e-9);

    // Resetting the translation mid-gesture measures from there on.
    seen.clear();
    // This action is added after the logging one, so each Began is logged before the reset takes
    // effect.
    pan->addAction([&](GestureRecognizer& g) {
        auto& p = static_cast<ui::PanGestureRecognizer&>(g);
        if (p.state() == State::Began) p.setTranslation({0, 0}, view.get());
    });
    input_.drag({{50, 100}, {50, 200}}, core::seconds(0.4));
    // Reset after the first 25 of 100 points down, the final translation is 100 - 25 = 75.
    EXPECT_EQ(seen.back().translation, (Point{0, 75}));

    // Movement below the hysteresis is no pan; a cancelled finger cancels a running pan.
    seen.clear();
    // A 5-point move stays under the threshold, so no action runs.
    input_.drag({{50, 100}, {55, 100}}, core::seconds(0.1));
    EXPECT_TRUE(seen.empty());
    input_.touchDown({50, 100});
    input_.touchMove({80, 100});
    // Cancelling the finger after a 30-point move gives began then cancelled, and the recogniser
    // returns to Possible.
    input_.touchCancel();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].state, "cancelled");
    EXPECT_EQ(pan->state(), State::Possible);
}

TEST_F(InputTest, SwipeNeedsItsDirectionAndSpeed) {
    struct Case {
        const char* name;
        unsigned direction;
        std::vector<Point> path;
        double seconds;
        bool recognized;
    };
    // The 140-point stroke in 0.1 s counts, a 40-point stroke in the same time does not, and the
    // slow case takes 2 s over its path; direction flags may be combined with |.
    const std::vector<Case> cases = {
        {"quick stroke to the right",
         ui::SwipeGestureRecognizer::Right,
         {{20, 100}, {160, 110}},
         0.1,
         true},
        {"stroke to the left on a right swipe",
         ui::SwipeGestureRecognizer::Right,
         {{200, 100}, {60, 100}},
         0.1,
         false},
        {"either way",
         ui::SwipeGestureRecognizer::Left | ui::SwipeGestureRecognizer::Right,
         {{200, 100}, {60, 100}},
         0.1,
         true},
        {"down", ui::SwipeGestureRecognizer::Down, {{100, 20}, {100, 200}}, 0.1, true},
        {"too slow",
         ui::SwipeGestureRecognizer::Right,
         {{20, 100}, {45, 100}, {160, 100}},
         2,
         false},
        {"too short", ui::SwipeGestureRecognizer::Right, {{20, 100}, {60, 100}}, 0.1, false},
    };
    auto view = add(Rect(0, 0, 320, 480));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // A fresh recogniser per case, removed at the end, keeps state from one case out of the
        // next.
        auto swipe = recognizer<ui::SwipeGestureRecognizer>(view, log);
        swipe->setDirection(c.direction);
        input_.drag(c.path, core::seconds(c.seconds));
        EXPECT_EQ(log,
                  c.recognized ? std::vector<std::string>{"ended"} : std::vector<std::string>{});
        view->removeGestureRecognizer(swipe);
    }
}

TEST_F(InputTest, ControlTracksTheFingerWithSlop) {
    auto button = add<Control>(Rect(100, 100, 40, 40));
    std::vector<std::string> log;
    const std::vector<std::pair<unsigned, std::string>> names = {
        {Control::TouchDown, "down"},           {Control::TouchDragEnter, "enter"},
        {Control::TouchDragExit, "exit"},       {Control::TouchDragInside, "inside"},
        {Control::TouchDragOutside, "outside"}, {Control::TouchUpInside, "up inside"},
        {Control::TouchUpOutside, "up outside"}};
    for (const auto& [event, name] : names) {
        button->addAction(
            [&log, &button, name = name](Control& sender) {
                EXPECT_EQ(&sender, button.get());
                log.push_back(name + (sender.isHighlighted() ? "*" : ""));
            },
            event);
    }

    input_.touchDown({120, 120});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->isTracking());
    EXPECT_EQ(button->state(), Control::Highlighted);
    // 60 points beyond the edge is still inside; 80 is not.
    input_.touchMove({200, 120});
    input_.touchMove({220, 120});
    input_.touchMove({130, 130});
    input_.touchUp();
    EXPECT_EQ(log, (std::vector<std::string>{"down*", "inside*", "exit", "outside", "enter*",
                                             "inside*", "up inside"}));
    // "up inside" has no "*", so the highlight is cleared before the up action runs.
    EXPECT_FALSE(button->isHighlighted());

    log.clear();
    input_.drag({{120, 120}, {300, 300}}, core::seconds(0.1), 1);
    EXPECT_EQ(log.back(), "up outside");

    // Selection shows in the state; disabled controls take no touches.
    button->setSelected(true);
    button->setEnabled(false);
    // State flags combine with |, and selection stays set while the control is disabled.
    EXPECT_EQ(button->state(), Control::Selected | Control::Disabled);
    log.clear();
    input_.tapAt({120, 120});
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, ControlActionsPerEventOrderAndRemoval) {
    struct Page : core::Object {
        std::vector<std::string> calls;
        void pressed(Control& sender) {
            calls.push_back("pressed " + std::to_string(sender.tag()));
        }
        void plain() { calls.push_back("plain"); }
    };
    auto button = add<Control>(Rect(0, 0, 40, 40));
    button->setTag(7);
    auto page = std::make_shared<Page>();
    auto other = std::make_shared<Page>();
    std::vector<std::string> order;
    button->addAction([&](Control&) { order.push_back("a"); }, Control::TouchUpInside);
    // One target bound to two events runs once for each, which gives two "pressed 7" per tap.
    button->addTarget(page, &Page::pressed, Control::TouchUpInside | Control::TouchDown);
    button->addTarget(other, &Page::plain, Control::TouchUpInside);
    button->addAction([&](Control&) { order.push_back("b"); }, Control::TouchUpInside);
    // The union of every action's events, closures included.
    EXPECT_EQ(button->allControlEvents(), Control::TouchUpInside | Control::TouchDown);

    input_.tapAt({10, 10});
    EXPECT_EQ(page->calls, (std::vector<std::string>{"pressed 7", "pressed 7"}));
    EXPECT_EQ(other->calls, std::vector<std::string>{"plain"});
    // Closures without a target run in the order they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));

    // Removing one event of a target keeps its others; a gone target is skipped.
    button->removeTarget(page.get(), Control::TouchDown);
    other.reset();
    // Only page's TouchUpInside entry remains for page and other is gone, so page gets one more
    // call, for 3.
    button->sendActionsForControlEvents(Control::TouchDown | Control::TouchUpInside);
    EXPECT_EQ(page->calls.size(), 3u);
    // TouchUpInside remains because closures a and b are still bound to it.
    EXPECT_EQ(button->allControlEvents(), static_cast<unsigned>(Control::TouchUpInside));
    // A null target removes every action, the targetless closures too, leaving no events.
    button->removeTarget(nullptr);
    EXPECT_EQ(button->allControlEvents(), 0u);
}

TEST_F(InputTest, ActionsMayTearDownTheViewsInTheMiddleOfAGesture) {
    // A page whose tap removes the page; a button whose press removes the button.
    auto page = add(Rect(0, 0, 320, 480));
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<View> weakPage = page;
    tap->addAction([weakPage](GestureRecognizer& g) {
        // Locking keeps the page alive until the action returns, even though it removes itself
        // from its only remaining owner.
        if (auto p = weakPage.lock()) {
            p->removeGestureRecognizer(
                std::static_pointer_cast<GestureRecognizer>(g.shared_from_this()));
            p->removeFromSuperview();
        }
    });
    page->addGestureRecognizer(tap);
    // Dropping the local pointers leaves the window as the page's only owner, so removal in the
    // action must free it.
    tap.reset();
    page.reset();
    input_.tapAt({10, 10});
    EXPECT_TRUE(window_->subviews().empty());
    EXPECT_TRUE(weakPage.expired());

    auto button = add<Control>(Rect(0, 0, 40, 40));
    std::weak_ptr<Control> weakButton = button;
    // The button removes itself on TouchDown; the following move and lift must be handled after it
    // is gone, and nothing may keep it alive.
    button->addAction([](Control& c) { c.removeFromSuperview(); }, Control::TouchDown);
    button.reset();
    input_.touchDown({10, 10});
    input_.touchMove({12, 12});
    input_.touchUp();
    EXPECT_TRUE(weakButton.expired());
}

TEST_F(InputTest, TapOnViewReportsWhetherItLanded) {
    auto target = add<TouchProbe>(Rect(0, 0, 100, 100));
    // Half off screen: the tap aims at the visible half.
    auto wide = add<TouchProbe>(Rect(200, 200, 240, 40));
    EXPECT_TRUE(input_.tap(*target));
    EXPECT_TRUE(input_.tap(*wide));
    EXPECT_EQ(wide->log.front(), "began (60,20)");

    auto cover = add(Rect(0, 0, 100, 100));
    // A view on top covers the target, so the tap lands elsewhere and reports false.
    EXPECT_FALSE(input_.tap(*target));
    auto loose = ui::create<View>(Rect(0, 0, 10, 10));
    // A view in no window has no screen location and cannot be tapped.
    EXPECT_FALSE(input_.tap(*loose));
    EXPECT_FALSE(ui::EventInjector::screenLocationOf(*loose).has_value());
}

// A text input that records what the keyboard sends; return ends editing.
class Field : public View, public ui::KeyInput {
public:
    using View::View;
    std::vector<std::string> received;
    // Accepting first responder status is what lets the keyboard reach this view.
    bool canBecomeFirstResponder() const override { return true; }
    bool hasText() const override { return !received.empty(); }
    void insertText(std::string_view text) override {
        received.emplace_back(text);
        // A newline is recorded and then ends editing, so later characters have nowhere to go.
        if (text == "\n") resignFirstResponder();
    }
    void deleteBackward() override { received.emplace_back("<del>"); }
};

TEST_F(InputTest, TypingGoesToTheFirstResponderOneCharacterAtATime) {
    auto field = add<Field>(Rect(0, 0, 200, 30));
    // With no first responder, typing reports false.
    EXPECT_FALSE(input_.type("x"));
    ASSERT_TRUE(field->becomeFirstResponder());

    // The string is split into whole characters, multibyte ones included; \b becomes
    // deleteBackward, and after \n resigns the field, "lost" is not received although the call
    // still returns true.
    EXPECT_TRUE(input_.type("aي中\bb\nlost"));
    EXPECT_EQ(field->received, (std::vector<std::string>{"a", "ي", "中", "<del>", "b", "\n"}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(input_.type("x"));
}

}  // namespace input_test
