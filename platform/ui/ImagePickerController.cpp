#include "platform/ui/ImagePickerController.hpp"

#include "platform/core/ProcessState.hpp"

namespace ui {

namespace {

bool cameraAvailable = false;

}  // namespace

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
    auto image = Image::fromFile(file);
    if (!image) return false;
    finished_ = true;
    ImagePickerResult result{image, allowsEditing_ ? image : nullptr};
    // The delegate usually dismisses us, which may drop the last other reference.
    auto self = core::sharedFrom(this);
    if (auto target = delegate()) target->imagePickerController(*this, result);
    return true;
}

bool ImagePickerController::cancel() {
    if (finished_) return false;
    finished_ = true;
    auto self = core::sharedFrom(this);
    if (auto target = delegate()) target->imagePickerControllerDidCancel(*this);
    return true;
}

}  // namespace ui
