/*
 * Tests Renderer and GraphicsContext by drawing view trees and text into images, then reading
 * pixels back. Views are built with box. Pixels are checked with isColor, which compares RGBA
 * within a tolerance, and with inkOf, which finds the pixel box of everything drawn. Each test
 * gets its own TestEnvironment from the fixture. The view tests cover layer alpha, clipping,
 * transforms, custom drawing and animation. The text tests draw in named fonts and measure
 * alignment, truncation, ellipses, emoji and malformed input. The last test renders a small screen
 * in each language and writes it out as a picture.
 */
#include "platform/ui/Renderer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PangoTextMeasurer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/View.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace renderer_test {

using ui::Color;
using ui::GraphicsContext;
using ui::ImagePtr;
using ui::Rect;
using ui::Renderer;
using ui::View;
using ui::ViewPtr;

// Channels run from 0 to 1, which is the scale isColor's 2/255 tolerance is set for.
const Color kRed = Color::rgb(1, 0, 0);
const Color kGreen = Color::rgb(0, 1, 0);
const Color kBlue = Color::rgb(0, 0, 1);
const Color kWhite = Color::white(1);

// A nullopt background draws nothing of the view's own, so the tests that expect Color::clear()
// see through such views.
ViewPtr box(Rect frame, std::optional<Color> background) {
    ViewPtr view = ui::create<View>(frame);
    view->setBackgroundColor(background);
    return view;
}

::testing::AssertionResult isColor(const ImagePtr& image, int x, int y, Color expected,
                                   double tolerance = 2.0 / 255) {
    // Alpha must always match within the tolerance. The colour channels are compared only when the
    // expected alpha is nonzero, so an expected clear pixel accepts any colour. The default of
    // 2/255 allows for rounding in 8-bit pixels.
    Color actual = image->pixel(x, y);
    bool same = std::abs(actual.alpha - expected.alpha) <= tolerance &&
                (expected.alpha == 0 || (std::abs(actual.red - expected.red) <= tolerance &&
                                         std::abs(actual.green - expected.green) <= tolerance &&
                                         std::abs(actual.blue - expected.blue) <= tolerance));
    if (same) return ::testing::AssertionSuccess();
    // Returning an AssertionResult lets EXPECT_TRUE print both the actual and the expected RGBA
    // when a pixel differs.
    return ::testing::AssertionFailure()
           << "pixel " << x << "," << y << " is (" << actual.red << ", " << actual.green << ", "
           << actual.blue << ", " << actual.alpha << "), expected (" << expected.red << ", "
           << expected.green << ", " << expected.blue << ", " << expected.alpha << ")";
}

// The box, in pixels, of everything drawn with some opacity (on white: everything dark); empty
// when nothing was.
struct Ink {
    // Starts inverted, with huge minimums and -1 maximums, so the first inked pixel sets all four
    // bounds. maxX stays -1 until then, which is what empty() tests.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

// The area is in pixels, not points, so callers that render at scale 2 pass doubled numbers. The
// default area covers any image. Bounds are inclusive pixel indices.
Ink inkOf(const ImagePtr& image, Rect area = {0, 0, 1e9, 1e9}, bool onWhite = false) {
    Ink ink;
    // Coordinates are truncated to int and clamped at 0, so an area starting at y 16.5 begins at
    // row 16.
    int x0 = std::max(0, static_cast<int>(area.x()));
    int y0 = std::max(0, static_cast<int>(area.y()));
    // The ends are exclusive and clamped to the image's pixel size, so the default 1e9 stops at
    // the image edge.
    int x1 = std::min(image->pixelWidth(), static_cast<int>(area.maxX()));
    int y1 = std::min(image->pixelHeight(), static_cast<int>(area.maxY()));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Color c = image->pixel(x, y);
            // With onWhite a pixel counts when the mean of its RGB is below 0.5, since dark ink on
            // an opaque white image never changes alpha. Otherwise it counts when its alpha
            // exceeds 0.3.
            if (onWhite ? (c.red + c.green + c.blue) / 3 < 0.5 : c.alpha > 0.3) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
    }
    return ink;
}

// gtest builds a new fixture for each test, so the environment exists for exactly that test's
// body.
class RendererTest : public testing::Test {
protected:
    testsupport::TestEnvironment env;
};

