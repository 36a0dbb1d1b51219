/*
 * Tests how ImagePickerController reads a chosen file off the main loop, optionally passes it
 * through a crop-editing step, and then answers its delegate once: picked, cancelled or
 * unreadable. The fixture writes a real 3 x 2 red PNG and a text file named like a PNG. A
 * recording delegate keeps each answer in order. Tests drive each read to completion by running
 * the loop until idle through read(). Most cases build a fresh controller, because a controller
 * that has answered refuses any further pick or cancel.
 */
#include "platform/ui/ImagePickerController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/CropSquare.hpp"
#include "platform/ui/EventInjector.hpp"
#include "platform/ui/ImageCropView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace image_picker_controller_test {

// Each callback appends its name to calls in the order it arrives, and picks also keep their
// result. Tests can then check which answers came, how many came, and what was handed over.
class RecordingDelegate : public ui::ImagePickerControllerDelegate {
public:
    void imagePickerController(ui::ImagePickerController&,
                               const ui::ImagePickerResult& result) override {
        calls.push_back("picked");
        results.push_back(result);
    }
    void imagePickerControllerDidCancel(ui::ImagePickerController&) override {
        calls.push_back("cancel");
    }
    void imagePickerControllerCouldNotRead(ui::ImagePickerController&,
                                           ui::ImageDecodeError) override {
        calls.push_back("unreadable");
    }
    std::vector<std::string> calls;
    std::vector<ui::ImagePickerResult> results;
};

class ImagePickerControllerTest : public ::testing::Test {
protected:
    // Only the fixture's picker gets the delegate here; a test that makes its own controller has
    // to set it again.
    void SetUp() override {
        picker->setDelegate(delegate);
        auto image = ui::Image::fromPixels(3, 2, std::vector<ui::Color>(6, ui::Color::redColor()));
        // ASSERT_TRUE in SetUp stops the test before its body runs if the PNG could not be made or
        // written.
        ASSERT_TRUE(image && image->writePng(photo));
        // The name ends in .png but the bytes are text, so any failure comes from the content, not
        // the extension.
        testsupport::writeFile(notAnImage, "plain text, not a picture");
    }

    testsupport::TestEnvironment env;
    testsupport::TemporaryFolder folder;
    std::filesystem::path photo = folder.path() / "photo.png";
    std::filesystem::path notAnImage = folder.path() / "notes.png";
    // Shared so that DelegateThatIsGoneIsNotCalled can drop this only owner with reset() and check
    // that the picker still finishes.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<ui::ImagePickerController> picker = ui::create<ui::ImagePickerController>();

    // Lets the file being read arrive.
    void read() { env.loop().runUntilIdle(); }
};

TEST_F(ImagePickerControllerTest, DeliversTheDecodedFileWithAnEditedCopyOnlyWhenEditingIsAllowed) {
    // A fresh controller is used for each setting because a finished one refuses new picks.
    // Results are cleared so that index 0 always belongs to this round.
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        auto fresh = ui::create<ui::ImagePickerController>();
        fresh->setDelegate(delegate);
        fresh->setAllowsEditing(editing);
        delegate->results.clear();

        ASSERT_TRUE(fresh->pickImageFromFile(photo));
        // A picture from anywhere may take a while: the main loop goes on meanwhile.
        EXPECT_TRUE(delegate->results.empty()) << "decoded on the main loop";
        EXPECT_TRUE(fresh->isReading());
        read();
        EXPECT_FALSE(fresh->isReading());
        if (editing) {
            // The editing step shows the picture first, and the square chosen there is used.
            EXPECT_TRUE(delegate->results.empty());
            ASSERT_TRUE(fresh->isEditing());
            ASSERT_TRUE(fresh->cropView());
            EXPECT_EQ(fresh->cropView()->superview(), fresh->view());
            // While the editing step is showing, the controller counts as busy and refuses a
            // second file.
            EXPECT_FALSE(fresh->pickImageFromFile(photo)) << "one picture at a time";
            // The use button's action is sent directly, so no window or input injection is needed
            // here.
            fresh->cropView()->useButton()->sendActionsForControlEvents(ui::Control::TouchUpInside);
            EXPECT_FALSE(fresh->isEditing());
        }
        ASSERT_EQ(delegate->results.size(), 1u);
        const auto& result = delegate->results[0];
        ASSERT_TRUE(result.originalImage);
        EXPECT_EQ(result.originalImage->pixelWidth(), 3);
        EXPECT_EQ(result.originalImage->pixelHeight(), 2);
        // editedImage is present exactly when editing was allowed; the original is delivered
        // either way.
        ASSERT_EQ(result.editedImage != nullptr, editing);
        if (editing) {
            // Untouched, the square is the one the editing step starts from.
            EXPECT_EQ(result.editedImage->pixelWidth(), 2);
            EXPECT_EQ(result.editedImage->pixelHeight(), 2);
        }
        EXPECT_TRUE(fresh->hasFinished());
    }
}

