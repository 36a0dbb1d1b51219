/*
 * Lays a full-screen sheet over a presenting screen's view, with camera and album buttons along
 * its bottom over a dimmed backdrop. A button opens the platform image picker with the sheet as
 * its delegate, presented from the weakly held delegateViewController. A chosen picture dismisses
 * the picker, takes the sheet away and reaches that screen only if it adopts
 * PhotoPickerSheetViewDelegate; cancel, a backdrop tap and escape only take the sheet away.
 */
#include "views/PhotoPickerSheetView.hpp"

#include <string>
#include <vector>

#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"

namespace {

using SourceType = ui::ImagePickerController::SourceType;

}  // namespace

// Sized to the device's screen rather than to screen's view, and given its backdrop and delegate
// before it is added to that view.
std::shared_ptr<PhotoPickerSheetView> PhotoPickerSheetView::presentInViewController(
    const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return nullptr;
    const ui::Size screenSize = ui::Device::current().screenSize;
    auto sheet =
        ui::create<PhotoPickerSheetView>(ui::Rect{0, 0, screenSize.width, screenSize.height});
    // addBackgroundView reads bounds(), so it needs the full-screen frame given at creation.
    sheet->addBackgroundView();
    sheet->setDelegateViewController(screen);
    screen->view()->addSubview(sheet);
    return sheet;
}

void PhotoPickerSheetView::init() {
    View::init();
    const ui::Size screen = ui::Device::current().screenSize;
    // Example: a 375 by 667 screen gives two buttons 187.5 wide, the camera from x 0 and the album
    // from x 187.5, both from y 567 to the bottom.
    const double half = screen.width / 2;
    const double top = screen.height - kButtonHeight;
    auto self = core::sharedFrom(this);

    auto camera = ui::create<ui::Button>(ui::Rect{0, top, half, kButtonHeight});
    camera->setTitle("拍摄", ui::Control::Normal);
    camera->setTitleColor(ui::Color::black(), ui::Control::Normal);
    camera->addTarget(self, &PhotoPickerSheetView::takePhoto, ui::Control::TouchUpInside);
    addSubview(camera);

    auto album = ui::create<ui::Button>(ui::Rect{half, top, half, kButtonHeight});
    album->setTitle("相册", ui::Control::Normal);
    album->setTitleColor(ui::Color::black(), ui::Control::Normal);
    album->addTarget(self, &PhotoPickerSheetView::selectPhoto, ui::Control::TouchUpInside);
    addSubview(album);
}

void PhotoPickerSheetView::addBackgroundView() {
    backgroundView_ = ui::create<ui::View>(bounds());
    backgroundView_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.3));
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(core::sharedFrom(this),
                   core::bindWeak(this, &PhotoPickerSheetView::backgroundViewTapped));
    backgroundView_->addGestureRecognizer(tap);
    // Behind the buttons, so that they keep their own taps.
    insertSubview(backgroundView_, 0);
}

void PhotoPickerSheetView::takePhoto() {
    // Where no camera is available, an alert with only an OK button and no delegate shows instead,
    // and no picker opens.
    if (!ui::ImagePickerController::isSourceTypeAvailable(SourceType::Camera)) {
        ui::create<ui::AlertView>("", "Test on real device, camera is not available in simulator",
                                  std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                  std::vector<std::string>{})
            ->show();
        return;
    }
    presentPicker(SourceType::Camera);
}

void PhotoPickerSheetView::selectPhoto() {
    presentPicker(SourceType::PhotoLibrary);
}

void PhotoPickerSheetView::presentPicker(SourceType source) {
    // Returns without a picker once the presenting screen is gone, since it is held only weakly.
    auto screen = delegateViewController();
    if (!screen) return;
    // Each call makes a new picker that replaces the kept one; editing is on, which is what fills
    // the editedImage read when a picture comes back.
    imagePickerController_ = ui::create<ui::ImagePickerController>();
    imagePickerController_->setSourceType(source);
    imagePickerController_->setAllowsEditing(true);
    imagePickerController_->setDelegate(core::sharedFrom(this));
    screen->presentViewController(imagePickerController_, true);
}

void PhotoPickerSheetView::imagePickerController(ui::ImagePickerController& picker,
                                                 const ui::ImagePickerResult& result) {
    // Leaving the superview may drop the last reference to this sheet.
    auto self = core::sharedFrom(this);
    // The image is read before the picker and sheet go away; a null image, or a screen that does
    // not adopt the delegate interface, means the sheet just leaves.
    ui::ImagePtr image = result.editedImage;
    picker.dismissViewController(true);
    removeFromSuperview();
    auto receiver =
        std::dynamic_pointer_cast<PhotoPickerSheetViewDelegate>(delegateViewController());
    if (receiver && image) receiver->photoFromImagePickerView(image);
}

// Cancel only takes the picker and sheet away; the screen is told nothing.
void PhotoPickerSheetView::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    auto self = core::sharedFrom(this);
    picker.dismissViewController(true);
    removeFromSuperview();
}

bool PhotoPickerSheetView::performEscape() {
    backgroundViewTapped();
    // The escape always counts as handled.
    return true;
}

void PhotoPickerSheetView::backgroundViewTapped() {
    auto self = core::sharedFrom(this);
    removeFromSuperview();
}