TEST_F(RendererTest, ComposesBackgroundsHiddenViewsAndAlphaAtAnyScale) {
    ViewPtr root = box({0, 0, 20, 20}, kWhite);
    root->addSubview(box({5, 5, 10, 10}, kRed));
    ViewPtr hidden = box({0, 0, 5, 5}, kBlue);
    hidden->setHidden(true);
    root->addSubview(hidden);
    ViewPtr faint = box({15, 15, 5, 5}, kGreen);
    faint->setAlpha(0.5);
    root->addSubview(faint);

    // The same tree is checked at both scales to show that sizes stay in points while pixel counts
    // multiply.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ImagePtr image = Renderer::renderImage(*root, scale);
        ASSERT_TRUE(image);
        // At scale 2 the 20-point root keeps size 20 by 20 but is 40 pixels wide.
        EXPECT_EQ(image->size(), (ui::Size{20, 20}));
        EXPECT_EQ(image->scale(), scale);
        EXPECT_EQ(image->pixelWidth(), static_cast<int>(20 * scale));
        // Maps a point to its pixel. At scale 2, point (7, 7) reads pixel (14, 14).
        auto at = [&](double x, double y) {
            return std::pair{static_cast<int>(x * scale), static_cast<int>(y * scale)};
        };
        auto [rx, ry] = at(7, 7);
        EXPECT_TRUE(isColor(image, rx, ry, kRed));
        auto [hx, hy] = at(1, 1);
        EXPECT_TRUE(isColor(image, hx, hy, kWhite)) << "a hidden view is not drawn";
        auto [fx, fy] = at(17, 17);
        // Green at alpha 0.5 over white gives 0.5 times green plus 0.5 times white per channel, so
        // red and blue are 0.5 and green is 1. The wider 3/255 tolerance allows for rounding in
        // the blend.
        EXPECT_TRUE(isColor(image, fx, fy, Color::rgb(0.5, 1, 0.5), 3.0 / 255));
    }
}

TEST_F(RendererTest, AlphaAppliesToTheSubtreeAsOneLayer) {
    // Overlapping opaque children of a half-transparent parent: the overlap shows only the upper
    // child at half strength, not the lower one through it.
    ViewPtr root = box({0, 0, 20, 10}, std::nullopt);
    ViewPtr parent = box({0, 0, 20, 10}, std::nullopt);
    parent->setAlpha(0.5);
    parent->addSubview(box({0, 0, 15, 10}, kRed));
    parent->addSubview(box({5, 0, 15, 10}, kBlue));
    root->addSubview(parent);
    ImagePtr image = Renderer::renderImage(*root, 1);
    // At x 10 the two children overlap. Drawn as one layer, the pixel is blue at half alpha with
    // no red mixed in from below.
    EXPECT_TRUE(isColor(image, 10, 5, kBlue.withAlpha(0.5)));
    EXPECT_TRUE(isColor(image, 2, 5, kRed.withAlpha(0.5)));
    // The root's own alpha counts too.
    root->setAlpha(0.5);
    // Alphas multiply: the root's 0.5 times the parent's 0.5 leaves blue at 0.25.
    EXPECT_TRUE(isColor(Renderer::renderImage(*root, 1), 10, 5, kBlue.withAlpha(0.25)));
    root->setAlpha(0);
    // Alpha 0 leaves no pixel above the 0.3 alpha that inkOf counts, so the ink is empty.
    EXPECT_TRUE(inkOf(Renderer::renderImage(*root, 1)).empty());
}

TEST_F(RendererTest, AFaintViewsLayerHoldsWhatItsSubviewsDrawOutsideIt) {
    // The layer of a faint view covers what its subtree draws, not only its own bounds: a child
    // hanging out of it, a grandchild further out, a rotated child reaching past its corner.
    ViewPtr root = box({0, 0, 40, 40}, std::nullopt);
    // The parent sits at 10..20 in the root. Its children's frames below are in its own
    // coordinates.
    ViewPtr parent = box({10, 10, 10, 10}, kWhite);
    parent->setAlpha(0.5);
    // At x 8..18 in the parent, the hanging child covers root x 18..28, y 10..14. Its blue child
    // at x 10 covers root x 28..36.
    ViewPtr hanging = box({8, 0, 10, 4}, kRed);
    hanging->addSubview(box({10, 0, 8, 4}, kBlue));
    parent->addSubview(hanging);
    // Rotated a quarter turn about its centre (2, 16), the 4 by 20 bar becomes 20 by 4 at parent x
    // -8..12, y 14..18. That reaches left past the parent's corner.
    ViewPtr rotated = box({0, 6, 4, 20}, kBlue);
    rotated->setTransform(ui::Transform::rotation(std::numbers::pi / 2));
    parent->addSubview(rotated);
    root->addSubview(parent);
    ImagePtr image = Renderer::renderImage(*root, 2);
    // Pixels are two per point here, so 2 * 25 reads point 25, inside the red child and outside
    // the parent.
    EXPECT_TRUE(isColor(image, 2 * 25, 2 * 11, kRed.withAlpha(0.5)));
    EXPECT_TRUE(isColor(image, 2 * 33, 2 * 11, kBlue.withAlpha(0.5)));
    // The rotated child lies across from x 2 to 22 at y 24..28 in the parent's superview.
    EXPECT_TRUE(isColor(image, 2 * 3, 2 * 26, kBlue.withAlpha(0.5)));
    EXPECT_TRUE(isColor(image, 2 * 21, 2 * 26, kBlue.withAlpha(0.5)));
    // Point (15, 15) lies inside the parent and under no child, so it shows the parent's own white
    // at half alpha.
    EXPECT_TRUE(isColor(image, 2 * 15, 2 * 15, kWhite.withAlpha(0.5)));
}