// The editing step as a person uses it: a drag moves the square, a drag on a corner scales it, and
// what the use button hands over is that square of the picture; its cancel button cancels.
TEST_F(ImagePickerControllerTest, TheSquareChosenInTheEditingStepIsWhatIsUsed) {
    // 300 x 100: the left third red, the middle third green, the right third blue.
    std::vector<ui::Color> pixels;
    // Row-major order, 300 pixels a row: x 0 to 99 red, 100 to 199 green, 200 to 299 blue.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) {
            pixels.push_back(x < 100   ? ui::Color::redColor()
                             : x < 200 ? ui::Color::rgb(0, 1, 0)
                                       : ui::Color::rgb(0, 0, 1));
        }
    }
    const auto wide = folder.path() / "wide.png";
    ASSERT_TRUE(ui::Image::fromPixels(300, 100, pixels)->writePng(wide));
    // A visible window gives the crop view real screen geometry, so injected drags and taps land
    // on it.
    auto window = ui::create<ui::Window>(ui::Rect(0, 0, 320, 480));
    window->makeKeyAndVisible();

    enum class Then { Use, Cancel };
    struct Case {
        const char* what;
        // Drags, in the picture's own pixels (converted to points on screen).
        std::vector<std::pair<ui::Point, ui::Point>> drags;
        Then then;
        ui::Rect square;   // chosen, in the picture's pixels
        ui::Color colour;  // of the picture used
    };
    const Case cases[] = {
        {"untouched", {}, Then::Use, {100, 0, 100, 100}, ui::Color::rgb(0, 1, 0)},
        {"moved to the left edge",
         {{{150, 50}, {0, 60}}},
         Then::Use,
         {0, 0, 100, 100},
         ui::Color::redColor()},
        {"moved to the right, then its top left corner taken in",
         {{{150, 50}, {290, 50}}, {{200, 0}, {260, 60}}},
         Then::Use,
         {260, 60, 40, 40},
         ui::Color::rgb(0, 0, 1)},
        // The corners' reach overlaps the middle of a square this small: a press nearer the
        // middle than a corner moves it all the same.
        {"made small, then pressed at its middle and moved",
         {{{150, 50}, {290, 50}}, {{200, 0}, {260, 60}}, {{280, 80}, {80, 50}}},
         Then::Use,
         {60, 30, 40, 40},
         ui::Color::redColor()},
        {"moved, then cancelled", {{{150, 50}, {0, 50}}}, Then::Cancel, {0, 0, 100, 100}, {}},
    };
    ui::EventInjector input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delegate->calls.clear();
        delegate->results.clear();
        auto fresh = ui::create<ui::ImagePickerController>();
        fresh->setDelegate(delegate);
        fresh->setAllowsEditing(true);
        window->setRootViewController(fresh);
        // The controller's view is laid out in the window before the read, so the crop view it
        // adds has a parent with a size.
        window->layoutIfNeeded();
        ASSERT_TRUE(fresh->pickImageFromFile(wide));
        read();
        auto crop = fresh->cropView();
        ASSERT_TRUE(crop);
        // A second layout is needed because the crop view only exists once the read has completed.
        window->layoutIfNeeded();
        const ui::Rect shown = crop->pictureFrame();
        // This is points per picture pixel. For example, a frame 150 points wide gives 0.5, and
        // pixel 150 then lies 75 points in from the frame's left.
        const double scale = shown.width() / 300;
        // A picture pixel is mapped into the crop view's points and then converted out of the crop
        // view to the points the injector drags between.
        auto onScreen = [&](ui::Point pixel) {
            return crop->convertPointTo({shown.x() + pixel.x * scale, shown.y() + pixel.y * scale},
                                        nullptr);
        };
        for (const auto& [from, to] : c.drags) {
            input.drag({onScreen(from), onScreen(to)}, core::seconds(0.3));
        }
        const ui::Rect square = crop->square();
        // The tolerance is 1.5 screen points expressed in picture pixels: at a scale of 0.5 it is
        // 3 pixels.
        EXPECT_NEAR(square.x(), c.square.x(), 1.5 / scale);
        EXPECT_NEAR(square.y(), c.square.y(), 1.5 / scale);
        EXPECT_NEAR(square.width(), c.square.width(), 1.5 / scale);
        // tap returns false when the button cannot be hit, and the test stops there.
        ASSERT_TRUE(input.tap(c.then == Then::Use ? *crop->useButton() : *crop->cancelButton()));
        if (c.then == Then::Cancel) {
            EXPECT_EQ(delegate->calls, std::vector<std::string>{"cancel"});
            // A cancel hands over no picture, so there is nothing further to check.
            continue;
        }
        ASSERT_EQ(delegate->results.size(), 1u);
        ui::ImagePtr used = delegate->results[0].editedImage;
        ASSERT_TRUE(used);
        // The expected size is the chosen square rounded to whole pixels of the 300 x 100 picture,
        // not c.square itself, which was only matched within the tolerance.
        const ui::Rect whole = ui::CropSquare::wholePixels(square, {300, 100});
        EXPECT_EQ(used->pixelWidth(), whole.width());
        EXPECT_EQ(used->pixelHeight(), whole.height());
        // Pixels are sampled one in from two opposite corners, away from any blended edge. Both
        // must show the case's colour, so the square lies wholly inside one third.
        for (ui::Point at : {ui::Point{1, 1}, ui::Point{whole.width() - 2, whole.height() - 2}}) {
            const ui::Color seen = used->pixel(static_cast<int>(at.x), static_cast<int>(at.y));
            EXPECT_NEAR(seen.red, c.colour.red, 0.01);
            EXPECT_NEAR(seen.green, c.colour.green, 0.01);
            EXPECT_NEAR(seen.blue, c.colour.blue, 0.01);
        }
    }
}

