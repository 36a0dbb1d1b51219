/*
 * Drives the photo-source sheet end to end in a fake 320 x 480 environment. A test screen presents
 * the sheet, and taps on its buttons open an image picker whose editing step is then completed or
 * cancelled. The screen acts as the sheet's delegate and records each delivered picture. Each test
 * follows the same order of calls: present the sheet, tap a button, advance or idle the run loop
 * so presentations and file reads finish, then check what the screen received and whether the
 * sheet and picker are gone. A parameterized suite pins the sheet's view dump in both
 * strings-table languages.
 */
#include "views/PhotoPickerSheetView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/FakeTextMeasurer.hpp"
#include "platform/ui/ImageCropView.hpp"
#include "platform/ui/ImagePickerController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"
#include "tests/views/StringsTableLanguage.hpp"
#include "views/ViewsHost.hpp"

namespace photo_picker_sheet_view_test {

using Source = ui::ImagePickerController::SourceType;

// A screen that takes pictures; it notes whether the sheet had already left when it got one.
class PhotoScreen : public ui::ViewController, public PhotoPickerSheetViewDelegate {
public:
    // Called once per delivered picture, with the flag pushed alongside, so images[i] and
    // sheetGoneAtDelivery[i] describe the same delivery.
    void photoFromImagePickerView(const ui::ImagePtr& image) override {
        images.push_back(image);
        sheetGoneAtDelivery.push_back(!sheetOnScreen());
    }
    // Looks only at direct subviews of the screen's view, so a sheet nested deeper would not
    // count.
    bool sheetOnScreen() {
        for (const auto& view : this->view()->subviews())
            if (std::dynamic_pointer_cast<PhotoPickerSheetView>(view)) return true;
        return false;
    }
    std::vector<ui::ImagePtr> images;
    std::vector<bool> sheetGoneAtDelivery;
};

class PhotoPickerSheetViewTest : public ::testing::Test {
protected:
    // The screen becomes root and the window key before any test presents on it. The 4 x 3 red
    // PNG, 12 pixels in all, is what the album picker later reads through pickImageFromFile.
    void SetUp() override {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        auto image = ui::Image::fromPixels(4, 3, std::vector<ui::Color>(12, ui::Color::redColor()));
        ASSERT_TRUE(image && image->writePng(photo));
    }
    void advance(double seconds) { loop->advance(core::seconds(seconds)); }

    // Scans only the sheet's direct subviews and compares the Normal-state title exactly; returns
    // nullptr when none matches.
    static std::shared_ptr<ui::Button> buttonTitled(const PhotoPickerSheetView& sheet,
                                                    const std::string& title) {
        for (const auto& view : sheet.subviews()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(view);
            if (button && button->title(ui::Control::Normal) == title) return button;
        }
        return nullptr;
    }
    std::shared_ptr<ui::ImagePickerController> presentedPicker() const {
        return std::dynamic_pointer_cast<ui::ImagePickerController>(
            screen->presentedViewController());
    }
    // Puts the sheet up and opens the album picker from it, leaving the sheet owned by the
    // screen's view alone, as a caller that keeps no reference would.
    std::shared_ptr<ui::ImagePickerController> openAlbum() {
        auto sheet = PhotoPickerSheetView::presentInViewController(screen);
        EXPECT_TRUE(injector.tap(*buttonTitled(*sheet, "相册")));
        // One second of run-loop time lets the picker's presentation happen before
        // presentedViewController is read; the cast yields nullptr if something else is presented.
        advance(1);
        return presentedPicker();
    }

    testsupport::TestEnvironment env{
        {.text = testsupport::Text::Fake, .device = {.screenSize = {320, 480}}}};
    // Points into env, which is declared first and so is constructed before this pointer is taken.
    core::RunLoop* loop = &env.loop();
    ui::EventInjector injector;
    testsupport::TemporaryFolder folder;
    std::filesystem::path photo = folder.path() / "photo.png";
    // Same 320 x 480 size as the device screen, which is why the sheet's frame equals the whole
    // window.
    std::shared_ptr<ui::Window> window = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
    std::shared_ptr<PhotoScreen> screen = ui::create<PhotoScreen>();
};

TEST_F(PhotoPickerSheetViewTest, LaysTwoButtonsAlongTheBottomOverTheScreen) {
    auto sheet = PhotoPickerSheetView::presentInViewController(screen);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->superview(), screen->view());
    EXPECT_EQ(sheet->delegateViewController(), screen);
    EXPECT_EQ(sheet->frame(), (ui::Rect{0, 0, 320, 480}));