TEST_F(RendererTest, ClippingCornerRadiusBorderAndMask) {
    ViewPtr root = box({0, 0, 40, 40}, std::nullopt);
    ViewPtr parent = box({0, 0, 20, 20}, kWhite);
    parent->addSubview(box({10, 10, 20, 20}, kRed));
    root->addSubview(parent);
    // The child at 10..30 extends past the 20-point parent. Point (25, 25) is outside the parent
    // but inside the child.
    EXPECT_TRUE(isColor(Renderer::renderImage(*root, 1), 25, 25, kRed)) << "not clipped";
    parent->setClipsToBounds(true);
    // With clipping, the part of the child outside the parent is dropped. The root has no
    // background, so the pixel is clear.
    EXPECT_TRUE(isColor(Renderer::renderImage(*root, 1), 25, 25, Color::clear()));

    // Rounded corners: the background always, the content only when clipping.
    ViewPtr rounded = box({0, 0, 20, 20}, kWhite);
    rounded->layer().cornerRadius = 10;
    ViewPtr content = box({0, 0, 20, 20}, std::nullopt);
    rounded->addSubview(content);
    ImagePtr image = Renderer::renderImage(*rounded, 1);
    // (0, 0) lies in the corner cut away by the radius of 10, outside the rounded background.
    EXPECT_TRUE(isColor(image, 0, 0, Color::clear()));
    EXPECT_TRUE(isColor(image, 10, 10, kWhite));
    content->setBackgroundColor(kRed);
    // Without clipping, the subview's square red corner is drawn over the cut-away corner.
    EXPECT_TRUE(isColor(Renderer::renderImage(*rounded, 1), 0, 0, kRed));
    rounded->setClipsToBounds(true);
    image = Renderer::renderImage(*rounded, 1);
    // Once it clips, the content follows the rounded shape, so the corner is clear again while the
    // middle shows the red content.
    EXPECT_TRUE(isColor(image, 0, 0, Color::clear()));
    EXPECT_TRUE(isColor(image, 10, 10, kRed));

    // The border lies inside the bounds, above the subviews.
    ViewPtr bordered = box({0, 0, 20, 20}, kWhite);
    bordered->layer().borderWidth = 2;
    bordered->layer().borderColor = kBlue;
    bordered->addSubview(box({0, 0, 20, 20}, kRed));
    image = Renderer::renderImage(*bordered, 1);
    // A width of 2 covers pixels 0 and 1 along each edge, and pixel 19 on the far edges. Pixel 3
    // lies past it and shows the red subview.
    EXPECT_TRUE(isColor(image, 0, 10, kBlue));
    EXPECT_TRUE(isColor(image, 1, 10, kBlue));
    EXPECT_TRUE(isColor(image, 19, 19, kBlue));
    EXPECT_TRUE(isColor(image, 3, 10, kRed));

    // A shape mask keeps only what lies inside the path.
    ViewPtr masked = box({0, 0, 20, 20}, kRed);
    masked->layer().mask = ui::Path::oval({0, 0, 20, 20});
    masked->addSubview(box({0, 0, 20, 20}, kGreen));
    image = Renderer::renderImage(*masked, 1);
    // (1, 1) is outside the circle inscribed in the 20-point square. The green subview shows only
    // inside it, so the mask applies to subviews as well as the background.
    EXPECT_TRUE(isColor(image, 1, 1, Color::clear()));
    EXPECT_TRUE(isColor(image, 10, 10, kGreen));
}

TEST_F(RendererTest, TransformsAndBoundsOrigin) {
    ViewPtr root = box({0, 0, 20, 20}, std::nullopt);
    ViewPtr scaled = box({5, 5, 10, 10}, kRed);
    // Scaling the 10-point view by 2 about its centre (10, 10) spans 0..20 on both axes, so pixels
    // (1, 1) and (18, 18) are red.
    scaled->setTransform(ui::Transform::scale(2, 2));  // about its centre: fills the root
    root->addSubview(scaled);
    ImagePtr image = Renderer::renderImage(*root, 1);
    EXPECT_TRUE(isColor(image, 1, 1, kRed));
    EXPECT_TRUE(isColor(image, 18, 18, kRed));

    // Removing it leaves only the bar for the checks below.
    scaled->removeFromSuperview();
    ViewPtr bar = box({0, 8, 20, 4}, kBlue);
    // The 20 by 4 bar is centred at (10, 10). A quarter turn makes it 4 by 20 at x 8..12, y 0..20,
    // so (10, 1) is blue and (1, 10) is clear.
    bar->setTransform(ui::Transform::rotation(std::numbers::pi / 2));
    root->addSubview(bar);
    image = Renderer::renderImage(*root, 1);
    EXPECT_TRUE(isColor(image, 10, 1, kBlue)) << "the bar stands upright";
    EXPECT_TRUE(isColor(image, 1, 10, Color::clear()));

    // A transform that squashes a view to nothing hides it without stopping the drawing of
    // what comes after it.
    bar->setTransform(ui::Transform::scale(0, 0));
    // This green box is added after the bar, so it is drawn after the squashed view.
    root->addSubview(box({0, 0, 5, 5}, kGreen));
    image = Renderer::renderImage(*root, 1);
    EXPECT_TRUE(isColor(image, 10, 1, Color::clear()));
    EXPECT_TRUE(isColor(image, 2, 2, kGreen));

    // A scrolled bounds origin moves the content up.
    ViewPtr scroller = box({0, 0, 20, 20}, std::nullopt);
    scroller->addSubview(box({0, 10, 20, 10}, kRed));
    // A bounds origin at y 10 shifts the content up by 10. The child at y 10..20 appears at 0..10,
    // so (5, 2) is red and (5, 15) is clear.
    scroller->setBounds({0, 10, 20, 20});
    image = Renderer::renderImage(*scroller, 1);
    EXPECT_TRUE(isColor(image, 5, 2, kRed));
    EXPECT_TRUE(isColor(image, 5, 15, Color::clear()));
}

