#include "platform/ui/ImagePickerController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/TestSupport.hpp"

namespace image_picker_controller_test {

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
    void SetUp() override {
        picker->setDelegate(delegate);
        auto image = ui::Image::fromPixels(3, 2, std::vector<ui::Color>(6, ui::Color::redColor()));
        ASSERT_TRUE(image && image->writePng(photo));
        testsupport::writeFile(notAnImage, "plain text, not a picture");
    }

    testsupport::TestEnvironment env;
    testsupport::TemporaryFolder folder;
    std::filesystem::path photo = folder.path() / "photo.png";
    std::filesystem::path notAnImage = folder.path() / "notes.png";
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<ui::ImagePickerController> picker = ui::create<ui::ImagePickerController>();

    // Lets the file being read arrive.
    void read() { env.loop().runUntilIdle(); }
};

TEST_F(ImagePickerControllerTest, DeliversTheDecodedFileWithAnEditedCopyOnlyWhenEditingIsAllowed) {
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
        ASSERT_EQ(delegate->results.size(), 1u);
        const auto& result = delegate->results[0];
        ASSERT_TRUE(result.originalImage);
        EXPECT_EQ(result.originalImage->pixelWidth(), 3);
        EXPECT_EQ(result.originalImage->pixelHeight(), 2);
        ASSERT_EQ(result.editedImage != nullptr, editing);
        if (editing) {
            // Without a crop step, the edit is the square a crop starts from.
            EXPECT_EQ(result.editedImage->pixelWidth(), 2);
            EXPECT_EQ(result.editedImage->pixelHeight(), 2);
        }
        EXPECT_TRUE(fresh->hasFinished());
    }
}

TEST_F(ImagePickerControllerTest, UnreadableFileReportsNothingAndKeepsThePickerWaiting) {
    for (const auto& file : {folder.path() / "missing.jpg", notAnImage}) {
        EXPECT_TRUE(picker->pickImageFromFile(file));
        EXPECT_FALSE(picker->pickImageFromFile(photo)) << "one file at a time";
        read();
        EXPECT_FALSE(picker->isReading());
    }
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_FALSE(picker->hasFinished());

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
        if (c.first != First::Cancel) {
            EXPECT_TRUE(fresh->pickImageFromFile(photo));
        }
        if (c.first == First::Pick) read();
        if (c.first != First::Pick) {
            EXPECT_TRUE(fresh->cancel());
        }
        read();
        EXPECT_FALSE(fresh->cancel());
        EXPECT_FALSE(fresh->pickImageFromFile(photo));
        read();
        EXPECT_EQ(delegate->calls, c.expected);
    }
}

TEST_F(ImagePickerControllerTest, DelegateThatIsGoneIsNotCalled) {
    delegate.reset();
    EXPECT_TRUE(picker->pickImageFromFile(photo));
    read();
    EXPECT_TRUE(picker->hasFinished());
}

// The desktop's chooser stands in for the album: what it answers goes the way of a pick.
TEST_F(ImagePickerControllerTest, TheAlbumOpensTheInstalledChooserOnceAndItsAnswerEndsThePicker) {
    using Source = ui::ImagePickerController::SourceType;
    struct Chooser {
        int shown = 0;
        int closed = 0;
        ui::ImagePickerController::Chosen answer;
    };
    auto chooser = std::make_shared<Chooser>();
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
        fresh->viewDidAppear(false);
        fresh->viewDidAppear(false);
        EXPECT_EQ(chooser->shown, c.shown) << "once, however often it appears";
        c.act(*fresh, *chooser);
        read();
        EXPECT_EQ(chooser->closed, c.closed);
        EXPECT_EQ(delegate->calls, c.calls);
    }
}

TEST_F(ImagePickerControllerTest, CameraIsAvailableOnlyWhenATestSaysSo) {
    using Source = ui::ImagePickerController::SourceType;
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(Source::SavedPhotosAlbum));
    EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(Source::Camera));
    ui::ImagePickerController::setCameraAvailableForTesting(true);
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(Source::Camera));
    ui::ImagePickerController::resetForTesting();
    EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(Source::Camera));
}

}  // namespace image_picker_controller_test
