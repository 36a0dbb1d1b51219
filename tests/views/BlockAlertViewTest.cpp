/*
 * Tests BlockAlertView, a white box with a title, a text, one or two buttons and a close button,
 * shown over a dimming backdrop. show adds the backdrop and the box to the view of the key
 * window's last presented controller and animates the box in, tilted. A button tap runs the
 * dismiss block, then that button's block. It then removes the backdrop at once and lets the box
 * fall out before it leaves its superview. The fixture gives a key window, fake text measuring for
 * fixed layouts, and a font-name source the tests can switch. A parameterised suite pins the whole
 * view dump in two languages.
 */
#include "views/BlockAlertView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/views/StringsTableLanguage.hpp"
#include "views/ViewsHost.hpp"

namespace block_alert_view_test {

using ui::Rect;

class BlockAlertViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads fontName each time it is called, so a test changes the box's font by
        // assigning to the member.
        ViewsHost::setAppFontNameSource([this] { return fontName; });
        window->setRootViewController(root);
        // show needs a key window; the last plain test shows that nothing is added without one.
        window->makeKeyAndVisible();
    }
    void advance(double seconds) { loop->advance(core::seconds(seconds)); }

    // A shown box with every block recording its name into calls.
    std::shared_ptr<BlockAlertView> showRecordingBox(std::optional<std::string> left) {
        auto box = BlockAlertView::initWithTitle("Title", "Text", left, "Right");
        box->show();
        // Blocks set after show still run when a button fires, so the box reads them at tap time.
        box->setLeftBlock([this] { calls.push_back("left"); });
        box->setRightBlock([this] { calls.push_back("right"); });
        box->setDismissBlock([this] { calls.push_back("dismiss"); });
        // Waits out the entry, so taps reach a box that has settled.
        advance(BlockAlertView::kAnimationDuration);
        return box;
    }
    static std::shared_ptr<ui::Button> closeButtonOf(const BlockAlertView& box) {
        // The close button is the box's last subview; dynamic_pointer_cast yields null if that
        // subview is not a Button.
        return std::dynamic_pointer_cast<ui::Button>(box.subviews().back());
    }

    // Fake text measuring gives fixed label sizes, so the frames below can be compared exactly.
    testsupport::TestEnvironment env{{.text = testsupport::Text::Fake}};
    // Taken from env, which is declared just before it.
    core::RunLoop* loop = &env.loop();
    std::string fontName = "UKIJ CJK";
    std::vector<std::string> calls;
    std::shared_ptr<ui::ViewController> root = ui::create<ui::ViewController>();
    std::shared_ptr<ui::Window> window = ui::create<ui::Window>(Rect(0, 0, 320, 480));
};

TEST_F(BlockAlertViewTest, LaysOutOneOrTwoButtonsTheSameInEveryLanguage) {
    // The frames below are identical under both fonts, so the layout does not depend on the font.
    for (const char* font : {"UKIJ CJK", "FZLTHJW--GB1-0"}) {
        fontName = font;
        auto two = BlockAlertView::initWithTitle("T", "C", "Left", "Right");
        ASSERT_TRUE(two->leftBtn());
        // Two 107-wide buttons with a 10-point gap and 10.5-point margins fill the box: 10.5 + 107
        // + 10 + 107 + 10.5 = 245.
        EXPECT_EQ(two->leftBtn()->frame(), Rect(10.5, 110, 107, 40));
        EXPECT_EQ(two->rightBtn()->frame(), Rect(127.5, 110, 107, 40));
        EXPECT_EQ(two->alertTitleLabel()->frame(), Rect(0, 15, 245, 25));
        EXPECT_EQ(two->alertContentLabel()->frame(), Rect(8, 40, 229, 60));
        EXPECT_EQ(two->alertContentLabel()->numberOfLines(), 0);
        EXPECT_EQ(two->alertTitleLabel()->font(), ui::Font::named(font, 20));
        EXPECT_EQ(two->alertContentLabel()->font(), ui::Font::named(font, 15));
        EXPECT_EQ(two->leftBtn()->titleLabel()->font(), ui::Font::named(font, 14));
        // The close button sits in the top-right corner: 245 - 32 = 213.
        EXPECT_EQ(closeButtonOf(*two)->frame(), Rect(213, 0, 32, 32));
        EXPECT_EQ(two->autoresizingMask(), 45u);

        // A lone button is 160 wide and centred, at (245 - 160) / 2 = 42.5. A missing title leaves
        // an empty label.
        auto one = BlockAlertView::initWithTitle(std::nullopt, std::nullopt, std::nullopt, "OK");
        EXPECT_FALSE(one->leftBtn());
        EXPECT_EQ(one->rightBtn()->frame(), Rect(42.5, 110, 160, 40));
        EXPECT_EQ(one->alertTitleLabel()->text(), "");
        EXPECT_EQ(one->rightBtn()->currentTitle(), "OK");
    }
}

