#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/Image.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {

class ImageCropView;
class ImagePickerController;

// What the picker hands over when a picture has been chosen.
struct ImagePickerResult {
    ImagePtr originalImage;
    // The square the user chose in the editing step, cut from the whole picture and upright;
    // null when editing was not allowed.
    ImagePtr editedImage;
};

// Told how a picker ended. The picker never dismisses itself: the delegate does.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerController(ImagePickerController& picker,
                                       const ImagePickerResult& result) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
    // The file chosen was no picture that can be read (error says why); the picker has ended.
    // Treated as a cancel unless the delegate says more.
    virtual void imagePickerControllerCouldNotRead(ImagePickerController& picker,
                                                   ImageDecodeError error) {
        (void)error;
        imagePickerControllerDidCancel(picker);
    }
};

// Our stand-in for the platform's camera and album picker: a screen presented modally that
// delivers a picture read from a file its caller (or a test) chooses, or a cancel. Where a file
// chooser is installed (the desktop window installs its own), the album opens it when the picker
// appears, and what it answers goes the same way. With editing allowed, a picture read is shown
// in the editing step (ImageCropView), where the person chooses the square that is used, or
// cancels the picker. The desktop has no camera, so the camera source is unavailable until a test
// says otherwise.
class ImagePickerController : public ViewController {
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

    // Shows a chooser of picture files; chosen gets the file, or nothing when the person
    // cancels. Returns what closes the chooser without answering (the picker ended otherwise).
    using Chosen = std::function<void(std::optional<std::filesystem::path>)>;
    using FileChooser = std::function<std::function<void()>(Chosen chosen)>;
    // Process-wide; none by default, so headless runs and tests pick by pickImageFromFile.
    static void setFileChooser(FileChooser chooser);
    static bool hasFileChooser();
    // The picker presented last and still waiting for its answer, if any.
    static std::shared_ptr<ImagePickerController> waiting();

    static bool isSourceTypeAvailable(SourceType type);
    static void setCameraAvailableForTesting(bool available);
    static void resetForTesting();

    SourceType sourceType() const { return sourceType_; }
    void setSourceType(SourceType type) { sourceType_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Reads and decodes file off the main loop (a large photo scaled down to fit, see
    // Image::fromFileScaledToFit), then reports it to the delegate on the main loop, or with
    // editing allowed shows it in the editing step. A file that is not a picture we can read
    // reports nothing and leaves the picker waiting. False, with nothing started, when the picker
    // has already ended, is reading a file or is editing a picture.
    bool pickImageFromFile(const std::filesystem::path& file);
    // What the file chooser answered: the file is read as above, and when it is no picture the
    // picker ends and says so to the delegate; nothing is a cancel.
    void chooserAnswered(const std::optional<std::filesystem::path>& file);
    // Whether a file is being read; the picker answers nothing else meanwhile but a cancel.
    bool isReading() const { return reading_; }
    // The editing step, from the moment a picture read shows in it; null before. Its use button
    // reports the square chosen, its cancel button cancels.
    const std::shared_ptr<ImageCropView>& cropView() const { return cropView_; }
    // Whether the person is choosing the square of a picture read.
    bool isEditing() const { return cropView_ && !finished_; }
    // Reports a cancel to the delegate; false when the picker has already ended.
    bool cancel();
    // A picker reports once: a second answer would reach a delegate that has moved on.
    bool hasFinished() const { return finished_; }

    // Opens the file chooser for the album, once, when one is installed: when the picker has
    // appeared, or on the loop's next turn after it was presented, since a screen presented
    // over one that is not tracked as on screen is not told that it appears.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void openChooser();
    // Starts reading file; a file that is no picture ends the picker when endsWhenUnreadable.
    void read(const std::filesystem::path& file, bool endsWhenUnreadable);
    void fileRead(const ImagePtr& image, ImageDecodeError why, bool endsWhenUnreadable);
    // Shows image in the editing step in place of the album.
    void edit(const ImagePtr& image);
    void finish(const ImagePtr& image, const ImagePtr& edited);
    void closeChooser();

    SourceType sourceType_ = SourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    bool finished_ = false;
    bool reading_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    bool chooserOpened_ = false;
    std::function<void()> closeChooser_;
    std::shared_ptr<ImageCropView> cropView_;
};

}  // namespace ui
