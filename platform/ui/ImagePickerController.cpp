/*
 * Drives a picker through one run: a file comes from an installed process-wide chooser or from
 * pickImageFromFile, is decoded on a background thread, and its result returns on the main loop to
 * the editing step or the delegate. finished_ makes a run report once: finish, cancel and an
 * unreadable chooser answer each set it before telling the delegate, and later entries check it.
 * reading_ and cropView_ keep a second file from starting while one is read or edited.
 * closeChooser_ holds what closes the open chooser and is emptied once it runs or the chooser
 * answers.
 */
#include "platform/ui/ImagePickerController.hpp"

#include <utility>

#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/ImageCropView.hpp"

namespace ui {

namespace {

// False until setCameraAvailableForTesting, whose first call registers resetForTesting to clear
// it.
bool cameraAvailable = false;

ImagePickerController::FileChooser& fileChooser() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "ui::ImagePickerController::fileChooser", [] { fileChooser() = nullptr; });
    static ImagePickerController::FileChooser chooser;
    return chooser;
}

// Held weakly so it keeps no dismissed picker alive; waiting returns it only while unfinished.
std::weak_ptr<ImagePickerController>& lastAppeared() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "ui::ImagePickerController::lastAppeared", [] { lastAppeared().reset(); });
    static std::weak_ptr<ImagePickerController> picker;
    return picker;
}

}  // namespace

std::shared_ptr<ImagePickerController> ImagePickerController::waiting() {
    auto picker = lastAppeared().lock();
    return picker && !picker->hasFinished() ? picker : nullptr;
}

void ImagePickerController::setFileChooser(FileChooser chooser) {
    fileChooser() = std::move(chooser);
}

bool ImagePickerController::hasFileChooser() {
    return fileChooser() != nullptr;
}

void ImagePickerController::viewDidLoad() {
    ViewController::viewDidLoad();
    lastAppeared() = core::weakFrom(this);
    // Tried on the loop's next turn, and only if the picker has been presented by then;
    // openChooser's guards keep this and viewDidAppear from both opening it.
    core::RunLoop::main().post(core::bindWeak(this, [](ImagePickerController& self) {
        if (self.presentingViewController()) self.openChooser();
    }));
}

void ImagePickerController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    openChooser();
}

void ImagePickerController::openChooser() {
    // chooserOpened_ is never cleared, so a picker opens the chooser at most once, and never for
    // the camera source.
    if (sourceType_ == SourceType::Camera || finished_ || chooserOpened_ || !fileChooser()) return;
    chooserOpened_ = true;
    closeChooser_ = fileChooser()(core::bindWeak(this, &ImagePickerController::chooserAnswered));
}

void ImagePickerController::chooserAnswered(const std::optional<std::filesystem::path>& file) {
    // The chooser has closed itself.
    closeChooser_ = nullptr;
    if (finished_) return;
    if (!file) {
        cancel();
        return;
    }
    // A chosen file that arrives while another is being read or a picture is being edited is
    // dropped.
    if (!reading_ && !cropView_) read(*file, true);
}

void ImagePickerController::read(const std::filesystem::path& file, bool endsWhenUnreadable) {
    reading_ = true;
    core::RunLoop& loop = core::RunLoop::main();
    // A photo of several megabytes takes a while, and a file from anywhere may be made to take
    // as long as its decode is allowed: the screens go on meanwhile, and quitting does not wait.
    loop.runStoppableInBackground([weak = core::weakFrom(this), file, loop = &loop,
                                   endsWhenUnreadable](std::stop_token stop) {
        ImageDecodeError why = ImageDecodeError::None;
        ImagePtr image = Image::fromFileScaledToFit(file, &why, stop);
        // A stopped decode posts nothing back, so fileRead is not called for it.
        if (why == ImageDecodeError::Stopped) return;
        // The result is handed to the main loop and delivered only if the picker still exists
        // then.
        loop->post([weak, image = std::move(image), why, endsWhenUnreadable] {
            if (auto self = weak.lock()) self->fileRead(image, why, endsWhenUnreadable);
        });
    });
}

void ImagePickerController::fileRead(const ImagePtr& image, ImageDecodeError why,
                                     bool endsWhenUnreadable) {
    reading_ = false;
    if (finished_) return;
    if (image) {
        if (allowsEditing_) {
            edit(image);
        } else {
            finish(image, nullptr);
        }
        return;
    }
    // From pickImageFromFile an unreadable file leaves the picker waiting for another try; from
    // the chooser it ends the picker.
    if (!endsWhenUnreadable) return;
    finished_ = true;
    // Keeps the picker alive through the delegate call even if the delegate drops its last
    // reference.
    auto self = core::sharedFrom(this);
    if (auto target = delegate()) target->imagePickerControllerCouldNotRead(*this, why);
}

void ImagePickerController::closeChooser() {
    // std::exchange empties closeChooser_ before the closer runs, so it runs at most once even if
    // closing calls back into this picker.
    if (auto close = std::exchange(closeChooser_, nullptr)) close();
}

bool ImagePickerController::isSourceTypeAvailable(SourceType type) {
    return type != SourceType::Camera || cameraAvailable;
}

void ImagePickerController::setCameraAvailableForTesting(bool available) {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "ui::ImagePickerController", &ImagePickerController::resetForTesting);
    cameraAvailable = available;
}

void ImagePickerController::resetForTesting() {
    cameraAvailable = false;
}

bool ImagePickerController::pickImageFromFile(const std::filesystem::path& file) {
    if (finished_ || reading_ || cropView_) return false;
    read(file, false);
    return true;
}

void ImagePickerController::edit(const ImagePtr& image) {
    // The album has done its part: its chooser goes, and the picture shows in its place.
    closeChooser();
    ViewPtr screen = view();
    cropView_ = create<ImageCropView>(image, screen->bounds());
    cropView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Use reports the original picture with the crop, which may be nullptr.
    cropView_->setOnUse(core::bindWeak(this, [image](ImagePickerController& self) {
        if (self.finished_) return;
        self.finish(image, self.cropView_->croppedImage());
    }));
    cropView_->setOnCancel(
        core::bindWeak(this, [](ImagePickerController& self) { self.cancel(); }));
    screen->addSubview(cropView_);
}

// finished_ is set first, so a call back from closing the chooser or from the delegate finds the
// picker ended.
void ImagePickerController::finish(const ImagePtr& image, const ImagePtr& edited) {
    finished_ = true;
    closeChooser();
    ImagePickerResult result{image, edited};
    // The delegate usually dismisses us, which may drop the last other reference.
    auto self = core::sharedFrom(this);
    if (auto target = delegate()) target->imagePickerController(*this, result);
}

bool ImagePickerController::cancel() {
    if (finished_) return false;
    finished_ = true;
    closeChooser();
    auto self = core::sharedFrom(this);
    if (auto target = delegate()) target->imagePickerControllerDidCancel(*this);
    return true;
}

}  // namespace ui