TEST_F(BlockAlertViewTest, DropsInTiltedOverABackdropAndSettlesInTheMiddle) {
    auto box = BlockAlertView::initWithTitle("T", "C", "L", "R");
    box->show();
    const ui::ViewPtr host = root->view();
    ASSERT_EQ(box->superview(), host);
    ASSERT_TRUE(box->backImageView());
    // The backdrop lies directly beneath the box and covers the host.
    ASSERT_EQ(host->subviews().size(), 2u);
    EXPECT_EQ(host->subviews()[0], box->backImageView());
    EXPECT_EQ(host->subviews()[1], box);
    EXPECT_EQ(box->backImageView()->frame(), host->bounds());
    EXPECT_DOUBLE_EQ(box->backImageView()->alpha(), 0.6);
    EXPECT_EQ(box->backImageView()->autoresizingMask(), 18u);

    // On screen the box starts 460 high from y -190, turned anticlockwise.
    EXPECT_EQ(box->presentationBounds().size, (ui::Size{245, 460}));
    // A centre of y 40 with a height of 460 puts the top at 40 - 230 = -190.
    EXPECT_EQ(box->presentationCenter(), (ui::Point{160, 40}));
    EXPECT_EQ(box->presentationTransform(), ui::Transform::rotation(BlockAlertView::kEntryTilt));

    // The settled frame centres 245 x 160 in the 320 x 480 window: x = (320 - 245) / 2 = 37.5, y =
    // (480 - 160) / 2 = 160.
    advance(BlockAlertView::kAnimationDuration);
    EXPECT_EQ(box->frame(), Rect(37.5, 160, 245, 160));
    EXPECT_TRUE(box->transform().isIdentity());
    EXPECT_FALSE(ui::Animation::isAnimating(*box));
}

TEST_F(BlockAlertViewTest, EachButtonRunsDismissFirstThenItsOwnBlockAndTipsItsWay) {
    struct Case {
        const char* name;
        bool twoButtons;
        int button;  // 0 left, 1 right, 2 close
        std::vector<std::string> calls;
        double tilt;
    };
    // The left button tips the box one way; the right and close buttons tip it the other way.
    const double t = BlockAlertView::kExitTilt;
    const Case cases[] = {
        {"left", true, 0, {"dismiss", "left"}, -t},
        {"right", true, 1, {"dismiss", "right"}, t},
        {"close", true, 2, {"dismiss"}, t},
        {"single right", false, 1, {"dismiss", "right"}, t},
    };
    ui::EventInjector input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        auto box =
            showRecordingBox(c.twoButtons ? std::optional<std::string>("Left") : std::nullopt);
        std::shared_ptr<ui::Button> buttons[] = {box->leftBtn(), box->rightBtn(),
                                                 closeButtonOf(*box)};
        // A real tap through the injector, so hit testing has to reach the button.
        ASSERT_TRUE(input.tap(*buttons[c.button]));
        EXPECT_EQ(calls, c.calls);
        // The backdrop goes at once; the box falls out below the bottom edge, tilted.
        EXPECT_FALSE(box->backImageView());
        EXPECT_EQ(root->view()->subviews().size(), 1u);
        EXPECT_TRUE(box->isLeaving());
        // Untilted, the frame would be (37.5, 480, 245, 160).
        EXPECT_EQ(box->bounds().size, (ui::Size{245, 160}));
        // The centre is at y 480 + 160 / 2 = 560, so the box ends just below the 480-high window.
        EXPECT_EQ(box->center(), (ui::Point{160, 560}));
        EXPECT_EQ(box->transform(), ui::Transform::rotation(c.tilt));

        // After the fall the box leaves the host, and no block runs a second time.
        advance(BlockAlertView::kAnimationDuration);
        EXPECT_FALSE(box->superview());
        EXPECT_TRUE(root->view()->subviews().empty());
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(BlockAlertViewTest, TapsOnALeavingBoxAreIgnored) {
    auto box = showRecordingBox("Left");
    // Only the first action counts. The later taps and dismissAlert are ignored because the box is
    // already leaving.
    box->rightBtn()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    box->leftBtn()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    closeButtonOf(*box)->sendActionsForControlEvents(ui::Control::TouchUpInside);
    box->dismissAlert();
    EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "right"}));
    // The exit follows the right button, so leftLeave stays false despite the later left tap.
    EXPECT_FALSE(box->leftLeave());
    advance(BlockAlertView::kAnimationDuration);
    EXPECT_FALSE(box->superview());
    EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "right"}));
}