// Records the rect that draw receives and fills a blue band wider than the view on both sides, so
// tests can see where custom drawing is cut off.
class Stripe : public View {
public:
    using View::View;
    void draw(GraphicsContext& context, Rect rect) override {
        drawnRect = rect;
        context.setFillColor(kBlue);
        // In the view's own coordinates, starting left of x 0 and running past the 20-point width.
        context.fillRect({-10, 0, 100, 5});
    }
    Rect drawnRect;
};

TEST_F(RendererTest, CustomDrawingComesBetweenBackgroundAndSubviewsWithinTheBounds) {
    ViewPtr root = box({0, 0, 40, 40}, std::nullopt);
    auto stripe = ui::create<Stripe>(Rect{10, 10, 20, 20});
    stripe->setBackgroundColor(kWhite);
    stripe->addSubview(box({0, 0, 5, 5}, kRed));
    root->addSubview(stripe);
    ImagePtr image = Renderer::renderImage(*root, 1);
    // draw receives the view's bounds in its own coordinates, not its frame of (10, 10).
    EXPECT_EQ(stripe->drawnRect, (Rect{0, 0, 20, 20}));
    // The band at view y 0..5 is root y 10..15. (20, 12) lies to the right of the 5-point red
    // subview.
    EXPECT_TRUE(isColor(image, 20, 12, kBlue));
    EXPECT_TRUE(isColor(image, 12, 12, kRed)) << "subviews above the drawing";
    EXPECT_TRUE(isColor(image, 20, 20, kWhite)) << "drawing above the background";
    // x 5 is left of the view, which starts at root x 10. x 35 at the next check is past its right
    // end at 30.
    EXPECT_TRUE(isColor(image, 5, 12, Color::clear())) << "drawing ends at the bounds";
    EXPECT_TRUE(isColor(image, 35, 12, Color::clear()));
}

TEST_F(RendererTest, DrawsWhatIsOnScreenWhileAnAnimationRuns) {
    ViewPtr root = box({0, 0, 40, 10}, std::nullopt);
    ViewPtr mover = box({0, 0, 10, 10}, kRed);
    root->addSubview(mover);
    // A linear animation of one second moves the frame from x 0 to x 30. Half a second in, the
    // on-screen frame is at x 15 and covers 15..25, so 17 is red while 2 and 35 are clear.
    ui::Animation::animate(1.0,
                           [&] {
                               mover->setFrame({30, 0, 10, 10});
                           },
                           {}, 0, {ui::AnimationCurve::Linear});
    core::RunLoop::main().advance(core::seconds(0.5));
    ImagePtr image = Renderer::renderImage(*root, 1);
    EXPECT_TRUE(isColor(image, 17, 5, kRed)) << "half way";
    EXPECT_TRUE(isColor(image, 2, 5, Color::clear()));
    EXPECT_TRUE(isColor(image, 35, 5, Color::clear()));
    // Advancing past the one-second duration leaves the view at its final frame, 30..40.
    core::RunLoop::main().advance(core::seconds(1));
    EXPECT_TRUE(isColor(Renderer::renderImage(*root, 1), 35, 5, kRed));
}

TEST_F(RendererTest, DrawHierarchyFitsTheViewIntoARectangle) {
    ViewPtr view = box({0, 0, 20, 20}, kRed);
    view->addSubview(box({10, 10, 10, 10}, kBlue));
    GraphicsContext context({30, 30}, 1);
    // The 20-point view is scaled into the 10-point rect at (10, 10). Its red fills 10..20, and
    // its blue lower-right quarter lands at 15..20.
    Renderer::drawHierarchy(*view, context, {10, 10, 10, 10});
    ImagePtr image = context.makeImage();
    EXPECT_TRUE(isColor(image, 5, 5, Color::clear()));
    EXPECT_TRUE(isColor(image, 12, 12, kRed));
    EXPECT_TRUE(isColor(image, 17, 17, kBlue));
    EXPECT_TRUE(isColor(image, 25, 25, Color::clear()));
}

