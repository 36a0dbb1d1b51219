#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImagePickerController.hpp"
#include "platform/ui/View.hpp"
#include "views/Escapable.hpp"

namespace ui {
class Button;
class ViewController;
}  // namespace ui

// Adopted by the screen that presents a photo picker sheet, to receive the chosen picture.
class PhotoPickerSheetViewDelegate {
public:
    virtual ~PhotoPickerSheetViewDelegate() = default;
    virtual void photoFromImagePickerView(const ui::ImagePtr& image) = 0;
};

// Two buttons along the bottom of the screen, one for the camera and one for the album, over a
// dimmed backdrop. The picture chosen in the picker goes to the screen that presented the sheet,
// and the sheet leaves; a tap on the backdrop makes it leave without a picture.
class PhotoPickerSheetView : public ui::View,
                             public ui::ImagePickerControllerDelegate,
                             public Escapable {
public:
    using View::View;

    // The sheet laid over screen's view, with screen as its delegateViewController. Null without
    // a screen.
    static std::shared_ptr<PhotoPickerSheetView> presentInViewController(
        const std::shared_ptr<ui::ViewController>& screen);

    // Adds the camera and album buttons, half the screen's width each, 100 points high, along
    // the bottom of the screen.
    void init() override;

    // The camera button: the camera picker, or an alert where the device has no camera.
    void takePhoto();
    // The album button.
    void selectPhoto();

    void imagePickerController(ui::ImagePickerController& picker,
                               const ui::ImagePickerResult& result) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void backgroundViewTapped();
    // As a tap on the backdrop.
    bool performEscape() override;

    // The screen that receives the picture; it adopts PhotoPickerSheetViewDelegate to get it.
    std::shared_ptr<ui::ViewController> delegateViewController() const {
        return delegateViewController_.lock();
    }
    void setDelegateViewController(std::weak_ptr<ui::ViewController> screen) {
        delegateViewController_ = std::move(screen);
    }
    // The picker last opened from this sheet.
    const std::shared_ptr<ui::ImagePickerController>& imagePickerController() const {
        return imagePickerController_;
    }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }

    static constexpr double kButtonHeight = 100;

    std::string className() const override { return "PhotoPickerSheetView"; }

private:
    // The backdrop behind the buttons, covering the sheet.
    void addBackgroundView();
    void presentPicker(ui::ImagePickerController::SourceType source);

    std::weak_ptr<ui::ViewController> delegateViewController_;
    std::shared_ptr<ui::ImagePickerController> imagePickerController_;
    ui::ViewPtr backgroundView_;
};
