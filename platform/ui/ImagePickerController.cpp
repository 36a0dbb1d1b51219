#include "platform/ui/ImagePickerController.hpp"

#include <utility>

#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"

namespace ui {

namespace {

bool cameraAvailable = false;

ImagePickerController::FileChooser& fileChooser() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "ui::ImagePickerController::fileChooser", [] { fileChooser() = nullptr; });
    static ImagePickerController::FileChooser chooser;
    return chooser;
}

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
    core::RunLoop::main().post(core::bindWeak(this, [](ImagePickerController& self) {
        if (self.presentingViewController()) self.openChooser();
    }));
}

void ImagePickerController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    openChooser();
}

void ImagePickerController::openChooser() {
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
    ImageDecodeError why = ImageDecodeError::None;
    auto image = Image::fromFileScaledToFit(*file, &why);
    if (image) {
        finish(image);
        return;
    }
    finished_ = true;
    auto self = core::sharedFrom(this);
    if (auto target = delegate()) target->imagePickerControllerCouldNotRead(*this, why);
}

void ImagePickerController::closeChooser() {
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
    if (finished_) return false;
    auto image = Image::fromFileScaledToFit(file);
    if (!image) return false;
    finish(image);
    return true;
}

void ImagePickerController::finish(const ImagePtr& image) {
    finished_ = true;
    closeChooser();
    ImagePickerResult result{image, allowsEditing_ ? image->centredSquare() : nullptr};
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
