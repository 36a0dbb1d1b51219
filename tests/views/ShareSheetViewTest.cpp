/*
 * Tests a share sheet: a full-screen dimmed view whose white panel slides up from the bottom edge.
 * The panel holds an optional title, a grid of icon buttons with captions in rows of three, and an
 * optional cancel button. The fixture makes a 320×480 window with a root controller and a delegate
 * that records icon and cancel taps as strings, and it drives the slide animations by advancing
 * the environment's run loop by hand. Sheets are built with initWithTitle and shown with
 * showInView, and they leave through a tap, tappedCancel or the class-level hide. Later tests pin
 * pictures and view dumps made with the shipped strings tables in two languages.
 */
#include "views/ShareSheetView.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Bundle.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/Pictures.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/views/StringsTableLanguage.hpp"
#include "views/ViewsHost.hpp"

namespace share_sheet_view_test {

using ui::Rect;
using Names = std::vector<std::string>;

// The buttons are tagged by position in this list, and the picture test checks that each button's
// image carries the name at that position.
const Names kIcons = {"WECHAT_FRIEND", "FRIEND_CIRCLE", "WECHAT_COLLECTION", "QZONE", "QQ",
                      "SINA_WEIBO"};
const Names kChineseCaptions = {"微信好友", "朋友圈", "微信收藏", "QQ空间", "QQ", "新浪微博"};
// A second caption set with longer texts, used to show that caption text does not move the icons.
const Names kUyghurCaptions = {"دوستلار", "دوستلار چەمبىرىكى", "ساقلاش", "QQ بوشلۇق",
                               "QQ",      "سىنا مىكروبلوگ"};

// Puts icon and cancel taps into a single list, so the order across both kinds is kept.
class RecordingDelegate : public ShareSheetViewDelegate {
public:
    void didClickOnImageIndex(std::int64_t index) override {
        calls.push_back("image " + std::to_string(index));
    }
    void didClickOnCancelButton() override { calls.push_back("cancel"); }
    std::vector<std::string> calls;
};

// A delegate that keeps the default for the cancel button.
class IconsOnlyDelegate : public ShareSheetViewDelegate {
public:
    void didClickOnImageIndex(std::int64_t index) override { indexes.push_back(index); }
    std::vector<std::int64_t> indexes;
};

class ShareSheetViewTest : public ::testing::Test {
protected:
    // The first test relies on this window being key with root as its controller: a sheet shown
    // with a null view lands on root's view.
    void SetUp() override {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Animations and deferred removals only make progress when this advances the loop.
    void advance(double seconds) { loop->advance(core::seconds(seconds)); }

    // Looks only at direct subviews of the root view, so a sheet counts as on screen until it is
    // removed from there, even while it slides away.
    std::vector<std::shared_ptr<ShareSheetView>> sheetsOnScreen() const {
        std::vector<std::shared_ptr<ShareSheetView>> found;
        for (const auto& view : root->view()->subviews()) {
            if (auto sheet = std::dynamic_pointer_cast<ShareSheetView>(view))
                found.push_back(sheet);
        }
        return found;
    }
    // The panel's subviews of class T, in order.
    template <class T>
    static std::vector<std::shared_ptr<T>> panelViews(const ShareSheetView& sheet) {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& view : sheet.backGroundView()->subviews()) {
            if (auto typed = std::dynamic_pointer_cast<T>(view)) found.push_back(typed);
        }
        return found;
    }
    // Makes a sheet with no title and no cancel button, shows it and runs the whole slide-in, so
    // the panel is settled when this returns.
    std::shared_ptr<ShareSheetView> showScreensSheet() {
        auto sheet = ShareSheetView::initWithTitle(std::nullopt, delegate, std::nullopt,
                                                   kChineseCaptions, kIcons);
        sheet->showInView(root->view());
        advance(ShareSheetView::kAnimationDuration);
        return sheet;
    }

    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake, .device = {.screenSize = {320, 480}}}};
    core::RunLoop* loop = &env.loop();
    std::shared_ptr<ui::Window> window = ui::create<ui::Window>(Rect(0, 0, 320, 480));
    std::shared_ptr<ui::ViewController> root = ui::create<ui::ViewController>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    ui::EventInjector input;
};

