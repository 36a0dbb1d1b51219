#include "platform/ui/ImagePickerController.hpp"

#include <utility>

#include "platform/core/ProcessState.hpp"

namespace ui {

namespace {

bool cameraAvailable = false;

ImagePickerController::FileChooser& fileChooser() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "ui::ImagePickerController::fileChooser", [] { fileChooser() = nullptr; });
    static ImagePickerController::FileChooser chooser;
    return chooser;
}

}  // namespace

void ImagePickerController::setFileChooser(FileChooser chooser) {
    fileChooser() = std::move(chooser);
}

bool ImagePickerController::hasFileChooser() {
    return fileChooser() != nullptr;
}

void ImagePickerController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (sourceType_ == SourceType::Camera || finished_ || chooserOpened_ || !fileChooser()) return;
    chooserOpened_ = true;
    std::weak_ptr<ImagePickerController> weak = core::weakFrom(this);
    closeChooser_ = fileChooser()([weak](std::optional<std::filesystem::path> file) {
        if (auto self = weak.lock()) self->chooserAnswered(file);
    });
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
    ImagePickerResult result{image, allowsEditing_ ? image : nullptr};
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