TEST_F(RendererTest, OpaqueSnapshotsEmptyBoundsAndPngFiles) {
    ViewPtr view = box({0, 0, 10, 10}, std::nullopt);
    view->addSubview(box({0, 0, 5, 5}, kRed));
    // The third argument asks for an opaque image. Pixels no view covers come out black instead of
    // clear.
    EXPECT_TRUE(isColor(Renderer::renderImage(*view, 1, true), 8, 8, Color::black()));
    EXPECT_TRUE(isColor(Renderer::renderImage(*view, 1, false), 8, 8, Color::clear()));
    // A view of zero width yields no image, so the returned pointer tests false.
    EXPECT_FALSE(Renderer::renderImage(*box({0, 0, 0, 10}, kRed), 1));

    testsupport::TemporaryFolder folder;
    // At scale 2 the 10-point view is written 20 pixels wide, and pixel (2, 2) is point (1, 1)
    // inside the red subview.
    ASSERT_TRUE(Renderer::writePng(*view, folder.path() / "view.png", 2));
    ImagePtr decoded = ui::Image::fromFile(folder.path() / "view.png");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 20);
    EXPECT_TRUE(isColor(decoded, 2, 2, kRed));
    // Writing into a folder that does not exist reports failure.
    EXPECT_FALSE(Renderer::writePng(*view, folder.path() / "missing" / "view.png"));
}

// --- Text ---

const std::string kUyghur = "ئۇيغۇرچە خەۋەر";
const std::string kChinese = "中文新闻";
const ui::Font kUyghurFont = ui::Font::named("UKIJ CJK", 16);
const ui::Font kChineseFont = ui::Font::named("FZHTJW--GB1-0", 16);

// Draws into a fresh context at scale 1, so pixels equal points and callers can pass point rects
// straight to inkOf.
ImagePtr drawnText(const std::string& text, const ui::TextStyle& style, Rect rect,
                   ui::Size canvas) {
    GraphicsContext context(canvas, 1);
    context.drawText(text, rect, style);
    return context.makeImage();
}

TEST_F(RendererTest, TextAlignmentFollowsTheSideOrTheTextsDirection) {
    using ui::TextAlignment;
    enum Side { LeftSide, RightSide, Middle };
    // Natural alignment is expected to follow the text's direction: the right side for the Uyghur
    // sample and the left side for the Chinese one.
    struct Case {
        const std::string* text;
        const ui::Font* font;
        TextAlignment alignment;
        Side side;
    } cases[] = {
        {&kUyghur, &kUyghurFont, TextAlignment::Right, RightSide},
        {&kUyghur, &kUyghurFont, TextAlignment::Natural, RightSide},
        {&kUyghur, &kUyghurFont, TextAlignment::Left, LeftSide},
        {&kUyghur, &kUyghurFont, TextAlignment::Center, Middle},
        {&kChinese, &kChineseFont, TextAlignment::Natural, LeftSide},
        {&kChinese, &kChineseFont, TextAlignment::Right, RightSide},
        {&kChinese, &kChineseFont, TextAlignment::Center, Middle},
    };
    // The rect leaves 10 pixels of canvas on each side, so ink past either edge would still be
    // found.
    const Rect rect{10, 5, 280, 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.text + " alignment " + std::to_string(static_cast<int>(c.alignment)));
        ui::TextStyle style{*c.font, Color::black(), c.alignment};
        Ink ink = inkOf(drawnText(*c.text, style, rect, {300, 40}));
        ASSERT_FALSE(ink.empty());
        // Gaps are in pixels. maxX() - 1 is the last column inside the rect, 289, so ink ending
        // there leaves a right gap of 0.
        double leftGap = ink.minX - rect.x();
        double rightGap = rect.maxX() - 1 - ink.maxX;
        // A side counts when its gap is under 3 pixels and the opposite gap is over 100. Centred
        // text needs the two gaps within 4 of each other.
        switch (c.side) {
            case LeftSide:
                EXPECT_LT(leftGap, 3);
                EXPECT_GT(rightGap, 100);
                break;
            case RightSide:
                EXPECT_LT(rightGap, 3);
                EXPECT_GT(leftGap, 100);
                break;
            case Middle:
                EXPECT_NEAR(leftGap, rightGap, 4);
                break;
        }
    }
}