TEST_F(ShareSheetViewTest, TheScreensSheetSlidesUpWithTwoRowsOfCaptionedIcons) {
    // The same grid is expected for both caption sets, so caption text never moves the icons.
    for (const Names* captions : {&kChineseCaptions, &kUyghurCaptions}) {
        auto sheet =
            ShareSheetView::initWithTitle(std::nullopt, delegate, std::nullopt, *captions, kIcons);
        sheet->showInView(nullptr);
        ASSERT_EQ(sheet->superview(), root->view());
        EXPECT_EQ(sheet->frame(), Rect(0, 0, 320, 480));
        // Two icon rows of 85 points plus 35 give 205, and the panel top is 480 - 205 = 275.
        EXPECT_EQ(sheet->shareSheetHeight(), 205);
        EXPECT_EQ(sheet->postionIndexNumber(), 6);
        EXPECT_EQ(sheet->backGroundView()->frame(), Rect(0, 275, 320, 205));
        // Halfway through, the panel lies between its resting top of 275 and the screen's bottom
        // edge of 480, so it is sliding up from below.
        advance(ShareSheetView::kAnimationDuration / 2);
        double halfway = sheet->backGroundView()->presentationFrame().y();
        EXPECT_GT(halfway, 275);
        EXPECT_LT(halfway, 480);
        advance(ShareSheetView::kAnimationDuration / 2);
        EXPECT_EQ(sheet->backGroundView()->presentationFrame(), Rect(0, 275, 320, 205));

        auto icons = panelViews<ui::Button>(*sheet);
        auto labels = panelViews<ui::Label>(*sheet);
        ASSERT_EQ(icons.size(), 6u);
        ASSERT_EQ(labels.size(), 6u);
        // The three columns are 92.5 points apart; with 50-point icons, their centres are 67.5,
        // 160 and 252.5.
        const double xs[] = {42.5, 135, 227.5};
        for (std::size_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(icons[k]->tag(), static_cast<std::int64_t>(k));
            // k % 3 picks the column; the first three icons sit in the row at y 25 and the next
            // three at y 110, 85 points lower.
            EXPECT_EQ(icons[k]->frame(), Rect(xs[k % 3], k < 3 ? 25 : 110, 50, 50));
            EXPECT_EQ(labels[k]->text(), (*captions)[k]);
            // Each caption starts 3 points below its icon's bottom: 25 + 50 + 3 = 78 and 110 + 50
            // + 3 = 163.
            EXPECT_EQ(labels[k]->frame().y(), k < 3 ? 78 : 163);
            EXPECT_DOUBLE_EQ(labels[k]->frame().center().x, icons[k]->frame().center().x);
        }
        // The class-level hide removes a sheet at once, so each pass of the loop leaves nothing
        // behind for the next.
        ShareSheetView::hide();
    }
    EXPECT_TRUE(sheetsOnScreen().empty());
}