    struct Expected {
        const char* title;
        ui::Rect frame;
    };
    // The buttons split the 320-point width into two halves of 160 and sit in the last 100 points
    // of the 480-point height, so both start at y = 480 - 100 = 380.
    for (const Expected& e :
         {Expected{"拍摄", {0, 380, 160, 100}}, Expected{"相册", {160, 380, 160, 100}}}) {
        SCOPED_TRACE(e.title);
        auto button = buttonTitled(*sheet, e.title);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), e.frame);
        EXPECT_EQ(button->titleColor(ui::Control::Normal), ui::Color::black());
    }
    // Without a view controller there is nothing to present in, and no sheet is returned.
    EXPECT_EQ(PhotoPickerSheetView::presentInViewController(nullptr), nullptr);
}

TEST_F(PhotoPickerSheetViewTest, AlbumPictureReachesTheScreenAfterTheSheetHasLeft) {
    auto picker = openAlbum();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), Source::PhotoLibrary);
    EXPECT_TRUE(picker->allowsEditing());
    // The sheet stays under the picker until the picker answers.
    EXPECT_TRUE(screen->sheetOnScreen());

    // Hands the file to the picker as if chosen from the album; the picture comes back only after
    // the crop step.
    ASSERT_TRUE(picker->pickImageFromFile(photo));
    loop->runUntilIdle();  // the photo is read off the main loop
    // The picker's editing step shows it first.
    EXPECT_TRUE(screen->images.empty());
    ASSERT_TRUE(picker->cropView());
    ASSERT_TRUE(injector.tap(*picker->cropView()->useButton()));
    // The Use tap delivers synchronously: the picture is at the screen before any further loop
    // time passes.
    ASSERT_EQ(screen->images.size(), 1u);
    // The edited picture: the 4 x 3 photo's centred square, where the editing step starts.
    EXPECT_EQ(screen->images[0]->pixelWidth(), 3);
    EXPECT_EQ(screen->images[0]->pixelHeight(), 3);
    // true here means the sheet had already been removed from the screen's view when the delegate
    // was called.
    EXPECT_EQ(screen->sheetGoneAtDelivery, std::vector<bool>{true});

    // The picker's dismissal still needs loop time after delivery; only then is nothing presented.
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_FALSE(screen->sheetOnScreen());
}

TEST_F(PhotoPickerSheetViewTest, CancelDismissesThePickerAndRemovesTheSheetWithoutAPicture) {
    auto picker = openAlbum();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->cancel());
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_FALSE(screen->sheetOnScreen());
    EXPECT_TRUE(screen->images.empty());
}

TEST_F(PhotoPickerSheetViewTest, CameraButtonOpensTheCameraOrWarnsWithoutOne) {
    // The camera case runs first. Each pass must leave no sheet on the screen, as checked at the
    // end of the loop, so the next pass starts clean.
    for (bool camera : {true, false}) {
        SCOPED_TRACE(camera);
        ui::ImagePickerController::setCameraAvailableForTesting(camera);
        auto sheet = PhotoPickerSheetView::presentInViewController(screen);
        ASSERT_TRUE(injector.tap(*buttonTitled(*sheet, "拍摄")));
        advance(1);

        // The platform's alert, which lays itself over the key window.
        std::shared_ptr<ui::AlertView> alert;
        // Keeps the last AlertView among the window's direct subviews; stays null when no alert
        // was shown.
        for (const auto& view : window->subviews())
            if (auto found = std::dynamic_pointer_cast<ui::AlertView>(view)) alert = found;
        if (camera) {
            auto picker = presentedPicker();
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->sourceType(), Source::Camera);
            EXPECT_EQ(alert, nullptr);
            // Cancelling the camera picker is what removes the sheet in this pass, as the shared
            // check below expects.
            ASSERT_TRUE(picker->cancel());
            advance(1);
        } else {
            EXPECT_EQ(screen->presentedViewController(), nullptr);
            ASSERT_TRUE(alert);
            EXPECT_TRUE(alert->isVisible());
            EXPECT_EQ(alert->title(), "");
            EXPECT_EQ(alert->message(),
                      "Test on real device, camera is not available in simulator");
            EXPECT_EQ(alert->numberOfButtons(), 1);
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
            // The warning leaves the sheet in place for the album; OK only closes the warning.
            EXPECT_TRUE(screen->sheetOnScreen());
            ASSERT_TRUE(injector.tap(*alert->buttonAtIndex(0)));
            EXPECT_FALSE(alert->isVisible());
            EXPECT_TRUE(screen->sheetOnScreen());
            EXPECT_EQ(screen->presentedViewController(), nullptr);
            // The warning path never removes the sheet, so it is taken off by hand before the
            // shared check.
            sheet->removeFromSuperview();
        }
        EXPECT_FALSE(screen->sheetOnScreen());
    }
}

