#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frame/SwipeNavigationController.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace swipe_navigation_controller_test {

using ui::Color;
using ui::Point;
using ui::ViewControllerPtr;

// A page that fills itself with one colour, so that a snapshot tells which page it shows.
class ColouredPage : public ui::ViewController {
public:
    explicit ColouredPage(Color colour) : colour_(colour) {}
    void viewDidLoad() override { view()->setBackgroundColor(colour_); }
    Color colour() const { return colour_; }

private:
    Color colour_;
};

constexpr double kWidth = 320;
// Colours that survive eight bits a channel unchanged.
constexpr Color kGreen = Color::rgb(0, 1, 0);
constexpr Color kBlue = Color::rgb(0, 0, 1);

class SwipeNavigationControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = page(Color::redColor());
        navigation_ = ui::create<SwipeNavigationController>(root_);
        window_ = ui::create<ui::Window>(ui::Rect(0, 0, kWidth, 480));
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        navigation_.reset();
        window_.reset();
    }

    static std::shared_ptr<ColouredPage> page(Color colour) {
        return ui::create<ColouredPage>(colour);
    }
    static void advance(double seconds) { core::RunLoop::main().advance(core::seconds(seconds)); }
    // Pushes with the slide and lets it finish.
    void pushAll(const std::vector<ViewControllerPtr>& pages) {
        for (const auto& p : pages) {
            navigation_->pushViewController(p, true);
            advance(SwipeNavigationController::kSlideDuration);
        }
    }
    double viewX() const { return navigation_->view()->presentationFrame().x(); }
    double shotScale() const {
        return navigation_->lastScreenShotView()->presentationTransform().a;
    }
    double maskAlpha() const { return navigation_->blackMask()->presentationAlpha(); }
    // The colour in the middle of each snapshot, oldest first.
    std::vector<Color> shotColours() const {
        std::vector<Color> colours;
        for (const auto& shot : navigation_->screenShotsList()) {
            colours.push_back(shot->pixel(shot->pixelWidth() / 2, shot->pixelHeight() / 2));
        }
        return colours;
    }
    // Drags one finger from start by dx, dy (the pan begins 20 points to the right of start,
    // so dx counts from where the page starts to follow) and lifts it.
    void dragBy(double dx, double dy, bool lift = true) {
        input_.touchDown({100, 200});
        input_.touchMove({120, 200});  // past the pan's hysteresis: the drag begins here
        input_.touchMove({120 + dx / 2, 200 + dy / 2});
        input_.touchMove({120 + dx, 200 + dy});
        if (lift) input_.touchUp();
    }

    testsupport::TestEnvironment env{{.device = {.screenSize = {kWidth, 480}, .scale = 1}}};
    std::shared_ptr<ColouredPage> root_;
    std::shared_ptr<SwipeNavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
    ui::EventInjector input_;
};

TEST_F(SwipeNavigationControllerTest, RootAloneHasNoSnapshotAndIgnoresDrags) {
    EXPECT_TRUE(navigation_->isNavigationBarHidden());
    EXPECT_TRUE(navigation_->screenShotsList().empty());
    dragBy(200, 0);
    advance(1);
    EXPECT_EQ(viewX(), 0);
    EXPECT_EQ(navigation_->backgroundView(), nullptr);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    // Popping the root has nothing to slide away.
    EXPECT_EQ(navigation_->popViewController(true), nullptr);
    EXPECT_EQ(navigation_->backgroundView(), nullptr);
}