TEST_F(ShareSheetViewTest, TheGridTitleAndCancelButtonSetThePanelHeight) {
    struct Case {
        const char* name;
        std::optional<std::string> title;
        std::optional<std::string> cancel;
        std::optional<Names> captions;
        std::optional<Names> icons;
        double height;
        std::vector<Rect> buttons;  // icons, then the cancel button
        std::vector<Rect> labels;   // the title, then the captions
    };
    // A seventh icon forces a third row.
    Names seven = kIcons;
    seven.push_back("MORE");
    // Heights trace as 85 per icon row plus 35 without a title (one row 120, two 205, three 290),
    // or 65 with a title (65 + 2×85 = 235), plus 60 for a cancel button (85 + 65 + 60 = 210). A
    // cancel button alone gives 80, and captions with an empty icon list give an empty panel of
    // height 0. With a title, the icons start at y 65 and the captions become 70×20 boxes at x 30,
    // 130 and 230.
    const Case cases[] = {
        {"seven icons",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         seven,
         290,
         {{42.5, 25, 50, 50},
          {135, 25, 50, 50},
          {227.5, 25, 50, 50},
          {42.5, 110, 50, 50},
          {135, 110, 50, 50},
          {227.5, 110, 50, 50},
          {42.5, 195, 50, 50}},
         {}},
        {"title, two icons and cancel",
         "Share",
         "Cancel",
         Names{"a", "b"},
         Names{"A", "B"},
         85 + 65 + 60,
         {{42.5, 65, 50, 50}, {135, 65, 50, 50}, {40, 150, 240, 40}},
         {{30, 15, 260, 35}, {30, 115, 70, 20}, {130, 115, 70, 20}}},
        {"title and six icons",
         "Share",
         std::nullopt,
         kChineseCaptions,
         kIcons,
         235,
         {{42.5, 65, 50, 50},
          {135, 65, 50, 50},
          {227.5, 65, 50, 50},
          {42.5, 150, 50, 50},
          {135, 150, 50, 50},
          {227.5, 150, 50, 50}},
         {{30, 15, 260, 35},
          {30, 115, 70, 20},
          {130, 115, 70, 20},
          {230, 115, 70, 20},
          {30, 200, 70, 20},
          {130, 200, 70, 20},
          {230, 200, 70, 20}}},
        {"only a cancel button",
         std::nullopt,
         "Cancel",
         std::nullopt,
         std::nullopt,
         80,
         {{40, 20, 240, 40}},
         {}},
        {"captions without icons",
         std::nullopt,
         std::nullopt,
         kChineseCaptions,
         Names{},
         0,
         {},
         {}},
        {"icons without captions",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         Names{"A"},
         120,
         {{42.5, 25, 50, 50}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet =
            ShareSheetView::initWithTitle(c.title, delegate, c.cancel, c.captions, c.icons);
        EXPECT_EQ(sheet->shareSheetHeight(), c.height);
        // The panel is pinned to the bottom edge: its top is 480 minus its height, so a
        // zero-height panel sits at 480.
        EXPECT_EQ(sheet->backGroundView()->frame(), Rect(0, 480 - c.height, 320, c.height));
        EXPECT_EQ(sheet->isHadTitle(), c.title.has_value());
        EXPECT_EQ(sheet->isHadCancelButton(), c.cancel.has_value());
        // A share button counts only when the icon list is present and non-empty.
        EXPECT_EQ(sheet->isHadShareButton(), c.icons && !c.icons->empty());
        // postionIndexNumber matches the number of buttons, icons plus cancel: 3 for two icons and
        // a cancel button, 1 for a cancel button alone.
        EXPECT_EQ(sheet->postionIndexNumber(), static_cast<std::int64_t>(c.buttons.size()));
        std::vector<Rect> buttons;
        for (const auto& b : panelViews<ui::Button>(*sheet)) buttons.push_back(b->frame());
        EXPECT_EQ(buttons, c.buttons);
        std::vector<Rect> labels;
        for (const auto& l : panelViews<ui::Label>(*sheet)) labels.push_back(l->frame());
        EXPECT_EQ(labels, c.labels);
    }
}

// Taps the third icon, whose tag and reported index are 2.
TEST_F(ShareSheetViewTest, AnIconTapReportsItsIndexThenTheSheetSlidesAway) {
    auto sheet = showScreensSheet();
    EXPECT_TRUE(input.tap(*panelViews<ui::Button>(*sheet)[2]));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"image 2"}));
    // Fading, it lets taps through at once, so no second report can follow.
    input.tap(*panelViews<ui::Button>(*sheet)[2]);
    EXPECT_EQ(delegate->calls.size(), 1u);
    // Halfway through the slide-out the sheet is still a subview of the root view.
    advance(ShareSheetView::kAnimationDuration / 2);
    EXPECT_EQ(sheetsOnScreen().size(), 1u);
    advance(ShareSheetView::kAnimationDuration / 2);
    EXPECT_TRUE(sheetsOnScreen().empty());
    // After the slide-out the panel is left collapsed to zero height at the screen's bottom edge.
    EXPECT_EQ(sheet->backGroundView()->frame(), Rect(0, 480, 320, 0));
}