TEST_F(PhotoPickerSheetViewTest, TapOnTheBackdropRemovesTheSheet) {
    auto sheet = PhotoPickerSheetView::presentInViewController(screen);
    // Drops the test's reference, leaving the sheet held only through the screen's view hierarchy.
    sheet.reset();
    // (100, 100) lies above the button row that starts at y = 380, so the tap hits the backdrop
    // rather than a button.
    injector.tapAt({100, 100});
    advance(1);
    EXPECT_FALSE(screen->sheetOnScreen());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// A screen that is not a PhotoPickerSheetViewDelegate gets no picture, yet the sheet must still
// leave and the picker must still close after Use.
TEST_F(PhotoPickerSheetViewTest, ScreenThatTakesNoPicturesStillSeesTheSheetLeave) {
    auto plain = ui::create<ui::ViewController>();
    window->setRootViewController(plain);
    auto sheet = PhotoPickerSheetView::presentInViewController(plain);
    ASSERT_TRUE(injector.tap(*buttonTitled(*sheet, "相册")));
    advance(1);
    auto picker =
        std::dynamic_pointer_cast<ui::ImagePickerController>(plain->presentedViewController());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->pickImageFromFile(photo));
    loop->runUntilIdle();
    ASSERT_TRUE(picker->cropView());
    ASSERT_TRUE(injector.tap(*picker->cropView()->useButton()));
    advance(1);
    EXPECT_EQ(sheet->superview(), nullptr);
    EXPECT_EQ(plain->presentedViewController(), nullptr);
}

// The sheet keeps its Chinese titles whatever the strings table: two black titles along the
// bottom over a dimmed backdrop.
class PhotoPickerSheetViewLookTest : public PhotoPickerSheetViewTest,
                                     public ::testing::WithParamInterface<const char*> {};

TEST_P(PhotoPickerSheetViewLookTest, PinsTheLookOfThePresentedSheet) {
    testviews::StringsTableLanguage strings(GetParam());
    auto sheet = PhotoPickerSheetView::presentInViewController(screen);
    ASSERT_TRUE(sheet);
    sheet->layoutIfNeeded();
    // Each label is centred in its 160 x 100 button: x = (160 - 15) / 2 = 72.5 and y = (100 - 18)
    // / 2 = 41, from the fake text measurer's 15 x 18 size for the two-character title.
    EXPECT_EQ(ui::ViewDump::dump(*sheet),
              "PhotoPickerSheetView (0,0,320,480)\n"
              "  View (0,0,320,480) bg=#0000004d\n"
              "  Button (0,380,160,100) title=\"拍摄\" titleColor=#000000\n"
              "    Label (72.5,41,15,18) text=\"拍摄\" font=\"sans-serif\",15\n"
              "  Button (160,380,160,100) title=\"相册\" titleColor=#000000\n"
              "    Label (72.5,41,15,18) text=\"相册\" font=\"sans-serif\",15\n");
}

// Runs the same expected dump under both strings tables; each test name's suffix comes from
// languageTestName.
INSTANTIATE_TEST_SUITE_P(BothLanguages, PhotoPickerSheetViewLookTest,
                         ::testing::Values("ug", "zh-Hans"),
                         [](const auto& info) { return testviews::languageTestName(info.param); });

}  // namespace photo_picker_sheet_view_test
