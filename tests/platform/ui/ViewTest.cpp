/*
 * Tests how `View` keeps its tree and geometry. Subview order runs back to front, and the
 * superview link is weak. Frame, centre, bounds and transform stay consistent with each other, and
 * autoresizing splits a parent's size change among the flexible margins and sizes. Hit testing and
 * point conversion walk the tree through bounds offsets and transforms. `Probe` logs the move,
 * window and layout call-backs so their order and count can be checked.
 */
#include "platform/ui/View.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Window.hpp"

namespace view_test {

using ui::Rect;
using ui::View;

// Records the tree call-backs it receives.
class Probe : public View {
public:
    using View::View;
    std::vector<std::string> log;
    // Records whether a superview exists when the call-back runs, so removal shows up as no-super.
    void didMoveToSuperview() override { log.push_back(superview() ? "super" : "no-super"); }
    void didMoveToWindow() override { log.push_back(window() ? "window" : "no-window"); }
    void layoutSubviews() override { log.push_back("layout"); }
};

TEST(ViewTest, SubviewsKeepOrderAndAddingTwiceOnlyMovesToFront) {
    auto parent = ui::create<View>(Rect(0, 0, 100, 100));
    // The last subview in the vector is the front-most one.
    auto a = ui::create<View>(), b = ui::create<View>(), c = ui::create<View>();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->addSubview(c);
    // Adding a subview that is already present does not duplicate it; it moves it to the front,
    // leaving b, c, a.
    parent->addSubview(a);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{b, c, a}));
    // Places a directly before b, giving a, b, c.
    parent->insertSubviewBelow(a, b);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{a, b, c}));
    parent->bringSubviewToFront(a);
    parent->sendSubviewToBack(c);
    EXPECT_EQ(parent->subviews(), (std::vector<ui::ViewPtr>{c, b, a}));

    // A view cannot contain itself or its own ancestor.
    a->addSubview(parent);
    a->addSubview(a);
    EXPECT_TRUE(a->subviews().empty());

    // Moving to another parent leaves the first one.
    auto other = ui::create<View>();
    other->addSubview(b);
    EXPECT_EQ(parent->subviews().size(), 2u);
    EXPECT_EQ(b->superview(), other);
    // Removing twice is harmless; the second call finds no superview.
    b->removeFromSuperview();
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
}

TEST(ViewTest, SuperviewIsWeakAndTagsAreFoundDepthFirst) {
    auto child = ui::create<View>();
    {
        auto parent = ui::create<View>();
        parent->addSubview(child);
        auto deep = ui::create<View>();
        deep->setTag(7);
        child->addSubview(deep);
        parent->setTag(3);
        // The search includes the receiver itself and reaches grandchildren.
        EXPECT_EQ(parent->viewWithTag(7), deep);
        EXPECT_EQ(parent->viewWithTag(3), parent);
        EXPECT_EQ(parent->viewWithTag(99), nullptr);
    }
    // parent was the only owner of itself, so after its scope ends the child reports null.
    EXPECT_EQ(child->superview(), nullptr);  // the parent is gone, not dangling
}

TEST(ViewTest, FrameFollowsCenterBoundsAndTransform) {
    auto v = ui::create<View>(Rect(10, 20, 100, 50));
    // The centre is the origin plus half the size: (10 + 50, 20 + 25).
    EXPECT_EQ(v->center(), (ui::Point{60, 45}));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
    v->setTransform(ui::Transform::scale(2, 2));
    // Scaling by 2 about the centre (60,45) gives a 200 by 100 frame starting at (-40,-5).
    EXPECT_EQ(v->frame(), Rect(-40, -5, 200, 100));
    v->setTransform(ui::Transform::rotation(std::acos(-1.0) / 2));
    Rect rotated = v->frame();
    EXPECT_NEAR(rotated.width(), 50, 1e-9);
    EXPECT_NEAR(rotated.height(), 100, 1e-9);
    // Turned a quarter either way, a view given a frame covers it: the bounds lie across it.
    for (double turn : {std::acos(-1.0) / 2, -std::acos(-1.0) / 2}) {
        v->setTransform(ui::Transform::rotation(turn));
        // Under a quarter turn, the frame's width comes from the bounds' height, so bounds become
        // 400 by 320.
        v->setFrame(Rect(0, 0, 320, 400));
        EXPECT_EQ(v->bounds().size, (ui::Size{400, 320}));
        EXPECT_NEAR(v->frame().width(), 320, 1e-9);
        EXPECT_NEAR(v->frame().height(), 400, 1e-9);
    }
    v->setTransform({});
    v->setFrame(Rect(0, 0, 10, 10));
    EXPECT_EQ(v->center(), (ui::Point{5, 5}));
}