TEST_F(ShareSheetViewTest, TheCancelButtonReportsOnlyToADelegateThatListensForIt) {
    // The cancel button is the last Button in the panel, after the six icons (tag 6 in the dumps
    // below).
    auto sheet =
        ShareSheetView::initWithTitle("Share", delegate, "Cancel", kChineseCaptions, kIcons);
    sheet->showInView(root->view());
    advance(ShareSheetView::kAnimationDuration);
    EXPECT_TRUE(input.tap(*panelViews<ui::Button>(*sheet).back()));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"cancel"}));
    advance(ShareSheetView::kAnimationDuration);
    EXPECT_TRUE(sheetsOnScreen().empty());

    // This delegate keeps the default cancel handling. The cancel tap must still close the sheet
    // and must record no index.
    auto iconsOnly = std::make_shared<IconsOnlyDelegate>();
    sheet = ShareSheetView::initWithTitle(std::nullopt, iconsOnly, "Cancel", std::nullopt, kIcons);
    sheet->showInView(root->view());
    advance(ShareSheetView::kAnimationDuration);
    EXPECT_TRUE(input.tap(*panelViews<ui::Button>(*sheet).back()));
    EXPECT_TRUE(iconsOnly->indexes.empty());
    advance(ShareSheetView::kAnimationDuration);
    EXPECT_TRUE(sheetsOnScreen().empty());
}

TEST_F(ShareSheetViewTest, BackdropTapsCloseThePanelDoesNotAndAGoneDelegateHearsNothing) {
    auto sheet = showScreensSheet();
    // Between the two rows of icons.
    input.tapAt({160, 275 + 100});
    // Point y 375 is 100 points into the panel, below the first row's bottom at 75 and above the
    // second row's top at 110. A full second later the sheet is still shown, so taps inside the
    // panel do not close it.
    advance(1);
    ASSERT_EQ(sheetsOnScreen().size(), 1u);
    // Point y 100 lies above the panel top at 275, on the dimmed backdrop; this tap closes the
    // sheet without any delegate call.
    input.tapAt({160, 100});
    advance(ShareSheetView::kAnimationDuration);
    EXPECT_TRUE(sheetsOnScreen().empty());
    EXPECT_TRUE(delegate->calls.empty());

    sheet = showScreensSheet();
    // Drops the test's reference to the delegate; the icon tap must still close the sheet.
    delegate.reset();
    EXPECT_TRUE(input.tap(*panelViews<ui::Button>(*sheet)[0]));
    advance(ShareSheetView::kAnimationDuration);
    EXPECT_TRUE(sheetsOnScreen().empty());
}

TEST_F(ShareSheetViewTest, AnInterruptedHideStillRemovesTheSheet) {
    auto sheet = showScreensSheet();
    // Starts the hide directly, then strips every animation from the sheet and its panel 0.1 s in;
    // advance(0) lets pending loop work run. The sheet must be gone anyway, so its removal does
    // not depend on the animations finishing.
    sheet->tappedCancel();
    advance(0.1);
    ui::Animation::removeAll(*sheet);
    ui::Animation::removeAll(*sheet->backGroundView());
    advance(0);
    EXPECT_TRUE(sheetsOnScreen().empty());
}