TEST_F(BlockAlertViewTest, UnsetBlocksAreSkippedAndADirectRemovalRunsNone) {
    // No blocks are set on this box, yet tapping still closes it.
    auto quiet = BlockAlertView::initWithTitle("T", "C", "L", std::nullopt);
    quiet->show();
    advance(BlockAlertView::kAnimationDuration);
    ui::EventInjector input;
    EXPECT_TRUE(input.tap(*quiet->rightBtn()));
    advance(BlockAlertView::kAnimationDuration);
    EXPECT_FALSE(quiet->superview());

    auto box = showRecordingBox("Left");
    // Direct removal still plays the fall. The box stays in place until the fall ends, and no
    // block runs.
    box->removeFromSuperview();
    EXPECT_TRUE(box->superview());  // still falling
    advance(BlockAlertView::kAnimationDuration);
    EXPECT_FALSE(box->superview());
    EXPECT_TRUE(calls.empty());
}

TEST_F(BlockAlertViewTest, RemovalThroughAPlainViewTakesTheBackdropAndFallsOut) {
    // Code that knows the box only as a view (a screen clearing its subviews, say) must not
    // leave the backdrop dimming the screen.
    auto box = showRecordingBox("Left");
    ui::View& plain = *box;
    // Removal called through a View reference still reaches the box's own exit, backdrop included.
    plain.removeFromSuperview();
    EXPECT_FALSE(box->backImageView());
    // Only the box is left in the host, still falling.
    EXPECT_EQ(root->view()->subviews(), std::vector<ui::ViewPtr>{box});
    EXPECT_TRUE(box->isLeaving());
    advance(BlockAlertView::kAnimationDuration);
    EXPECT_FALSE(box->superview());
    EXPECT_TRUE(root->view()->subviews().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(BlockAlertViewTest, StaysAliveThroughTheExitAfterTheCallerLetsGo) {
    std::weak_ptr<BlockAlertView> weak;
    {
        auto box = showRecordingBox("Left");
        weak = box;
        // The tap starts the exit; then the test's last strong pointer goes out of scope.
        box->rightBtn()->sendActionsForControlEvents(ui::Control::TouchUpInside);
    }
    // Something other than the test still holds the box while it falls.
    EXPECT_FALSE(weak.expired());
    advance(BlockAlertView::kAnimationDuration);
    // Once the fall ends, nothing keeps the box alive.
    EXPECT_TRUE(weak.expired());
}

TEST_F(BlockAlertViewTest, AttachesToTheLastPresentedScreen) {
    auto presented = ui::create<ui::ViewController>();
    auto top = ui::create<ui::ViewController>();
    root->presentViewController(presented, false);
    presented->presentViewController(top, false);
    // Lets the presentations settle before the top screen is read.
    advance(1);
    ASSERT_EQ(BlockAlertView::appRootViewController(), top);
    auto box = BlockAlertView::initWithTitle("T", "C", std::nullopt, "OK");
    box->show();
    EXPECT_EQ(box->superview(), top->view());
    // The backdrop goes to the same screen as the box.
    EXPECT_EQ(box->backImageView()->superview(), top->view());
}

TEST_F(BlockAlertViewTest, WithoutAKeyWindowNothingIsShown) {
    // Clears the key window set up in SetUp.
    ui::Window::resetForTesting();
    auto box = BlockAlertView::initWithTitle("T", "C", std::nullopt, "OK");
    box->show();
    EXPECT_FALSE(box->superview());
    EXPECT_FALSE(box->backImageView());
}

// The look of the box as the start-up shows it in each language, with the texts and the font of
// that language's strings table: white card, coloured buttons, dimmed backdrop.
struct BoxLook {
    const char* language;
    const char* left;
    const char* right;
    const char* dump;
};

// Both dumps share the same geometry. Button titles are centred in 107 x 40 buttons: a 21-wide
// label sits at (107 - 21) / 2 = 43, a 14-wide one at 46.5, all at y = (40 - 17) / 2 = 11.5. The
// font stays the fixture's default in both languages.
const BoxLook kBoxLooks[] = {
    {"ug", "ياق", "ھەئە",
     "View (0,0,320,480)\n"
     "  View (0,0,320,480) alpha=0.6 bg=#000000\n"
     "  BlockAlertView (37.5,160,245,160) bg=#ffffff radius=5\n"
     "    Label (0,15,245,25) text=\"ئەسكەرتىش\" align=center font=\"UKIJ CJK\",20 "
     "textColor=#384047\n"
     "    Label (8,40,229,60) "
     "text=\"ئۇچۇرنى يۈكلىيەلمىدى، بىردەمدىن كېيىن قايتا سىناڭ\" align=center lines=0 "
     "font=\"UKIJ CJK\",15 textColor=#7f7f7f\n"
     "    Button (10.5,110,107,40) radius=3 clips title=\"ياق\" font=\"UKIJ CJK\",14 "
     "titleColor=#ffffff background=#e36453\n"
     "      Label (43,11.5,21,17) text=\"ياق\" font=\"UKIJ CJK\",14 textColor=#ffffff\n"
     "    Button (127.5,110,107,40) radius=3 clips title=\"ھەئە\" "
     "font=\"UKIJ CJK\",14 titleColor=#ffffff background=#5787ad\n"
     "      Label (39.5,11.5,28,17) text=\"ھەئە\" font=\"UKIJ CJK\",14 "
     "textColor=#ffffff\n"
     "    Button (213,0,32,32) image=btn_close_normal.png\n"
     "      ImageView (0,0,32,32) image=btn_close_normal.png\n"},
    {"zh-Hans", "取消", "确定",
     "View (0,0,320,480)\n"
     "  View (0,0,320,480) alpha=0.6 bg=#000000\n"
     "  BlockAlertView (37.5,160,245,160) bg=#ffffff radius=5\n"
     "    Label (0,15,245,25) text=\"提示\" align=center font=\"UKIJ CJK\",20 "
     "textColor=#384047\n"
     "    Label (8,40,229,60) text=\"加载失败，请稍后再试\" align=center lines=0 "
     "font=\"UKIJ CJK\",15 textColor=#7f7f7f\n"
     "    Button (10.5,110,107,40) radius=3 clips title=\"取消\" font=\"UKIJ CJK\",14 "
     "titleColor=#ffffff background=#e36453\n"
     "      Label (46.5,11.5,14,17) text=\"取消\" font=\"UKIJ CJK\",14 "
     "textColor=#ffffff\n"
     "    Button (127.5,110,107,40) radius=3 clips title=\"确定\" "
     "font=\"UKIJ CJK\",14 titleColor=#ffffff background=#5787ad\n"
     "      Label (46.5,11.5,14,17) text=\"确定\" font=\"UKIJ CJK\",14 "
     "textColor=#ffffff\n"
     "    Button (213,0,32,32) image=btn_close_normal.png\n"
     "      ImageView (0,0,32,32) image=btn_close_normal.png\n"},
};

// Reuses the plain fixture, so each language gets a key window and fake text measuring.
class BlockAlertViewLookTest : public BlockAlertViewTest,
                               public ::testing::WithParamInterface<BoxLook> {};

TEST_P(BlockAlertViewLookTest, PinsTheLookOfTheShownBox) {
    const BoxLook& look = GetParam();
    // Switches the strings table for the scope of this test.
    testviews::StringsTableLanguage strings(look.language);
    auto box = BlockAlertView::initWithTitle(
        ViewsHost::text("alert"), ViewsHost::text("content_canTload"), look.left, look.right);
    box->show();
    advance(BlockAlertView::kAnimationDuration);
    // Lays out the views, so the dump shows frames as they are after layout.
    root->view()->layoutIfNeeded();
    EXPECT_EQ(ui::ViewDump::dump(*root->view()), look.dump);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, BlockAlertViewLookTest, ::testing::ValuesIn(kBoxLooks),
                         [](const auto& info) {
                             // Names each instance after its language through languageTestName.
                             // gtest parameter names may hold only letters, digits and
                             // underscores.
                             return testviews::languageTestName(info.param.language);
                         });

}  // namespace block_alert_view_test