TEST_F(ImagePickerControllerTest, UnreadableFileReportsNothingAndKeepsThePickerWaiting) {
    // One file is missing and one is not an image; each read fails in a different way.
    for (const auto& file : {folder.path() / "missing.jpg", notAnImage}) {
        EXPECT_TRUE(picker->pickImageFromFile(file));
        // While a read is pending, any second pick is refused, even of a readable file.
        EXPECT_FALSE(picker->pickImageFromFile(photo)) << "one file at a time";
        read();
        EXPECT_FALSE(picker->isReading());
    }
    // A failed direct read tells the delegate nothing and leaves the picker open. In the chooser
    // cases the same file does report unreadable.
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_FALSE(picker->hasFinished());

    // After both failures the picker still accepts a file and answers with a pick.
    EXPECT_TRUE(picker->pickImageFromFile(photo));
    read();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"picked"});
}

TEST_F(ImagePickerControllerTest, AnswersOnlyOnce) {
    enum class First { Pick, Cancel, CancelWhileReading };
    struct Case {
        First first;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{First::Pick, {"picked"}}, Case{First::Cancel, {"cancel"}},
                          Case{First::CancelWhileReading, {"cancel"}}}) {
        SCOPED_TRACE(static_cast<int>(c.first));
        auto fresh = ui::create<ui::ImagePickerController>();
        fresh->setDelegate(delegate);
        delegate->calls.clear();
        // Cancel never starts a read. CancelWhileReading cancels before read() runs the loop, so
        // the pending read must not report afterwards.
        if (c.first != First::Cancel) {
            EXPECT_TRUE(fresh->pickImageFromFile(photo));
        }
        if (c.first == First::Pick) read();
        if (c.first != First::Pick) {
            EXPECT_TRUE(fresh->cancel());
        }
        // The loop runs here so that a read still in flight would arrive now if it were going to.
        read();
        // Once the controller has answered, both cancel and pick return false, and the refused
        // pick adds nothing to calls.
        EXPECT_FALSE(fresh->cancel());
        EXPECT_FALSE(fresh->pickImageFromFile(photo));
        read();
        EXPECT_EQ(delegate->calls, c.expected);
    }
}

