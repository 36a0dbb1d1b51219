/*
 * Checks when and in what order view controllers hear their life-cycle calls as windows,
 * navigation stacks, tab bars, child containment and modal presentation change. Every Screen
 * writes "name.call" into one shared log; the fixture's show() puts a root in a key window and
 * clears the log, and take() hands back and clears what was logged since. Animated changes run on
 * the environment's virtual clock, so a test advances time to reach a slide's end, and animated
 * calls carry a trailing "*". Two navigation subclasses check that subclasses overriding
 * appearance or push still leave the screens informed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace controllers_test {

using ui::Rect;
using ui::ViewControllerPtr;
using Log = std::vector<std::string>;

// A screen that writes its life-cycle calls into a shared log as "name.call".
class Screen : public ui::ViewController {
public:
    // The log is shared through a shared_ptr, so calls from every screen land in one list in the
    // order they happened.
    Screen(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(log) {}

    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool animated) override { note("willAppear", animated); }
    void viewDidAppear(bool animated) override { note("didAppear", animated); }
    void viewWillDisappear(bool animated) override { note("willDisappear", animated); }
    void viewDidDisappear(bool animated) override { note("didDisappear", animated); }
    void willMoveToParentViewController(const ViewControllerPtr& parent) override {
        // Move calls are logged only when logMoves is set, so most tests compare appearance calls
        // alone; a null parent is logged as "(null)".
        if (logMoves) note(parent ? "willMove" : "willMove(null)");
    }
    void didMoveToParentViewController(const ViewControllerPtr& parent) override {
        if (logMoves) note(parent ? "didMove" : "didMove(null)");
    }

    // Off by default; the tests that check containment order set it for the screens they watch.
    bool logMoves = false;

private:
    // A trailing "*" marks an animated call, as in "A.willAppear*".
    void note(const std::string& call, bool animated = false) {
        log_->push_back(name_ + "." + call + (animated ? "*" : ""));
    }
    std::string name_;
    std::shared_ptr<Log> log_;
};

// Like the application's root navigation controller: its own appearance call-backs do not pass
// on to the base class, which must not keep the screens from hearing theirs.
class SilentNavigation : public ui::NavigationController {
public:
    using NavigationController::NavigationController;
    // No call to the base: the test below shows the screens still hear their own appearance calls.
    void viewWillAppear(bool) override {}
    void viewWillDisappear(bool) override {}
};

class ControllersTest : public ::testing::Test {
protected:
    // Each screen writes into this fixture's log.
    std::shared_ptr<Screen> screen(const std::string& name) {
        return ui::create<Screen>(name, log_);
    }
    // Puts root on screen in a visible key window and forgets what that logged.
    void show(const ViewControllerPtr& root) {
        // The window is kept in window_ so later steps can hide it, show it again or compare its
        // subviews.
        window_ = ui::create<ui::Window>(Rect(0, 0, 375, 667));
        window_->setRootViewController(root);
        window_->makeKeyAndVisible();
        // Clearing here leaves only what the test itself causes in the log.
        log_->clear();
    }
    Log take() {
        // Copies the log, then empties it, so each take() sees only the calls since the previous
        // one.
        Log out = *log_;
        log_->clear();
        return out;
    }
    // Moves the virtual clock; animations and delayed tasks due by then run inside this call.
    void advance(double s) { loop_->advance(core::seconds(s)); }

    testsupport::TestEnvironment env;
    core::RunLoop* loop_ = &env.loop();
    // Created before any screen, since screen() hands this pointer to each one.
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    std::shared_ptr<ui::Window> window_;
};

TEST_F(ControllersTest, ViewLoadsOnceOnFirstAccessAndKnowsItsController) {
    auto a = screen("A");
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(log_->empty());
    // The first view() call loads the view and calls viewDidLoad; the second returns the same view
    // without loading again.
    auto view = a->view();
    EXPECT_EQ(a->view(), view);
    EXPECT_EQ(take(), (Log{"A.load"}));
    // A loaded view takes the 375 by 667 screen size as its frame until a container places it.
    EXPECT_EQ(view->frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(view->viewDelegate(), a);
    EXPECT_EQ(view->nextResponder(), a);

    // A view that outlives its controller does not point back at it.
    a.reset();
    EXPECT_EQ(view->viewDelegate(), nullptr);
}

TEST_F(ControllersTest, WindowDeliversRootAppearanceAndKeepsKeyOrder) {
    auto a = screen("A"), b = screen("B");
    auto window = ui::create<ui::Window>(Rect(0, 0, 375, 667));
    // The root's view is loaded and fills the window, but appearance waits for the window to
    // become visible.
    window->setRootViewController(a);
    EXPECT_EQ(take(), (Log{"A.load"}));  // not visible yet: no appearance
    EXPECT_EQ(a->view()->superview(), window);
    EXPECT_EQ(a->view()->frame(), window->bounds());

    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (Log{"A.willAppear", "A.didAppear"}));
    EXPECT_TRUE(window->isKeyWindow());
    // A second makeKeyAndVisible on a window already key and visible sends no calls.
    window->makeKeyAndVisible();
    EXPECT_TRUE(take().empty());

    // Another root replaces the old one's view, other window content stays underneath.
    auto underlay = ui::create<ui::View>(Rect(0, 0, 10, 10));
    // The underlay goes in at index 0, below where the root's view will sit.
    window->insertSubview(underlay, 0);
    // Only the old root's view is swapped out: B loads first, then the two screens' will and did
    // calls interleave, A before B.
    window->setRootViewController(b);
    EXPECT_EQ(take(),
              (Log{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(window->subviews(), (std::vector<ui::ViewPtr>{underlay, b->view()}));

    // A sheet window above; hiding it hands the key position back.
    auto sheet = ui::create<ui::Window>(Rect(0, 0, 375, 667));
    // Level 1 sets the sheet above the level-0 window; windows() lists visible windows, here in
    // level order.
    sheet->setWindowLevel(1);
    sheet->makeKeyAndVisible();
    EXPECT_EQ(ui::Window::keyWindow(), sheet);
    EXPECT_EQ(ui::Window::windows(), (std::vector<std::shared_ptr<ui::Window>>{window, sheet}));
    // Hiding the sheet removes it from windows() and gives the key position back to the window
    // below.
    sheet->resignVisible();
    EXPECT_EQ(ui::Window::keyWindow(), window);
    EXPECT_EQ(ui::Window::windows(), (std::vector<std::shared_ptr<ui::Window>>{window}));

    // Hiding the last window makes the root disappear and leaves no key window.
    window->resignVisible();
    EXPECT_EQ(take(), (Log{"B.willDisappear", "B.didDisappear"}));
    EXPECT_EQ(ui::Window::keyWindow(), nullptr);
}

TEST_F(ControllersTest, PushAndPopDeliverAppearanceInOrder) {
    auto a = screen("A"), b = screen("B");
    auto nav = ui::create<ui::NavigationController>(a);
    show(nav);

    // An unanimated push loads B, then interleaves A's and B's calls; A's view leaves the
    // container while B's is added.
    nav->pushViewController(b, false);
    EXPECT_EQ(take(),
              (Log{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<ViewControllerPtr>{a, b}));
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->superview(), nav->view());

    // Pop returns the removed screen, reverses the order of calls and clears B's parent and
    // superview.
    EXPECT_EQ(nav->popViewController(false), b);
    EXPECT_EQ(take(), (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);

    // The root cannot be popped.
    EXPECT_EQ(nav->popViewController(false), nullptr);
    EXPECT_TRUE(take().empty());
}

TEST_F(ControllersTest, AnimatedPushSlidesInAndEndsAppearanceWhenTheSlideEnds) {
    auto a = screen("A"), b = screen("B");
    auto nav = ui::create<ui::NavigationController>(a);
    // The bar is hidden so B's frame fills the whole 375 by 667 view.
    nav->setNavigationBarHidden(true);
    show(nav);

    // The will calls come at once with "*"; the did calls wait for the slide's end.
    nav->pushViewController(b, true);
    EXPECT_EQ(take(), (Log{"B.load", "A.willDisappear*", "B.willAppear*"}));
    EXPECT_EQ(nav->viewControllers().size(), 2u);  // the stack changes at once
    EXPECT_TRUE(nav->isTransitioning());
    // frame() already holds the end value while the drawn position is still on its way.
    EXPECT_EQ(b->view()->frame(), Rect(0, 0, 375, 667));  // model value: where it ends
    // Halfway through the 0.3-second slide the presented x lies between 0 and the full width of
    // 375.
    advance(0.15);
    double x = b->view()->presentationFrame().x();
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 375);
    EXPECT_TRUE(take().empty());

    // The second 0.15 seconds reaches 0.3, where the slide ends, the did calls go out and A's view
    // is removed.
    advance(0.15);
    EXPECT_EQ(take(), (Log{"A.didDisappear*", "B.didAppear*"}));
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->view()->presentationFrame(), Rect(0, 0, 375, 667));

    // An animated pop returns the top screen at once and lets it go when the slide ends.
    EXPECT_EQ(nav->popViewController(true), b);
    EXPECT_EQ(take(), (Log{"B.willDisappear*", "A.willAppear*"}));
    EXPECT_EQ(b->navigationController(), nav);  // still attached while it leaves
    advance(0.3);
    EXPECT_EQ(take(), (Log{"B.didDisappear*", "A.didAppear*"}));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(a->view()->frame(), Rect(0, 0, 375, 667));
}

TEST_F(ControllersTest, ChangeDuringASlideCompletesTheSlideFirst) {
    auto a = screen("A"), b = screen("B"), c = screen("C");
    auto nav = ui::create<ui::NavigationController>(a);
    show(nav);
    nav->pushViewController(b, true);
    take();
    advance(0.1);
    // A change during a slide first finishes it, sending A's and B's did calls, then performs the
    // unanimated push of C.
    nav->pushViewController(c, false);
    EXPECT_EQ(take(), (Log{"A.didDisappear*", "B.didAppear*", "C.load", "B.willDisappear",
                           "C.willAppear", "B.didDisappear", "C.didAppear"}));
    EXPECT_EQ(b->view()->superview(), nullptr);
    // The interrupted slide's end changes nothing any more.
    advance(1);
    EXPECT_TRUE(take().empty());
    // The bar is shown here, so the content starts 44 points down: 667 - 44 = 623.
    EXPECT_EQ(c->view()->frame(), Rect(0, 44, 375, 623));  // below the bar
}

TEST_F(ControllersTest, PopToAndReplacingTheStackTouchOnlyTheScreensThatChange) {
    auto a = screen("A"), b = screen("B"), c = screen("C"), d = screen("D");
    // Move calls are logged for these four screens to see which ones join or leave.
    for (auto& s : {a, b, c, d}) s->logMoves = true;
    auto nav = ui::create<ui::NavigationController>(a);
    show(nav);
    nav->setViewControllers({a, b, c}, false);
    take();

    // popToRootViewController returns the removed screens bottom to top; each gets willMove(null)
    // first and didMove(null) after the appearance swap.
    auto popped = nav->popToRootViewController(false);
    EXPECT_EQ(popped, (std::vector<ViewControllerPtr>{b, c}));
    // B never showed: it only leaves the stack.
    EXPECT_EQ(take(),
              (Log{"B.willMove(null)", "C.willMove(null)", "C.willDisappear", "A.willAppear",
                   "C.didDisappear", "A.didAppear", "B.didMove(null)", "C.didMove(null)"}));
    EXPECT_EQ(nav->children(), (std::vector<ViewControllerPtr>{a}));

    // Popping to the current top, or to a screen not on the stack, removes nothing and returns an
    // empty list.
    EXPECT_TRUE(nav->popToViewController(a, false).empty());  // already on top
    EXPECT_TRUE(nav->popToViewController(d, false).empty());  // not on the stack

    // Replacing with a top that was on the stack counts as a pop, a new top as a push.
    nav->setViewControllers({d, a}, false);
    EXPECT_EQ(take(), (Log{"D.willMove", "D.didMove"}));
    // Duplicates and null are dropped, leaving {d, b}; B is a new top, so the change runs as a
    // push from A, with A leaving the stack.
    nav->setViewControllers({d, d, nullptr, b}, false);
    EXPECT_EQ(take(),
              (Log{"B.willMove", "A.willMove(null)", "B.load", "A.willDisappear", "B.willAppear",
                   "A.didDisappear", "B.didAppear", "A.didMove(null)", "B.didMove"}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<ViewControllerPtr>{d, b}));
    EXPECT_EQ(d->parent(), nav);
    EXPECT_EQ(a->parent(), nullptr);

    // Pushing what is already on the stack is ignored.
    nav->pushViewController(d, false);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(ControllersTest, ContainerOverridingItsOwnCallbacksStillForwardsToTheTopScreen) {
    auto a = screen("A"), b = screen("B");
    // Appearance still reaches A and B although this container's own calls do nothing.
    auto nav = ui::create<SilentNavigation>(a);
    nav->setNavigationBarHidden(true);
    auto window = ui::create<ui::Window>(Rect(0, 0, 375, 667));
    window->setRootViewController(nav);
    take();
    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (Log{"A.willAppear", "A.didAppear"}));
    EXPECT_EQ(a->view()->frame(), Rect(0, 0, 375, 667));
    nav->pushViewController(b, false);
    EXPECT_EQ(take(),
              (Log{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
}

// The application's own navigation slides the whole container and commits the stack with an
// unanimated push of the base class when its slide ends.
class SlidingNavigation : public ui::NavigationController {
public:
    using NavigationController::NavigationController;
    void pushViewController(const ViewControllerPtr& vc, bool animated) override {
        // An unanimated push, or the first screen on an empty stack, goes straight to the base
        // class.
        if (!animated || viewControllers().empty()) {
            NavigationController::pushViewController(vc, false);
            return;
        }
        auto container = view();
        // view() loads B here, which is why the log shows only "B.load" until the slide ends.
        container->addSubview(vc->view());
        double width = container->bounds().width();
        // The whole container starts one width to the right and is animated back to its place over
        // 0.3 seconds.
        container->setFrame(container->frame().offsetBy(width, 0));
        std::weak_ptr<ViewController> weakVc = vc;
        // self is held by the completion, keeping the container alive until the slide ends; B is
        // held only weakly.
        auto self = core::sharedFrom(this);
        ui::Animation::animate(
            0.3,
            [container, width] { container->setFrame(container->frame().offsetBy(-width, 0)); },
            [self, weakVc](bool) {
                // If B was released during the slide, nothing is committed; otherwise the base's
                // unanimated push sends the appearance calls without "*".
                if (auto pushed = weakVc.lock())
                    self->NavigationController::pushViewController(pushed, false);
            });
    }
};

TEST_F(ControllersTest, SubclassCanSlideTheContainerAndCommitWithAnUnanimatedPush) {
    auto a = screen("A"), b = screen("B");
    auto nav = ui::create<SlidingNavigation>(a);
    nav->setNavigationBarHidden(true);
    show(nav);
    nav->pushViewController(b, true);
    // Only the load shows before the slide ends, since the base push has not run yet.
    EXPECT_EQ(take(), (Log{"B.load"}));
    EXPECT_EQ(b->view()->superview(), nav->view());
    advance(0.15);
    EXPECT_GT(nav->view()->presentationFrame().x(), 0);
    advance(0.15);
    EXPECT_EQ(take(), (Log{"A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->view()->frame(), Rect(0, 0, 375, 667));
    // The two subviews are the hidden bar and B; A's view was removed by the committing push.
    EXPECT_EQ(nav->view()->subviews().size(), 2u);  // the hidden bar and B
    EXPECT_EQ(b->view()->frame(), Rect(0, 0, 375, 667));
}

TEST_F(ControllersTest, TabSelectionSwapsScreensAndKeepsTheIndexWhenTheListChanges) {
    auto user = screen("User"), edit = screen("Edit"), picture = screen("Picture"),
         home = screen("Home");
    auto tabs = ui::create<ui::TabBarController>();
    // Setting a list on an empty tab bar selects index 0.
    tabs->setViewControllers({user, edit, picture});
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    show(tabs);

    // Selecting swaps the shown screen and sends both screens' calls, loading Picture first.
    tabs->setSelectedIndex(2);
    EXPECT_EQ(take(), (Log{"Picture.load", "User.willDisappear", "Picture.willAppear",
                           "User.didDisappear", "Picture.didAppear"}));
    EXPECT_EQ(picture->tabBarController(), tabs);
    // Selecting the current index, or an index past the end, does nothing.
    tabs->setSelectedIndex(2);  // already selected
    tabs->setSelectedIndex(7);  // out of range
    EXPECT_TRUE(take().empty());

    // Swapping the last screen (the list emptied first, then set again) selects the screen at
    // the same index, with no call to the screens in between.
    tabs->setViewControllers({});
    EXPECT_EQ(take(), (Log{"Picture.willDisappear", "Picture.didDisappear"}));
    EXPECT_EQ(tabs->selectedIndex(), ui::TabBarController::kNoSelection);
    // The new list selects index 2 again, which now holds Home, so only Home's calls appear.
    tabs->setViewControllers({user, edit, home});
    EXPECT_EQ(take(), (Log{"Home.load", "Home.willAppear", "Home.didAppear"}));
    EXPECT_EQ(tabs->selectedViewController(), home);
    EXPECT_EQ(picture->parent(), nullptr);

    // The selected screen stays selected when the list moves it.
    tabs->setViewControllers({home, user});
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(take().empty());
    // Hiding the bar gives the content the whole view.
    EXPECT_EQ(home->view()->frame(), Rect(0, 0, 375, 667 - 49));
    tabs->setTabBarHidden(true);
    EXPECT_EQ(home->view()->frame(), Rect(0, 0, 375, 667));
    EXPECT_TRUE(tabs->tabBar()->isHidden());
}

TEST_F(ControllersTest, PushOverATabShellReachesItsSelectedScreen) {
    auto home = screen("Home"), other = screen("Other"), page = screen("Page");
    auto tabs = ui::create<ui::TabBarController>();
    tabs->setViewControllers({home, other});
    auto nav = ui::create<ui::NavigationController>(tabs);
    show(nav);
    // The lookups walk up through the tab bar, so Home finds both the navigation controller and
    // the tab bar.
    EXPECT_EQ(home->navigationController(), nav);
    EXPECT_EQ(home->tabBarController(), tabs);

    // Loading Page here keeps its load call out of the log checked below.
    page->view();
    take();
    home->navigationController()->pushViewController(page, false);
    EXPECT_EQ(take(), (Log{"Home.willDisappear", "Page.willAppear", "Home.didDisappear",
                           "Page.didAppear"}));
    // Selecting in a covered shell swaps screens without appearance calls.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(), (Log{"Other.load"}));
    nav->popViewController(false);
    EXPECT_EQ(take(), (Log{"Page.willDisappear", "Other.willAppear", "Page.didDisappear",
                           "Other.didAppear"}));
}

TEST_F(ControllersTest, ChildContainmentForwardsAppearanceToChildrenOnScreenOnly) {
    auto parent = screen("P"), shown = screen("Shown"), offscreen = screen("Off");
    shown->logMoves = true;
    // addChildViewController sends willMove by itself, while didMove is called by hand after the
    // view is added.
    parent->addChildViewController(shown);
    parent->view()->addSubview(shown->view());
    shown->didMoveToParentViewController(parent);
    parent->addChildViewController(offscreen);
    // parent->view() loads P before its subview loads Shown; Off's moves are not logged and its
    // view is never loaded.
    EXPECT_EQ(take(), (Log{"Shown.willMove", "P.load", "Shown.load", "Shown.didMove"}));
    EXPECT_EQ(shown->parent(), parent);
    EXPECT_EQ(parent->children(), (std::vector<ViewControllerPtr>{shown, offscreen}));

    // show() clears the log, so hiding and showing again brings out the calls to compare.
    show(parent);  // log cleared by show; do it again to see the calls
    window_->resignVisible();
    window_->makeKeyAndVisible();
    // Each call reaches P first and then Shown; Off's view is not on screen, so it gets none and
    // stays disappeared.
    EXPECT_EQ(take(),
              (Log{"P.willDisappear", "Shown.willDisappear", "P.didDisappear", "Shown.didDisappear",
                   "P.willAppear", "Shown.willAppear", "P.didAppear", "Shown.didAppear"}));
    EXPECT_EQ(offscreen->appearState(), ui::AppearState::Disappeared);

    // willMove(null) is called by hand; removeFromParentViewController sends didMove(null).
    shown->willMoveToParentViewController(nullptr);
    shown->view()->removeFromSuperview();
    shown->removeFromParentViewController();
    EXPECT_EQ(take(), (Log{"Shown.willMove(null)", "Shown.didMove(null)"}));
    EXPECT_EQ(shown->parent(), nullptr);
    // A child may not contain its own ancestor.
    offscreen->addChildViewController(parent);
    EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(ControllersTest, ModalPresentationCoversTheWindowAndDismissesWithCompletion) {
    auto a = screen("A"), b = screen("B"), picker = screen("Picker");
    auto nav = ui::create<ui::NavigationController>(a);
    show(nav);

    int presented = 0;
    // The presented screen loads, then the will calls go out animated; the completion counter
    // stays 0 until the slide ends.
    a->presentViewController(picker, true, [&] { ++presented; });
    EXPECT_EQ(take(), (Log{"Picker.load", "A.willDisappear*", "Picker.willAppear*"}));
    // The presentation is made by the topmost container of A's chain, here the navigation
    // controller.
    EXPECT_EQ(nav->presentedViewController(), picker);  // the top of the chain presents
    EXPECT_EQ(picker->presentingViewController(), nav);
    // The presented view is added straight to the window, above the navigation view.
    EXPECT_EQ(picker->view()->superview(), window_);
    advance(0.15);
    // Halfway through, the sheet is still below its final place, so its y is above 0.
    EXPECT_GT(picker->view()->presentationFrame().y(), 0);
    EXPECT_EQ(presented, 0);
    advance(0.15);
    EXPECT_EQ(take(), (Log{"A.didDisappear*", "Picker.didAppear*"}));
    EXPECT_EQ(presented, 1);

    // Only one presentation at a time from the same presenter.
    b->view();
    take();
    // The navigation controller already presents Picker, so this request changes nothing and sends
    // no calls.
    a->presentViewController(b, false);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_TRUE(take().empty());

    int dismissed = 0;
    picker->dismissViewController(true, [&] { ++dismissed; });
    // Dismissal reverses the calls; Picker's view stays in the window until the slide ends.
    EXPECT_EQ(take(), (Log{"Picker.willDisappear*", "A.willAppear*"}));
    EXPECT_EQ(picker->view()->superview(), window_);
    // After 0.3 seconds the did calls and the completion run, and both presentation links are
    // cleared.
    advance(0.3);
    EXPECT_EQ(take(), (Log{"Picker.didDisappear*", "A.didAppear*"}));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(picker->view()->superview(), nullptr);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(picker->presentingViewController(), nullptr);

    // A presenter whose view is in no window cannot present.
    auto lonely = screen("Lonely");
    // Lonely's view is in no window, so the request leaves it presenting nothing.
    lonely->presentViewController(b, false);
    EXPECT_EQ(lonely->presentedViewController(), nullptr);
}

TEST_F(ControllersTest, DismissingAPresenterTakesTheWholeChainDown) {
    auto root = screen("Root"), first = screen("First"), second = screen("Second");
    show(root);
    root->presentViewController(first, false);
    first->presentViewController(second, false);
    EXPECT_EQ(first->presentedViewController(), second);
    take();
    // Dismissing from the root takes down the chain top first: Second gives way to First, then
    // First to Root, each with its full set of calls.
    root->dismissViewController(false);
    EXPECT_EQ(take(), (Log{"Second.willDisappear", "First.willAppear", "Second.didDisappear",
                           "First.didAppear", "First.willDisappear", "Root.willAppear",
                           "First.didDisappear", "Root.didAppear"}));
    EXPECT_EQ(window_->subviews(), (std::vector<ui::ViewPtr>{root->view()}));
}

// Children do not keep their container alive: once the only strong reference goes, their parent
// links read null.
TEST_F(ControllersTest, ReleasingAContainerLeavesNoDanglingParents) {
    auto a = screen("A"), b = screen("B");
    {
        auto nav = ui::create<ui::NavigationController>(a);
        nav->pushViewController(b, false);
        EXPECT_EQ(b->navigationController(), nav);
    }
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->navigationController(), nullptr);
}

}  // namespace controllers_test