TEST_F(ShareSheetViewTest, TheClassLevelHideRemovesOnlyTheFirstSheetAtOnce) {
    ShareSheetView::hide();  // none: nothing happens
    auto first = showScreensSheet();
    auto second = showScreensSheet();
    // With two sheets shown, one call removes only the first one shown, without the loop being
    // advanced; the second call removes the other.
    ShareSheetView::hide();
    EXPECT_EQ(sheetsOnScreen(), (std::vector<std::shared_ptr<ShareSheetView>>{second}));
    EXPECT_TRUE(delegate->calls.empty());
    ShareSheetView::hide();
    EXPECT_TRUE(sheetsOnScreen().empty());
}

// The text of key in the shipped strings table of language, as the screens look it up.
std::string tableText(const std::string& language, std::string_view key) {
    // Looks for the table in the "<language>.lproj" folder beside the main bundle's path; without
    // that table, the key itself is returned.
    auto table = core::Bundle::atPath(core::Bundle::main()->path() / (language + ".lproj"));
    return table ? table->localizedString(key) : std::string(key);
}

// The sheet as the tab shell and the article pages show it, drawn with the shipped strings tables
// and icons. Set VAROK_DOCS_DIR to the repository's docs folder to refresh the committed pictures.
TEST_F(ShareSheetViewTest, PicturesOfTheScreensSheetInBothLanguages) {
    ui::TextMeasurer::setShared(nullptr);
    // Gives the picture a white ground behind the sheet's dimmed overlay.
    root->view()->setBackgroundColor(ui::Color::whiteColor());
    // Keys in the same order as kIcons, spelled as the strings table has them.
    const char* const keys[] = {"SHARE_TITLE_WECHAT_FRIEND",
                                "SHARE_TITLE_WECHAT_SIRCLE",
                                "SHARE_TITLE_WECHAT_COLLECTION",
                                "SHARE_TITLE_QZONE",
                                "SHARE_TITLE_QQ",
                                "SHARE_TITLE_SINA_WEIBO"};
    struct Case {
        std::string language;
        const char* suffix;
    };
    // The suffix names the picture file: share-sheet-ug.png and share-sheet-zh.png.
    for (const Case& c : {Case{"ug", "ug"}, Case{"zh-Hans", "zh"}}) {
        SCOPED_TRACE(c.language);
        // For the rest of this pass, the app font name and the user language come from the current
        // language's table.
        ViewsHost::setAppFontNameSource([&] { return tableText(c.language, "font_app"); });
        ViewsHost::setUserLanguageSource([&] { return std::optional<std::string>(c.language); });
        Names captions;
        for (const char* key : keys) captions.push_back(tableText(c.language, key));
        // tableText falls back to the key itself, so a first caption equal to its key means the
        // table or the entry is missing.
        ASSERT_NE(captions[0], keys[0]) << "the strings table lacks the share captions";

        auto sheet =
            ShareSheetView::initWithTitle(std::nullopt, delegate, std::nullopt, captions, kIcons);
        sheet->showInView(nullptr);
        advance(ShareSheetView::kAnimationDuration);
        window->layoutIfNeeded();
        // Rendered at scale 2, two pixels to the point, so every point coordinate below is
        // doubled.
        ui::ImagePtr picture = ui::Renderer::renderImage(*window, 2);
        ASSERT_TRUE(picture);

        // The Uyghur captions read from the right, the ones that start with "QQ" too.
        for (const auto& label : panelViews<ui::Label>(*sheet)) {
            // The writing direction follows only the language, not the first letters of each
            // caption.
            EXPECT_EQ(label->baseWritingDirection(), c.language == "ug"
                                                         ? ui::WritingDirection::RightToLeft
                                                         : ui::WritingDirection::Natural)
                << label->text();
        }

        // Every icon is the resource image of its name, drawn in its place (two pixels a point).
        auto icons = panelViews<ui::Button>(*sheet);
        ASSERT_EQ(icons.size(), kIcons.size());
        // The panel top for six icons with no title and no cancel button: 480 - 205 = 275.
        const double panelTop = 480 - 205;
        for (std::size_t i = 0; i < icons.size(); ++i) {
            SCOPED_TRACE(kIcons[i]);
            ui::ImagePtr icon = icons[i]->backgroundImage(ui::Control::Normal);
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->name(), kIcons[i]);
            EXPECT_EQ(icon->scale(), 2);
            // A point of the icon's coloured ground, left of its glyph.
            ui::Rect frame = icons[i]->frame();
            // Samples 8 points in from the icon's left edge at its vertical middle (50 / 2 = 25).
            // For the first icon at x 42.5, y 25 that is pixel (2 × 50.5, 2 × 325) = (101, 650).
            ui::Color drawn = picture->pixel(static_cast<int>(2 * (frame.x() + 8)),
                                             static_cast<int>(2 * (panelTop + frame.y() + 25)));
            // The same spot in the icon's own pixels: at its scale of 2, 8 and 25 points become 16
            // and 50.
            ui::Color own = icon->pixel(16, 50);
            // Each channel may differ from the icon's own colour by at most 0.05.
            EXPECT_NEAR(drawn.red, own.red, 0.05);
            EXPECT_NEAR(drawn.green, own.green, 0.05);
            EXPECT_NEAR(drawn.blue, own.blue, 0.05);
            // Its caption leaves ink in the three points below it.
            bool ink = false;
            // Scans a band from 3 to 23 points below the icon's bottom, widened 15 points on each
            // side, and stops at the first pixel whose red is under 0.5 against the white panel.
            for (int y = static_cast<int>(2 * (panelTop + frame.maxY() + 3));
                 y < 2 * (panelTop + frame.maxY() + 23) && !ink; ++y) {
                for (int x = static_cast<int>(2 * (frame.x() - 15));
                     x < 2 * (frame.maxX() + 15) && !ink; ++x) {
                    ink = picture->pixel(x, y).red < 0.5;
                }
            }
            EXPECT_TRUE(ink);
        }

        std::string name = std::string("share-sheet-") + c.suffix + ".png";
        testsupport::writePicture(*picture, name);
        // Clears the sheet so the next language starts with nothing on screen.
        ShareSheetView::hide();
    }
}