TEST_F(ImagePickerControllerTest, DelegateThatIsGoneIsNotCalled) {
    delegate.reset();
    // With no delegate left, the pick still runs to completion.
    EXPECT_TRUE(picker->pickImageFromFile(photo));
    read();
    EXPECT_TRUE(picker->hasFinished());
}

// The desktop's chooser stands in for the album: what it answers goes the way of a pick.
TEST_F(ImagePickerControllerTest, TheAlbumOpensTheInstalledChooserOnceAndItsAnswerEndsThePicker) {
    using Source = ui::ImagePickerController::SourceType;
    // Counts how often the chooser was opened and closed, and keeps the callback the picker gave
    // it, so each case can answer it later.
    struct Chooser {
        int shown = 0;
        int closed = 0;
        ui::ImagePickerController::Chosen answer;
    };
    auto chooser = std::make_shared<Chooser>();
    // The installed chooser receives the picker's answer callback and returns a closer. Only the
    // picked-meanwhile case expects that closer to be called.
    ui::ImagePickerController::setFileChooser([chooser](ui::ImagePickerController::Chosen chosen) {
        ++chooser->shown;
        chooser->answer = std::move(chosen);
        return [chooser] { ++chooser->closed; };
    });
    struct Case {
        const char* what;
        Source source;
        std::function<void(ui::ImagePickerController&, Chooser&)> act;
        int shown;
        int closed;
        std::vector<std::string> calls;
    };
    // A path that decodes goes the way of a pick, nullopt goes the way of a cancel, and a text
    // file or a folder goes the way of unreadable.
    const Case cases[] = {
        {"a picture chosen",
         Source::PhotoLibrary,
         [&](auto&, Chooser& c) { c.answer(photo); },
         1,
         0,
         {"picked"}},
        {"cancelled",
         Source::PhotoLibrary,
         [](auto&, Chooser& c) { c.answer(std::nullopt); },
         1,
         0,
         {"cancel"}},
        {"no picture chosen",
         Source::PhotoLibrary,
         [&](auto&, Chooser& c) { c.answer(notAnImage); },
         1,
         0,
         {"unreadable"}},
        {"a folder chosen",
         Source::SavedPhotosAlbum,
         [&](auto&, Chooser& c) { c.answer(folder.path()); },
         1,
         0,
         {"unreadable"}},
        // A pick from elsewhere (the runner) closes the chooser, which answers no more.
        {"picked meanwhile",
         Source::PhotoLibrary,
         [&](ui::ImagePickerController& p, Chooser& c) {
             // A direct pick finishes the picker while the chooser is still open. The chooser is
             // closed once, and its late nullopt answer adds no cancel.
             EXPECT_TRUE(p.pickImageFromFile(photo));
             read();
             c.answer(std::nullopt);
         },
         1,
         1,
         {"picked"}},
        {"the camera", Source::Camera, [](auto&, Chooser&) {}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *chooser = Chooser{};
        delegate->calls.clear();
        auto fresh = ui::create<ui::ImagePickerController>();
        fresh->setDelegate(delegate);
        fresh->setSourceType(c.source);
        // Appearing twice must still open the chooser just once.
        fresh->viewDidAppear(false);
        fresh->viewDidAppear(false);
        EXPECT_EQ(chooser->shown, c.shown) << "once, however often it appears";
        c.act(*fresh, *chooser);
        // Lets a file chosen through the callback be read before the calls are checked.
        read();
        EXPECT_EQ(chooser->closed, c.closed);
        EXPECT_EQ(delegate->calls, c.calls);
    }
}

TEST_F(ImagePickerControllerTest, CameraIsAvailableOnlyWhenATestSaysSo) {
    using Source = ui::ImagePickerController::SourceType;
    // Both album sources report as available without any setup; only the camera needs the testing
    // switch.
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(Source::SavedPhotosAlbum));
    EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(Source::Camera));
    ui::ImagePickerController::setCameraAvailableForTesting(true);
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(Source::Camera));
    // The camera switch is static, so it is reset here and the camera reads unavailable again.
    ui::ImagePickerController::resetForTesting();
    EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(Source::Camera));
}

}  // namespace image_picker_controller_test