TEST_F(RendererTest, TextTakesTheRoomTheMeasurerGivesIt) {
    // Labels are sized by the measurer and drawn here: a text drawn into exactly its measured
    // width must neither be cut short nor spill over.
    auto& measurer = ui::TextMeasurer::shared();
    for (auto [text, font] : {std::pair{kUyghur, kUyghurFont},
                              {kChinese, kChineseFont},
                              {std::string("Varok 123"), ui::Font::named("UKIJ CJK", 20)}}) {
        SCOPED_TRACE(text);
        // The 1000 by 1000 limit leaves far more room than these short texts need.
        ui::Size size = measurer.boundingSize(text, font, {1000, 1000});
        Rect rect{20, 10, size.width, size.height};
        ui::TextStyle style{font, Color::black(), ui::TextAlignment::Left};
        // The canvas leaves 20 points left and 40 right of the rect, plus 10 below, so ink
        // spilling past the rect's edges would still be captured.
        Ink ink = inkOf(drawnText(text, style, rect, {size.width + 60, size.height + 20}));
        ASSERT_FALSE(ink.empty());
        // One pixel of slack on each side allows for antialiased edges.
        EXPECT_GE(ink.minX, rect.x() - 1);
        EXPECT_LE(ink.maxX, rect.maxX() + 1);
        // Ink spanning more than 80% of the measured width shows the text was not cut short.
        EXPECT_GT(ink.maxX - ink.minX, size.width * 0.8) << "drawn in full, not truncated";
        EXPECT_LE(ink.maxY, rect.maxY() + 1);
    }
}

TEST_F(RendererTest, LongTextIsTruncatedOrLimitedToItsLines) {
    std::string words;
    // Twelve copies with spaces run far past the 150-point width, so the text cannot fit on one
    // line.
    for (int i = 0; i < 12; ++i) words += kUyghur + " ";
    ui::Size canvas{200, 200};
    Rect rect{0, 0, 150, 200};
    // The height of one line of this font, taken from a single character.
    double lineHeight = ui::TextMeasurer::shared().boundingSize("x", kUyghurFont, {}).height;

    ui::TextStyle oneLine{kUyghurFont, Color::black(), ui::TextAlignment::Right};
    // With numberOfLines left at its default, the checks below require everything to stay on the
    // first line and inside the rect's width.
    Ink ink = inkOf(drawnText(words, oneLine, rect, canvas));
    EXPECT_LE(ink.maxX, rect.maxX());
    EXPECT_GE(ink.minX, rect.x());
    EXPECT_LE(ink.maxY, lineHeight + 1);

    ui::TextStyle twoLines = oneLine;
    twoLines.numberOfLines = 2;
    ink = inkOf(drawnText(words, twoLines, rect, canvas));
    EXPECT_GT(ink.maxY, lineHeight + 1);
    EXPECT_LE(ink.maxY, 2 * lineHeight + 1);

    ui::TextStyle asManyAsFit = oneLine;
    asManyAsFit.numberOfLines = 0;
    asManyAsFit.lineBreakMode = ui::LineBreakMode::WordWrap;
    // The box is three lines tall. numberOfLines 0 with word wrap is expected to fill it, so ink
    // reaches the third line but goes no further.
    ink = inkOf(drawnText(words, asManyAsFit, {0, 0, 150, 3 * lineHeight}, canvas));
    EXPECT_GT(ink.maxY, 2 * lineHeight);
    EXPECT_LE(ink.maxY, 3 * lineHeight + 1) << "only lines that fit whole";
}

TEST_F(RendererTest, TextLeftOutEndsTheLastLineShownWithAnEllipsisWhereTheLineEnds) {
    struct Script {
        std::string text;
        ui::Font font;
        ui::TextAlignment alignment;
        bool rightToLeft;
    };
    std::string uyghur, chinese;
    // Eight copies of each sample overflow a 150-point line many times over in every mode below.
    for (int i = 0; i < 8; ++i) {
        uyghur += kUyghur + " ";
        chinese += kChinese;
    }
    const Script scripts[] = {
        {uyghur, kUyghurFont, ui::TextAlignment::Right, true},
        {chinese, kChineseFont, ui::TextAlignment::Left, false},
    };
    struct Mode {
        const char* name;
        ui::LineBreakMode mode;
        int lines;
        // The box's height in lines.
        int boxLines;
        bool ellipsis;
    };
    const Mode modes[] = {
        {"tail", ui::LineBreakMode::TruncateTail, 1, 1, true},
        {"word wrap, one line", ui::LineBreakMode::WordWrap, 1, 1, true},
        {"word wrap, two lines", ui::LineBreakMode::WordWrap, 2, 3, true},
        {"character wrap, two lines", ui::LineBreakMode::CharWrap, 2, 3, true},
        {"clip", ui::LineBreakMode::Clip, 1, 1, false},
        {"word wrap, as many lines as fit", ui::LineBreakMode::WordWrap, 0, 2, true},
        // What a text view draws: the lines past its bottom are cut off.
        {"clip, as many lines as fit", ui::LineBreakMode::Clip, 0, 2, false},
    };
    const double width = 150;
    for (const Script& script : scripts) {
        const double line = ui::TextMeasurer::shared().boundingSize("x", script.font, {}).height;
        // How big the ellipsis is drawn alone.
        ui::TextStyle plain{script.font, Color::black(), ui::TextAlignment::Left};
        // The ellipsis is drawn alone in the same font, so its ink box can later be compared with
        // what ends the last line.
        Ink dots = inkOf(drawnText("\u2026", plain, {0, 0, width, line}, {width, line}));
        ASSERT_FALSE(dots.empty());
        const int dotsWidth = dots.maxX - dots.minX + 1;
        const int dotsHeight = dots.maxY - dots.minY + 1;
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(script.rightToLeft ? "right to left, " : "left to right, ") +
                         m.name);
            ui::TextStyle style{script.font, Color::black(), script.alignment, m.mode, m.lines};
            // With numberOfLines 0 the box decides the count: a two-line box shows two lines.
            const int shown = m.lines > 0 ? m.lines : m.boxLines;
            const double height = m.boxLines * line;
            ImagePtr image = drawnText(script.text, style, {0, 0, width, height}, {width, height});
            // The band of the last shown line. For two lines at a line height of 20, it is y
            // 20..40.
            Ink last = inkOf(image, {0, (shown - 1) * line, width, line});
            ASSERT_FALSE(last.empty());
            // Where the last line ends: its left end in right-to-left text.
            Rect end = script.rightToLeft
                           ? Rect{0, 0, static_cast<double>(last.minX + dotsWidth), height}
                           : Rect{static_cast<double>(last.maxX - dotsWidth + 1), 0, width, height};
            Ink atEnd = inkOf(image, {end.x(), (shown - 1) * line, end.width(), line});
            ASSERT_FALSE(atEnd.empty());
            // An ellipsis is no taller than its own ink plus one pixel, while letters in that
            // region reach higher or lower. The height alone tells the two apart.
            const int endHeight = atEnd.maxY - atEnd.minY + 1;
            if (m.ellipsis) {
                EXPECT_LE(endHeight, dotsHeight + 1) << "ends in letters, not an ellipsis";
                // The rows below the last shown line must stay empty. The two-line modes use a
                // three-line box, so an extra line would be caught.
                EXPECT_TRUE(inkOf(image, {0, shown * line, width, height}).empty())
                    << "no line past the last";
            } else {
                EXPECT_GT(endHeight, dotsHeight + 1) << "ends in an ellipsis";
            }
        }
    }
}