TEST_F(SwipeNavigationControllerTest, PushSlidesInOverShrinkingDarkeningSnapshot) {
    auto a = page(kGreen);
    navigation_->pushViewController(a, true);
    // The snapshot of the page below is taken at once; the stack changes when the slide ends.
    EXPECT_EQ(shotColours(), std::vector<Color>{Color::redColor()});
    EXPECT_EQ(navigation_->topViewController(), root_);
    ASSERT_TRUE(navigation_->backgroundView());
    EXPECT_FALSE(navigation_->backgroundView()->isHidden());
    // Directly below the controller's view in the window.
    const auto& layers = window_->subviews();
    ASSERT_GE(layers.size(), 2u);
    EXPECT_EQ(layers[layers.size() - 2], navigation_->backgroundView());
    EXPECT_EQ(layers.back(), navigation_->view());
    EXPECT_EQ(viewX(), kWidth);
    EXPECT_EQ(shotScale(), 1);
    EXPECT_EQ(maskAlpha(), 0);

    advance(0.15);
    EXPECT_GT(viewX(), 0);
    EXPECT_LT(viewX(), kWidth);
    EXPECT_GT(shotScale(), 0.95);
    EXPECT_LT(shotScale(), 1);

    advance(0.15);
    EXPECT_EQ(navigation_->topViewController(), a);
    EXPECT_EQ(viewX(), 0);
    EXPECT_DOUBLE_EQ(shotScale(), 0.95);
    EXPECT_DOUBLE_EQ(maskAlpha(), 0.4);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
}

TEST_F(SwipeNavigationControllerTest, DragFollowsTheFingerWithinTheScreen) {
    pushAll({page(kGreen)});
    struct Case {
        double dx, dy;
        double x, scale, alpha;
    } cases[] = {
        {160, 0, 160, 160 / 6400.0 + 0.95, 0.4 - 160 / 800.0},
        {-60, 0, 0, 0.95, 0.4},                                      // never left of 0
        {500, 0, kWidth, kWidth / 6400 + 0.95, 0.4 - kWidth / 800},  // nor past the width
        {30, 150, 30, 30 / 6400.0 + 0.95, 0.4 - 30 / 800.0},         // only the horizontal part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        dragBy(c.dx, c.dy, /*lift=*/false);
        EXPECT_TRUE(navigation_->isMoving());
        EXPECT_DOUBLE_EQ(viewX(), c.x);
        EXPECT_DOUBLE_EQ(shotScale(), c.scale);
        EXPECT_DOUBLE_EQ(maskAlpha(), c.alpha);
        input_.touchCancel();
        advance(1);
    }
}

TEST_F(SwipeNavigationControllerTest, ReleaseGoesBackOnlyPastFiftyPoints) {
    struct Case {
        double dx, dy;
        bool back;
    } cases[] = {
        {50, 0, false},    // at the threshold
        {51, 0, true},     // past it
        {40, 200, false},  // mostly vertical
        {-80, 0, false},   // to the left
        {200, 30, true},   // well past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        auto a = page(kGreen);
        auto b = page(Color::whiteColor());
        pushAll({a, b});
        dragBy(c.dx, c.dy);
        EXPECT_FALSE(navigation_->isMoving());
        advance(0.15);
        // Settling: still moving towards its end.
        EXPECT_EQ(navigation_->topViewController(), b);
        advance(0.15);
        EXPECT_EQ(viewX(), 0);
        if (c.back) {
            EXPECT_EQ(navigation_->topViewController(), a);
            EXPECT_EQ(shotColours(), std::vector<Color>{Color::redColor()});
        } else {
            EXPECT_EQ(navigation_->topViewController(), b);
            EXPECT_EQ(shotColours(), (std::vector<Color>{Color::redColor(), kGreen}));
            EXPECT_TRUE(navigation_->backgroundView()->isHidden());
        }
        navigation_->popToRootViewController(false);
        advance(1);
    }
}

TEST_F(SwipeNavigationControllerTest, CancelledDragPutsThePageBack) {
    auto a = page(kGreen);
    pushAll({a});
    dragBy(120, 0, /*lift=*/false);
    EXPECT_EQ(viewX(), 120);
    input_.touchCancel();
    EXPECT_FALSE(navigation_->isMoving());
    advance(SwipeNavigationController::kSlideDuration);
    EXPECT_EQ(viewX(), 0);
    EXPECT_EQ(navigation_->topViewController(), a);
    EXPECT_EQ(shotColours(), std::vector<Color>{Color::redColor()});
    EXPECT_TRUE(navigation_->backgroundView()->isHidden());
}