// The sheet in each language with that language's strings table: as the screens show it (six
// captioned icons, no title, no cancel button), and with the title and cancel button that the
// sheet can also carry.
struct SheetLook {
    const char* language;
    const char* cancel;
    const char* screens;
    const char* full;
};

// Without a title, captions are sized to their text and centred under their icons (24.5 + 86 / 2 =
// 67.5, the first column's centre); with a title they become fixed 70×20 boxes. The full panel is
// 65 + 2×85 + 60 = 295 tall, so its top is 480 - 295 = 185. The cancel title is centred in its
// 240×40 button: (240 - 27) / 2 = 106.5 and (40 - 22) / 2 = 9.
const SheetLook kSheetLooks[] = {
    {"ug", "ياق",
     "ShareSheetView (0,0,320,480) bg=#00000033\n"
     "  View (0,275,320,205) bg=#ffffff\n"
     "    Button (42.5,25,50,50) background=WECHAT_FRIEND\n"
     "    Button (135,25,50,50) tag=1 background=FRIEND_CIRCLE\n"
     "    Button (227.5,25,50,50) tag=2 background=WECHAT_COLLECTION\n"
     "    Button (42.5,110,50,50) tag=3 background=QZONE\n"
     "    Button (135,110,50,50) tag=4 background=QQ\n"
     "    Button (227.5,110,50,50) tag=5 background=SINA_WEIBO\n"
     "    Label (24.5,78,86,29) bg=#00000000 text=\"ئۈندىدار دوستلىرى\" align=center lines=2 "
     "direction=rtl "
     "font=\"UKIJ CJK\",12\n"
     "    Label (117,78,86,29) bg=#00000000 text=\"دوستلار چەمبىرىكى\" align=center lines=2 "
     "direction=rtl "
     "font=\"UKIJ CJK\",12\n"
     "    Label (209.5,78,86,29) bg=#00000000 text=\"ئۈندىدار ساقلىمىسى\" "
     "align=center lines=2 direction=rtl font=\"UKIJ CJK\",12\n"
     "    Label (36.5,163,62,20) bg=#00000000 text=\"QQ بوشلۇقى\" align=center direction=rtl "
     "font=\"UKIJ CJK\",12\n"
     "    Label (126,163,68,20) bg=#00000000 text=\"QQ دوستلىرى\" align=center direction=rtl "
     "font=\"UKIJ CJK\",12\n"
     "    Label (221.5,163,62,20) bg=#00000000 text=\"سىنا ۋېيبو\" align=center direction=rtl "
     "font=\"UKIJ CJK\",12\n",
     "ShareSheetView (0,0,320,480) bg=#00000033\n"
     "  View (0,185,320,295) bg=#ffffff\n"
     "    Label (30,15,260,35) bg=#00000000 shadow=#000000,(0,0.8),0 "
     "text=\"ئەسكەرتىش\" align=center lines=2 direction=rtl font=\"UKIJ CJK\",18\n"
     "    Button (42.5,65,50,50) background=WECHAT_FRIEND\n"
     "    Button (135,65,50,50) tag=1 background=FRIEND_CIRCLE\n"
     "    Button (227.5,65,50,50) tag=2 background=WECHAT_COLLECTION\n"
     "    Button (42.5,150,50,50) tag=3 background=QZONE\n"
     "    Button (135,150,50,50) tag=4 background=QQ\n"
     "    Button (227.5,150,50,50) tag=5 background=SINA_WEIBO\n"
     "    Label (30,115,70,20) bg=#00000000 text=\"ئۈندىدار دوستلىرى\" align=center direction=rtl "
     "font=\"UKIJ CJK\",12\n"
     "    Label (130,115,70,20) bg=#00000000 text=\"دوستلار چەمبىرىكى\" align=center direction=rtl "
     "font=\"UKIJ CJK\",12\n"
     "    Label (230,115,70,20) bg=#00000000 text=\"ئۈندىدار ساقلىمىسى\" align=center "
     "direction=rtl "
     "font=\"UKIJ CJK\",12\n"
     "    Label (30,200,70,20) bg=#00000000 text=\"QQ بوشلۇقى\" align=center direction=rtl "
     "font=\"UKIJ CJK\",12\n"
     "    Label (130,200,70,20) bg=#00000000 text=\"QQ دوستلىرى\" align=center direction=rtl "
     "font=\"UKIJ CJK\",12\n"
     "    Label (230,200,70,20) bg=#00000000 text=\"سىنا ۋېيبو\" align=center direction=rtl "
     "font=\"UKIJ CJK\",12\n"
     "    Button (40,235,240,40) tag=6 radius=5 clips border=0.5,#000000cc "
     "title=\"ياق\" font=\"UKIJ CJK\",18 titleColor=#ffffff background=#353535\n"
     "      Label (106.5,9,27,22) text=\"ياق\" font=\"UKIJ CJK\",18 textColor=#ffffff\n"},
    {"zh-Hans", "取消",
     "ShareSheetView (0,0,320,480) bg=#00000033\n"
     "  View (0,275,320,205) bg=#ffffff\n"
     "    Button (42.5,25,50,50) background=WECHAT_FRIEND\n"
     "    Button (135,25,50,50) tag=1 background=FRIEND_CIRCLE\n"
     "    Button (227.5,25,50,50) tag=2 background=WECHAT_COLLECTION\n"
     "    Button (42.5,110,50,50) tag=3 background=QZONE\n"
     "    Button (135,110,50,50) tag=4 background=QQ\n"
     "    Button (227.5,110,50,50) tag=5 background=SINA_WEIBO\n"
     "    Label (54.5,78,26,20) bg=#00000000 text=\"微信好友\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Label (144,78,32,20) bg=#00000000 text=\"微信朋友圈\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Label (239.5,78,26,20) bg=#00000000 text=\"微信收藏\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Label (54.5,163,26,20) bg=#00000000 text=\"QQ空间\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Label (147,163,26,20) bg=#00000000 text=\"QQ好友\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Label (239.5,163,26,20) bg=#00000000 text=\"新浪微博\" align=center "
     "font=\"UKIJ CJK\",12\n",
     "ShareSheetView (0,0,320,480) bg=#00000033\n"
     "  View (0,185,320,295) bg=#ffffff\n"
     "    Label (30,15,260,35) bg=#00000000 shadow=#000000,(0,0.8),0 text=\"提示\" "
     "align=center lines=2 font=\"UKIJ CJK\",18\n"
     "    Button (42.5,65,50,50) background=WECHAT_FRIEND\n"
     "    Button (135,65,50,50) tag=1 background=FRIEND_CIRCLE\n"
     "    Button (227.5,65,50,50) tag=2 background=WECHAT_COLLECTION\n"
     "    Button (42.5,150,50,50) tag=3 background=QZONE\n"
     "    Button (135,150,50,50) tag=4 background=QQ\n"
     "    Button (227.5,150,50,50) tag=5 background=SINA_WEIBO\n"
     "    Label (30,115,70,20) bg=#00000000 text=\"微信好友\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Label (130,115,70,20) bg=#00000000 text=\"微信朋友圈\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Label (230,115,70,20) bg=#00000000 text=\"微信收藏\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Label (30,200,70,20) bg=#00000000 text=\"QQ空间\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Label (130,200,70,20) bg=#00000000 text=\"QQ好友\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Label (230,200,70,20) bg=#00000000 text=\"新浪微博\" align=center "
     "font=\"UKIJ CJK\",12\n"
     "    Button (40,235,240,40) tag=6 radius=5 clips border=0.5,#000000cc "
     "title=\"取消\" font=\"UKIJ CJK\",18 titleColor=#ffffff background=#353535\n"
     "      Label (111,9,18,22) text=\"取消\" font=\"UKIJ CJK\",18 textColor=#ffffff\n"},
};