TEST_F(RendererTest, EmojiFlagsAndJoinedEmojiDrawInColourAsOneGlyphEach) {
    // Used only to ask which font families shape a string.
    ui::PangoTextMeasurer fonts;
    const ui::Font font = ui::Font::named("UKIJ CJK", 30);
    ui::TextStyle style{font, Color::black(), ui::TextAlignment::Left};
    const Rect box{0, 0, 200, 60};
    auto widthOf = [&](const std::string& text) {
        Ink ink = inkOf(drawnText(text, style, box, box.size));
        // The width in pixels from the first to the last inked column, or 0 when nothing was
        // drawn.
        return ink.empty() ? 0 : ink.maxX - ink.minX + 1;
    };
    const int single = widthOf("\U0001F600");  // a grinning face
    // A grinning face wider than 15 pixels at 30 points shows the emoji font drew it. The other
    // widths are compared against this one.
    ASSERT_GT(single, 15);
    const std::string emoji[] = {
        "\U0001F600",
        "\U0001F1E8\U0001F1F3",              // a flag: two regional indicators
        "\U0001F3F3\uFE0F\u200D\U0001F308",  // a rainbow flag, joined by a ZWJ
        "\U0001F469\u200D\U0001F680",        // a woman astronaut, joined
        "\U0001F44D\U0001F3FD",              // a thumb with a skin tone
    };
    for (const std::string& text : emoji) {
        SCOPED_TRACE(text);
        // Each sequence is expected to be shaped by the emoji family alone.
        EXPECT_THAT(fonts.fontFamilies(text, font), ::testing::ElementsAre("Noto Color Emoji"));
        // One picture, not a box for each character.
        EXPECT_NEAR(widthOf(text), single, single / 4);
        ImagePtr image = drawnText(text, style, box, box.size);
        bool coloured = false;
        // The loops stop at the first coloured pixel.
        for (int y = 0; y < image->pixelHeight() && !coloured; ++y) {
            for (int x = 0; x < image->pixelWidth() && !coloured; ++x) {
                Color c = image->pixel(x, y);
                // A pixel counts as coloured when it is nearly opaque and its channels spread by
                // over 0.3. The style's black would have equal channels.
                coloured =
                    c.alpha > 0.9 &&
                    std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}) > 0.3;
            }
        }
        EXPECT_TRUE(coloured) << "drawn in the text's colour only";
    }
    // Within Uyghur text the letters keep their font.
    EXPECT_THAT(fonts.fontFamilies(kUyghur + " \U0001F1E8\U0001F1F3", font),
                ::testing::UnorderedElementsAre("UKIJ CJK", "Noto Color Emoji"));
}