TEST_F(SwipeNavigationControllerTest, AnimatedPopSlidesOutOverGrowingSnapshot) {
    auto a = page(kGreen);
    auto b = page(Color::whiteColor());
    pushAll({a, b});
    EXPECT_EQ(shotColours(), (std::vector<Color>{Color::redColor(), kGreen}));

    // The page leaving is answered at once and leaves the stack when the slide ends.
    EXPECT_EQ(navigation_->popViewController(true), b);
    EXPECT_EQ(navigation_->topViewController(), b);
    EXPECT_DOUBLE_EQ(shotScale(), 0.95);
    // The snapshot behind is the page that comes back.
    auto shown = navigation_->lastScreenShotView()->image();
    EXPECT_EQ(shown->pixel(10, 10), kGreen);
    advance(0.15);
    EXPECT_GT(viewX(), 0);
    EXPECT_LT(viewX(), kWidth);
    EXPECT_GT(shotScale(), 0.95);
    EXPECT_LT(shotScale(), 1);
    // A second back tap during the slide lets it run on and takes no further page with it.
    double x = viewX();
    EXPECT_EQ(navigation_->popViewController(true), b);
    EXPECT_EQ(viewX(), x);
    advance(0.15);
    EXPECT_EQ(navigation_->topViewController(), a);
    advance(1);
    EXPECT_EQ(navigation_->topViewController(), a);
    EXPECT_EQ(viewX(), 0);
    EXPECT_TRUE(navigation_->backgroundView()->isHidden());
    EXPECT_EQ(shotColours(), std::vector<Color>{Color::redColor()});

    // A push and a pop leave the snapshots as they were.
    pushAll({page(kBlue)});
    navigation_->popViewController(true);
    advance(1);
    EXPECT_EQ(shotColours(), std::vector<Color>{Color::redColor()});
}

// What a slide-out leaves behind, to compare the back button's with a released drag's.
struct SettledState {
    bool pageBelowOnTop = false;
    std::size_t pages = 0;
    ui::Rect frame;
    ui::Rect shown;  // presentation frame
    bool backgroundHidden = false;
    bool backgroundBelowPage = false;
    std::vector<Color> shots;
    double shotScale = 0;
    double maskAlpha = 0;
    bool leftPageInTree = false;
    bool isMoving = false;
    bool operator==(const SettledState&) const = default;
    friend void PrintTo(const SettledState& s, std::ostream* os) {
        *os << "{page below on top " << s.pageBelowOnTop << ", pages " << s.pages << ", frame "
            << ui::ViewDump::rect(s.frame) << ", shown " << ui::ViewDump::rect(s.shown)
            << ", background hidden " << s.backgroundHidden << ", below the page "
            << s.backgroundBelowPage << ", shots " << s.shots.size() << ", shot scale "
            << s.shotScale << ", mask " << s.maskAlpha << ", left page in tree " << s.leftPageInTree
            << ", moving " << s.isMoving << "}";
    }
};

TEST_F(SwipeNavigationControllerTest, BackButtonAndReleasedDragSlideOutTheSameWay) {
    enum class Path { BackButton, Drag };
    std::vector<SettledState> settled;
    for (Path path : {Path::BackButton, Path::Drag}) {
        SCOPED_TRACE(path == Path::BackButton ? "back button" : "drag");
        auto a = page(kGreen);
        auto b = page(Color::whiteColor());
        pushAll({a, b});
        if (path == Path::BackButton) {
            EXPECT_EQ(navigation_->popViewController(true), b);
        } else {
            dragBy(100, 0);
        }
        // On its way out, over the snapshot of the page that comes back, which grows and clears.
        advance(SwipeNavigationController::kSlideDuration / 2);
        EXPECT_GT(viewX(), 100);
        EXPECT_LT(viewX(), kWidth);
        EXPECT_EQ(navigation_->topViewController(), b);
        EXPECT_EQ(navigation_->lastScreenShotView()->image()->pixel(10, 10), kGreen);
        EXPECT_GT(shotScale(), 0.95 + 100 / 6400.0);
        EXPECT_LT(maskAlpha(), 0.4 - 100 / 800.0);
        advance(SwipeNavigationController::kSlideDuration / 2);

        const auto& layers = window_->subviews();
        auto background = std::find(layers.begin(), layers.end(), navigation_->backgroundView());
        settled.push_back({navigation_->topViewController() == a,
                           navigation_->viewControllers().size(), navigation_->view()->frame(),
                           navigation_->view()->presentationFrame(),
                           navigation_->backgroundView()->isHidden(),
                           background != layers.end() && background + 1 != layers.end() &&
                               *(background + 1) == navigation_->view(),
                           shotColours(), shotScale(), maskAlpha(),
                           b->view()->superview() != nullptr, navigation_->isMoving()});
        navigation_->popToRootViewController(false);
        advance(1);
    }
    ASSERT_EQ(settled.size(), 2u);
    // Back on the page below at x = 0, its snapshot dropped, the background hidden behind it.
    const SettledState expected{.pageBelowOnTop = true,
                                .pages = 2,
                                .frame = ui::Rect(0, 0, kWidth, 480),
                                .shown = ui::Rect(0, 0, kWidth, 480),
                                .backgroundHidden = true,
                                .backgroundBelowPage = true,
                                .shots = {Color::redColor()},
                                .shotScale = 1,
                                .maskAlpha = 0,
                                .leftPageInTree = false,
                                .isMoving = false};
    EXPECT_EQ(settled[0], expected);
    EXPECT_EQ(settled[1], expected);
}