class ShareSheetViewLookTest : public ShareSheetViewTest,
                               public ::testing::WithParamInterface<SheetLook> {};

TEST_P(ShareSheetViewLookTest, PinsTheLookOfTheShownSheet) {
    const SheetLook& look = GetParam();
    // Captions and the title below are read through ViewsHost::text while this object for
    // look.language is alive.
    testviews::StringsTableLanguage strings(look.language);
    Names captions;
    for (const char* key :
         {"SHARE_TITLE_WECHAT_FRIEND", "SHARE_TITLE_WECHAT_SIRCLE", "SHARE_TITLE_WECHAT_COLLECTION",
          "SHARE_TITLE_QZONE", "SHARE_TITLE_QQ", "SHARE_TITLE_SINA_WEIBO"}) {
        captions.push_back(ViewsHost::text(key));
    }
    // Builds, shows and settles a sheet, lays it out, dumps it, then hides it, so the second call
    // starts with no sheet on the root view.
    auto shown = [&](std::optional<std::string> title, std::optional<std::string> cancel) {
        auto sheet = ShareSheetView::initWithTitle(title, delegate, cancel, captions, kIcons);
        sheet->showInView(root->view());
        advance(ShareSheetView::kAnimationDuration);
        sheet->layoutIfNeeded();
        std::string dump = ui::ViewDump::dump(*sheet);
        ShareSheetView::hide();
        return dump;
    };
    EXPECT_EQ(shown(std::nullopt, std::nullopt), look.screens);
    // The title is the table's text for the "alert" key, and the cancel title comes from the look.
    EXPECT_EQ(shown(ViewsHost::text("alert"), look.cancel), look.full);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ShareSheetViewLookTest, ::testing::ValuesIn(kSheetLooks),
                         [](const auto& info) {
                             // Turns the language code into the instance name, since a hyphenated
                             // code such as zh-Hans is not a valid test name on its own.
                             return testviews::languageTestName(info.param.language);
                         });

}  // namespace share_sheet_view_test