TEST_F(RendererTest, AttributedRunsAndBadTextDraw) {
    // The first run names no font. The second is 30 points, larger than the 16-point font passed
    // to drawText.
    ui::AttributedString text("red ", {std::nullopt, kRed});
    text.append("blue", {ui::Font::named("UKIJ CJK", 30), kBlue});
    ImagePtr image = [&] {
        GraphicsContext context({200, 50}, 1);
        context.drawText(text, {0, 0, 200, 50},
                         {kUyghurFont, Color::black(), ui::TextAlignment::Left});
        return context.makeImage();
    }();
    bool sawRed = false, sawBlue = false;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 200; ++x) {
            Color c = image->pixel(x, y);
            // Only nearly opaque pixels count, so blended edges between runs cannot pass for
            // either colour.
            if (c.alpha < 0.9) continue;
            sawRed = sawRed || (c.red > 0.9 && c.blue < 0.1);
            sawBlue = sawBlue || (c.blue > 0.9 && c.red < 0.1);
        }
    }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawBlue);
    // Ink reaching below row 20 shows the 30-point run is drawn at its own size.
    EXPECT_GT(inkOf(image).maxY, 20) << "the larger run is taller";

    // Invalid UTF-8 and NUL bytes are drawn as replacement characters, not dropped or fatal.
    std::string bad = std::string("ab\xff\xfe", 4) + std::string(1, '\0') + "cd";
    // A TextStyle given only a font, with its other fields left at their defaults.
    EXPECT_FALSE(inkOf(drawnText(bad, {kUyghurFont}, {0, 0, 200, 30}, {200, 30})).empty());
    ui::AttributedString badRuns(bad, {std::nullopt, kRed});
    GraphicsContext context({200, 30}, 1);
    // The same bytes go through the attributed-string path, which has its own runs to build.
    context.drawText(badRuns, {0, 0, 200, 30}, {kUyghurFont});
    EXPECT_FALSE(inkOf(context.makeImage()).empty());
}

// --- The screenshots in docs/ ---

struct Screen {
    const char* language;
    std::string title;
    std::string body;
    ui::Font font;
    ui::TextAlignment alignment;
};

// Builds a 320 by 124 screen: a dark 44-point bar holding a centred white title at 20 points in
// the body's font family, and a two-line body label below. layoutIfNeeded runs before returning,
// so rendering sees laid-out labels.
ViewPtr buildScreen(const Screen& s) {
    ViewPtr root = box({0, 0, 320, 124}, kWhite);
    ViewPtr bar = box({0, 0, 320, 44}, Color::rgb255(30, 30, 30));
    auto title = ui::create<ui::Label>(Rect{10, 0, 300, 44});
    title->setText(s.title);
    title->setFont(ui::Font::named(s.font.name, 20));
    title->setTextColor(kWhite);
    title->setTextAlignment(ui::TextAlignment::Center);
    bar->addSubview(title);
    root->addSubview(bar);
    auto body = ui::create<ui::Label>(Rect{12, 52, 296, 64});
    body->setText(s.body);
    body->setFont(s.font);
    body->setTextColor(Color::rgb255(40, 40, 40));
    body->setTextAlignment(s.alignment);
    body->setNumberOfLines(2);
    root->addSubview(body);
    root->layoutIfNeeded();
    return root;
}

TEST_F(RendererTest, SmallScreensInBothLanguages) {
    const Screen screens[] = {
        {"ug", "خەۋەرلەر", "ئۇيغۇرچە خەۋەرلەر ئوڭدىن سولغا يېزىلىدۇ، ھەرپلەر ئۆزئارا ئۇلىنىدۇ",
         ui::Font::named("UKIJ CJK", 18), ui::TextAlignment::Right},
        {"zh", "新闻", "中文新闻从左到右书写，使用黑体字形显示。",
         ui::Font::named("FZHTJW--GB1-0", 18), ui::TextAlignment::Left},
    };
    // Set VAROK_DOCS_DIR to the repository's docs folder to refresh the committed screenshots.
    ui::PangoTextMeasurer fonts;
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.language);
        // The fonts the labels are drawn in are the named ones, not a fallback.
        std::vector<std::string> families = fonts.fontFamilies(s.body, s.font);
        ASSERT_FALSE(families.empty());
        EXPECT_EQ(families.front(),
                  s.language == std::string("ug") ? "UKIJ CJK" : "WenQuanYi Zen Hei");

        ViewPtr root = buildScreen(s);
        // Scale 2, so the pixel coordinates below are double the points.
        ImagePtr image = Renderer::renderImage(*root, 2);
        ASSERT_TRUE(image);
        // The body's text sits against its own side of the label (pixels are two a point).
        Ink body = inkOf(image, {24, 104, 592, 128}, true);
        ASSERT_FALSE(body.empty());
        if (s.alignment == ui::TextAlignment::Right) {
            // Right-aligned text must reach within 8 pixels of the label's right edge at point
            // 308.
            EXPECT_GT(body.maxX, 2 * 308 - 8);
        } else {
            // Left-aligned text must start within 8 pixels of the label's left edge at point 12.
            EXPECT_LT(body.minX, 2 * 12 + 8);
        }
        std::string name = std::string("view-layer-") + s.language + ".png";
        // Each language gets its own file, named after its code, such as view-layer-ug.png.
        testsupport::writePicture(*image, name);
    }
}

}  // namespace renderer_test