TEST_F(SwipeNavigationControllerTest, BackTapDuringADragsSlideLetsItRunOn) {
    auto a = page(kGreen);
    auto b = page(Color::whiteColor());
    auto c = page(kBlue);
    pushAll({a, b, c});
    dragBy(100, 0);
    advance(SwipeNavigationController::kSlideDuration / 2);
    // The page neither jumps back to start over nor takes the page below with it.
    double x = viewX();
    EXPECT_EQ(navigation_->popViewController(true), c);
    EXPECT_EQ(viewX(), x);
    advance(1);
    EXPECT_EQ(navigation_->topViewController(), b);
    EXPECT_EQ(viewX(), 0);
    EXPECT_EQ(shotColours(), (std::vector<Color>{Color::redColor(), kGreen}));
}

TEST_F(SwipeNavigationControllerTest, SnapshotsFollowTheStack) {
    auto a = page(kGreen);
    auto b = page(Color::whiteColor());
    auto c = page(kBlue);
    pushAll({a, b, c});
    ASSERT_EQ(navigation_->screenShotsList().size(), 3u);

    // Three pushes and a drag back leave two snapshots.
    dragBy(100, 0);
    advance(1);
    EXPECT_EQ(navigation_->topViewController(), b);
    EXPECT_EQ(shotColours(), (std::vector<Color>{Color::redColor(), kGreen}));

    // Going back several pages at once drops the snapshots of every page removed, so the next
    // swipe shows the page that is really below.
    pushAll({c});
    navigation_->popToViewController(a, true);
    advance(1);
    EXPECT_EQ(shotColours(), std::vector<Color>{Color::redColor()});
    dragBy(20, 0, /*lift=*/false);
    EXPECT_EQ(navigation_->lastScreenShotView()->image()->pixel(10, 10), Color::redColor());
    input_.touchCancel();
    advance(1);
    navigation_->popToRootViewController(false);
    EXPECT_TRUE(navigation_->screenShotsList().empty());

    // Without the slide a push keeps no snapshot, and its pop keeps the list as it is.
    pushAll({a});
    navigation_->pushViewController(b, false);
    EXPECT_EQ(navigation_->topViewController(), b);
    EXPECT_EQ(shotColours(), std::vector<Color>{Color::redColor()});
    EXPECT_EQ(navigation_->popViewController(false), b);
    EXPECT_EQ(shotColours(), std::vector<Color>{Color::redColor()});
}

TEST_F(SwipeNavigationControllerTest, BackgroundLeavesWithTheController) {
    pushAll({page(kGreen)});
    auto background = navigation_->backgroundView();
    ASSERT_TRUE(background->superview());
    window_->setRootViewController(page(kGreen));
    navigation_.reset();
    EXPECT_FALSE(background->superview());
}

}  // namespace swipe_navigation_controller_test