// The parent grows by 100 in width and 50 in height.
TEST(ViewTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    auto parent = ui::create<View>(Rect(0, 0, 100, 100));
    auto stretch = ui::create<View>(Rect(10, 10, 80, 20));
    stretch->setAutoresizingMask(ui::FlexibleWidth);
    auto pinnedRight = ui::create<View>(Rect(70, 40, 20, 20));
    pinnedRight->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleBottomMargin);
    auto fixed = ui::create<View>(Rect(5, 5, 5, 5));
    parent->addSubview(stretch);
    parent->addSubview(pinnedRight);
    parent->addSubview(fixed);
    parent->setFrame(Rect(0, 0, 200, 150));
    // Only the width is flexible, so it takes all 100 extra points: 80 + 100 = 180.
    EXPECT_EQ(stretch->frame(), Rect(10, 10, 180, 20));
    // The left margin takes the 100, giving x 70 + 100 = 170. The flexible bottom margin absorbs
    // the height change, so y stays 40.
    EXPECT_EQ(pinnedRight->frame(), Rect(170, 40, 20, 20));
    // With no mask set, the view is untouched.
    EXPECT_EQ(fixed->frame(), Rect(5, 5, 5, 5));

    parent->setAutoresizesSubviews(false);
    parent->setFrame(Rect(0, 0, 100, 100));
    // With autoresizing off, shrinking the parent leaves the subviews where they were.
    EXPECT_EQ(stretch->frame(), Rect(10, 10, 180, 20));
}

TEST(ViewTest, HitTestingSkipsHiddenAndInertViewsAndHonoursTransforms) {
    auto root = ui::create<View>(Rect(0, 0, 200, 200));
    auto back = ui::create<View>(Rect(0, 0, 100, 100));
    auto front = ui::create<View>(Rect(50, 50, 100, 100));
    root->addSubview(back);
    root->addSubview(front);
    // front was added last, so it wins where the two overlap.
    EXPECT_EQ(root->hitTest({75, 75}), front);
    EXPECT_EQ(root->hitTest({25, 25}), back);
    EXPECT_EQ(root->hitTest({190, 10}), root);
    // Outside the root nothing is hit, not even the root.
    EXPECT_EQ(root->hitTest({250, 10}), nullptr);

    front->setHidden(true);
    EXPECT_EQ(root->hitTest({75, 75}), back);
    front->setHidden(false);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({75, 75}), back);
    front->setUserInteractionEnabled(true);
    // A fully transparent view is skipped like a hidden one.
    front->setAlpha(0);
    EXPECT_EQ(root->hitTest({75, 75}), back);
    front->setAlpha(1);

    // A view scaled down about its center no longer covers its old corner.
    front->setTransform(ui::Transform::scale(0.5, 0.5));
    EXPECT_EQ(root->hitTest({60, 60}), back);
    EXPECT_EQ(root->hitTest({100, 100}), front);
}

TEST(ViewTest, ConvertsPointsThroughScrolledAndTransformedAncestors) {
    auto root = ui::create<View>(Rect(0, 0, 320, 480));
    auto scroller = ui::create<View>(Rect(0, 100, 320, 200));
    auto row = ui::create<View>(Rect(0, 300, 320, 50));
    root->addSubview(scroller);
    scroller->addSubview(row);
    scroller->setBounds(Rect(0, 250, 320, 200));  // scrolled down by 250
    // (10,10) in the row becomes (10,310) in the scroller's bounds. Subtracting the scroll offset
    // 250 and adding the scroller's y of 100 gives (10,160).
    EXPECT_EQ(row->convertPointTo({10, 10}, root.get()), (ui::Point{10, 160}));
    EXPECT_EQ(row->convertPointFrom({10, 160}, root.get()), (ui::Point{10, 10}));
    EXPECT_EQ(root->hitTest({10, 160}), row);
    // null converts into the top of the tree. Here that is root, at the origin, so y = 300 - 250 +
    // 100 = 150.
    EXPECT_EQ(row->convertRectTo(Rect(0, 0, 320, 50), nullptr), Rect(0, 150, 320, 50));
}

TEST(ViewTest, WindowCallbacksReachTheWholeSubtree) {
    auto window = ui::create<ui::Window>(Rect(0, 0, 320, 480));
    auto parent = ui::create<Probe>();
    auto child = ui::create<Probe>();
    // The child gets super here; it gets window only later, when its parent joins the window.
    parent->addSubview(child);
    window->addSubview(parent);
    EXPECT_EQ(parent->log, (std::vector<std::string>{"super", "window"}));
    EXPECT_EQ(child->log, (std::vector<std::string>{"super", "window"}));
    EXPECT_EQ(child->window(), window);
    parent->removeFromSuperview();
    // Leaving the window reaches the child as well, even though only the parent was removed.
    EXPECT_EQ(child->log.back(), "no-window");
    EXPECT_EQ(child->window(), nullptr);
}

TEST(ViewTest, LayoutRunsOnceWhenNeededAndAfterResizing) {
    auto v = ui::create<Probe>(Rect(0, 0, 10, 10));
    v->layoutIfNeeded();
    // The second call does nothing because the first one cleared the need for layout.
    v->layoutIfNeeded();
    EXPECT_EQ(v->log, (std::vector<std::string>{"layout"}));
    // A size change marks the view as needing layout again.
    v->setFrame(Rect(0, 0, 20, 10));
    v->layoutIfNeeded();
    EXPECT_EQ(v->log.size(), 2u);
}

}  // namespace view_test
