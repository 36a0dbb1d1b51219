/*
 * Checks Screen's static queries against views in the test environment's 320x480 window.
 * findShowing returns the topmost visible view whose shown text matches, and an exact text wins
 * over one that merely contains it. isVisible decides what counts as seen. shownText gives what a
 * text field displays. writePng draws the whole screen, every window included.
 */
#include "app/runner/Screen.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace runner {
namespace screen_test {

class ScreenTest : public ::testing::Test {
protected:
    // Returns the label it adds so that tests can compare it by pointer with what findShowing
    // returns.
    std::shared_ptr<ui::Label> label(const ui::ViewPtr& parent, ui::Rect frame, std::string text) {
        auto view = parent->addNewSubview<ui::Label>(frame);
        view->setText(std::move(text));
        return view;
    }

    // Fake text keeps the results independent of real fonts, and the window is the key window the
    // tests add views to.
    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake, .window = ui::Rect(0, 0, 320, 480)}};
    const std::shared_ptr<ui::Window>& window = env.window();
};

TEST_F(ScreenTest, TheTopmostViewShowingTheTextIsFoundAndAnExactTextComesFirst) {
    auto below = label(window, {10, 10, 100, 20}, "Home");
    auto above = label(window, {10, 10, 100, 20}, "Home");
    auto longer = label(window, {10, 40, 100, 20}, "Home page");
    // Both exact labels share a frame, so the one added later lies above and wins. "Home page"
    // also contains "Home" but loses to the exact match.
    EXPECT_EQ(Screen::findShowing("Home"), above);
    // "page" has no exact match, so a label that only contains it is found.
    EXPECT_EQ(Screen::findShowing("page"), longer);

    // A view inside a later sibling lies above the earlier sibling and its subviews.
    auto panel = window->addNewSubview<ui::View>(ui::Rect(0, 0, 320, 100));
    auto inPanel = label(panel, {0, 0, 100, 20}, "Home");
    EXPECT_EQ(Screen::findShowing("Home"), inPanel);

    // A window shown above the key window covers it.
    auto sheet = ui::create<ui::Window>(ui::Rect(0, 280, 320, 200));
    // Level 1 places the sheet above the key window, so its label covers all the others.
    sheet->setWindowLevel(1);
    sheet->makeKeyAndVisible();
    auto onSheet = label(sheet, {0, 0, 100, 20}, "Home");
    EXPECT_EQ(Screen::findShowing("Home"), onSheet);
    EXPECT_EQ(Screen::findShowing("Nowhere"), nullptr);
    // Once the sheet is no longer visible, the search falls back to the panel's label.
    sheet->resignVisible();
    EXPECT_EQ(Screen::findShowing("Home"), inPanel);
}

TEST_F(ScreenTest, ViewsThatCannotBeSeenAreNotFound) {
    struct Case {
        const char* what;
        std::function<void(ui::View& parent, ui::Label& label)> hide;
    };
    const Case cases[] = {
        {"hidden", [](ui::View&, ui::Label& l) { l.setHidden(true); }},
        {"under a hidden parent", [](ui::View& p, ui::Label&) { p.setHidden(true); }},
        {"transparent", [](ui::View&, ui::Label& l) { l.setAlpha(0); }},
        {"under a transparent parent", [](ui::View& p, ui::Label&) { p.setAlpha(0.001); }},
        {"clipped away by its parent",
         [](ui::View& p, ui::Label&) {
             // Clipped to 5x5, the parent cuts away the whole label, which starts at 10,10.
             p.setClipsToBounds(true);
             p.setFrame({0, 0, 5, 5});
         }},
        {"off the window",
         [](ui::View&, ui::Label& l) {
             // The label starts at x 400, past the 320-point-wide window.
             l.setFrame({400, 10, 50, 20});
         }},
        {"of no size",
         [](ui::View&, ui::Label& l) {
             l.setFrame({10, 10, 0, 20});
         }},
        {"out of any window", [](ui::View& p, ui::Label&) { p.removeFromSuperview(); }},
    };
    // Each case gets a new parent and first asserts that the label is found. That way only the
    // hiding step makes it vanish. The parent is removed afterwards so the cases do not stack.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = window->addNewSubview<ui::View>(ui::Rect(0, 0, 320, 100));
        auto shown = label(parent, {10, 10, 100, 20}, "Shown");
        ASSERT_EQ(Screen::findShowing("Shown"), shown);
        c.hide(*parent, *shown);
        EXPECT_FALSE(Screen::isVisible(*shown));
        EXPECT_EQ(Screen::findShowing("Shown"), nullptr);
        parent->removeFromSuperview();
    }
    // A parent that does not clip leaves a subview outside its bounds on screen.
    auto parent = window->addNewSubview<ui::View>(ui::Rect(0, 0, 5, 5));
    auto outside = label(parent, {10, 10, 100, 20}, "Outside");
    EXPECT_EQ(Screen::findShowing("Outside"), outside);
}

TEST_F(ScreenTest, ATextFieldShowsItsPlaceholderWhileEmptyAndHidesASecret) {
    auto field = window->addNewSubview<ui::TextField>(ui::Rect(10, 10, 200, 30));
    field->setPlaceholder("Password");
    EXPECT_EQ(Screen::findShowing("Password"), field);
    // Once secure and filled, the field shows neither the secret nor its placeholder, so shownText
    // is empty.
    field->setSecureTextEntry(true);
    field->setText("hunter2");
    EXPECT_EQ(Screen::shownText(*field), "");
    EXPECT_EQ(Screen::findShowing("hunter2"), nullptr);
    field->setSecureTextEntry(false);
    EXPECT_EQ(Screen::findShowing("hunter2"), field);
}

TEST_F(ScreenTest, ThePictureIsTheWholeScreenWithEveryWindow) {
    window->setBackgroundColor(ui::Color::whiteColor());
    auto sheet = ui::create<ui::Window>(ui::Rect(0, 280, 320, 200));
    sheet->setBackgroundColor(ui::Color::redColor());
    sheet->makeKeyAndVisible();
    // The file goes in a subfolder the test does not create beforehand.
    testsupport::TemporaryFolder folder;
    auto file = folder.path() / "shots" / "screen.png";
    ASSERT_TRUE(Screen::writePng(file));
    auto image = ui::Image::fromFile(file);
    ASSERT_TRUE(image);
    const ui::Device& device = ui::Device::current();
    // The picture covers the device's screen in pixels, at its scale, not just the key window.
    EXPECT_EQ(image->pixelWidth(), device.screenSize.width * device.scale);
    EXPECT_EQ(image->pixelHeight(), device.screenSize.height * device.scale);
    // The key window in white, the sheet in red over it, black where no window is.
    EXPECT_EQ(image->pixel(100, 100), ui::Color::whiteColor());
    EXPECT_EQ(image->pixel(100, 700), ui::Color::redColor());
    EXPECT_EQ(image->pixel(700, 100), ui::Color::black());
}

}  // namespace screen_test
}  // namespace runner
