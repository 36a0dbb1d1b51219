/*
 * One picture slot of a form: a square preview with a camera button over it. A tap on the button,
 * or on the preview or a given target, opens a sheet that offers the camera or the album. The
 * picked picture, the edited one when given, has its orientation fixed and is shown in the
 * preview; when the look asks for it, the picture is also written as a JPEG file copy. encoded
 * turns the shown picture into Base64 JPEG for sending. The form is held weakly, while sheet_ and
 * picker_ keep the sheet and picker alive until they finish.
 */
#include "accounts/ImageAttachment.hpp"

#include <system_error>

#include "frame/Util.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/Base64.hpp"
#include "platform/core/Paths.hpp"
#include "platform/kits/RemoteImageLoader.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/ToastView.hpp"

namespace {

// A picker is dismissed before the picture shows, so that the form is back on screen first.
constexpr bool kAnimated = true;

}  // namespace

ImageAttachment::ImageAttachment(Look look, std::weak_ptr<ui::ViewController> form)
    : look_(std::move(look)), form_(std::move(form)) {}

std::shared_ptr<ImageAttachment> ImageAttachment::make(Look look,
                                                       std::weak_ptr<ui::ViewController> form) {
    // Made through make_shared, because placeIn and the sheet and picker delegates call
    // shared_from_this.
    return std::make_shared<ImageAttachment>(std::move(look), std::move(form));
}

ui::Rect ImageAttachment::previewFrame(double edge, double y) {
    // The preview sits beside the title's edge, to its left in Uyghur and 10 points to its right
    // otherwise.
    const double x = Util::userLanguageIsUyghurInApp() ? edge - 110 : edge + 10;
    return ui::Rect(x, y, kSide, kSide);
}

void ImageAttachment::makePreview() {
    // Made once and then reused, so a re-placed slot keeps its picture.
    if (preview_) return;
    preview_ =
        IMImageView::initWithFrame(ui::Rect(0, 0, kSide, kSide), nullptr, look_.background, 0);
    picked_ = false;
}

void ImageAttachment::loadPicture(const std::string& url) {
    makePreview();
    kits::RemoteImageLoader::shared().setImage(
        preview_, url, nullptr, 0,
        core::bindWeak(this, [](ImageAttachment& self, const kits::RemoteImageResult& result) {
            // A loaded picture hides the camera button; a failed load leaves the button showing.
            if (result.image && self.cameraButton_) self.cameraButton_->setHidden(true);
        }));
}

void ImageAttachment::placeIn(ui::View& row, ui::Rect frame, ui::View* tapTarget) {
    makePreview();
    preview_->setFrame(frame);
    row.addSubview(preview_);

    // The button covers the preview exactly; it shows the camera until a picture is there.
    cameraButton_ = IMButton::initWithFrame(
        preview_->bounds(), std::nullopt, ui::Color::whiteColor(), std::nullopt, ui::Color::gray(),
        ui::Font::named(Util::get("font_app"), 12), ui::Image::named(look_.buttonImage), nullptr,
        nullptr, nullptr, ui::Color::clear(), 0, ui::Color::clear(), 0);
    if (const auto& icon = cameraButton_->imageView())
        icon->setContentMode(ui::ContentMode::Center);
    // Bound weakly, so the button does not keep this attachment alive.
    cameraButton_->addTarget(shared_from_this(),
                             core::bindWeak(this, &ImageAttachment::pressButtonForImg),
                             ui::Control::TouchUpInside);
    // Hidden from the start when the preview already holds a loaded or picked picture.
    cameraButton_->setHidden(preview_->image() != nullptr);
    preview_->addSubview(cameraButton_);

    ui::View& target = tapTarget ? *tapTarget : *preview_;
    // Placed again into the same row, the row keeps one recogniser, not one per placing.
    if (auto earlier = tapView_.lock(); earlier && tap_) earlier->removeGestureRecognizer(tap_);
    // Each placing makes a fresh recogniser on the chosen target.
    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    // Touches still reach the row's other views, so a tap opens the sheet without stopping them.
    tap_->setCancelsTouchesInView(false);
    tap_->addAction(core::bindWeak(this, &ImageAttachment::pressButtonForImg));
    target.addGestureRecognizer(tap_);
    tapView_ = core::weakFrom(&target);
}

void ImageAttachment::forgetPicture() {
    // With the preview gone, image and encoded give nothing until placeIn makes a new one.
    preview_.reset();
    cameraButton_.reset();
    picked_ = false;
}

void ImageAttachment::pressButtonForImg() {
    // Once the form is gone, no sheet is shown.
    auto form = form_.lock();
    if (!form) return;
    // A field being edited commits its text before the sheet covers the form.
    if (auto view = form->viewIfLoaded()) view->endEditing(true);
    sheet_ = ui::create<ui::PlatformActionSheet>(
        kSheetTitle, std::weak_ptr<ui::PlatformActionSheetDelegate>(shared_from_this()),
        kSheetCancel, std::nullopt, std::vector<std::string>{kSheetCamera, kSheetAlbum});
    sheet_->show();
}

void ImageAttachment::actionSheetClickedButtonAtIndex(ui::PlatformActionSheet&, int index) {
    sheet_.reset();
    // 0 is the camera and 1 the album; any other index, such as cancel, does nothing.
    if (index == 0) {
        // Without a camera, a toast is shown on the form and no picker opens.
        if (!ui::ImagePickerController::isSourceTypeAvailable(
                ui::ImagePickerController::SourceType::Camera)) {
            auto form = form_.lock();
            if (!form) return;
            ui::ViewPtr view = form->view();
            ToastView::showAlone(view, Util::userLanguageIsUyghurInApp()
                                           ? "ئاپرات ئىشلىتىش ھوقۇقىنى ئېچىۋىتىڭ"
                                           : "开启一下相机");
            return;
        }
        presentPicker(ui::ImagePickerController::SourceType::Camera);
    } else if (index == 1) {
        presentPicker(ui::ImagePickerController::SourceType::PhotoLibrary);
    }
}

void ImageAttachment::presentPicker(ui::ImagePickerController::SourceType source) {
    auto form = form_.lock();
    if (!form) return;
    picker_ = ui::create<ui::ImagePickerController>();
    picker_->setDelegate(std::weak_ptr<ui::ImagePickerControllerDelegate>(shared_from_this()));
    // Editing is allowed, so the result may carry an edited picture as well as the original.
    picker_->setAllowsEditing(true);
    picker_->setSourceType(source);
    form->presentViewController(picker_, kAnimated);
}

void ImageAttachment::imagePickerController(ui::ImagePickerController& picker,
                                            const ui::ImagePickerResult& result) {
    ui::ImagePtr image =
        Util::fixOrientation(result.editedImage ? result.editedImage : result.originalImage);
    // The work waits for the dismissal to finish and is weakly bound, so it does nothing once this
    // attachment is gone.
    picker.dismissViewController(kAnimated, core::bindWeak(this, [image](ImageAttachment& self) {
                                     self.picker_.reset();
                                     if (!image) return;
                                     if (self.look_.keepsCopy) {
                                         // Only a copy: a failed write changes nothing in the form.
                                         if (auto jpeg = image->jpegData(kJpegQuality))
                                             core::AtomicFile::write(copyPath(), *jpeg);
                                     }
                                     // Marked as picked even when writing the file copy failed.
                                     self.picked_ = true;
                                     self.showPicture(image);
                                 }));
}

void ImageAttachment::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    picker.dismissViewController(
        kAnimated, core::bindWeak(this, [](ImageAttachment& self) { self.picker_.reset(); }));
}

void ImageAttachment::imagePickerControllerCouldNotRead(ui::ImagePickerController& picker,
                                                        ui::ImageDecodeError) {
    picker.dismissViewController(kAnimated, core::bindWeak(this, [](ImageAttachment& self) {
                                     self.picker_.reset();
                                     auto form = self.form_.lock();
                                     if (!form) return;
                                     ToastView::showAlone(form->view(),
                                                          Util::userLanguageIsUyghurInApp()
                                                              ? "رەسىمنى ئوقۇغىلى بولمىدى"
                                                              : "图片无法读取");
                                 }));
}

void ImageAttachment::showPicture(const ui::ImagePtr& image) {
    if (!preview_) return;
    // A picture still on its way from the server (the item's thumbnail, loaded before the pick
    // was done) must not land over the pick, nor be sent as it.
    kits::RemoteImageLoader::shared().cancelImageLoad(*preview_);
    preview_->setImage(image);
    if (cameraButton_) cameraButton_->setHidden(true);
}

ui::ImagePtr ImageAttachment::image() const {
    // Null when there is no preview or it holds no picture yet.
    return preview_ ? preview_->image() : nullptr;
}

std::optional<std::string> ImageAttachment::encoded() const {
    ui::ImagePtr picture = image();
    if (!picture) return std::nullopt;
    // When the picture cannot be encoded as JPEG, nothing is sent for it.
    std::optional<std::string> jpeg = picture->jpegData(kJpegQuality);
    if (!jpeg) return std::nullopt;
    // Plain Base64: the form body it travels in is escaped as a whole, once.
    return core::base64::encode(*jpeg);
}

std::filesystem::path ImageAttachment::copyPath() {
    // Every attachment that keeps a copy writes this one file, so the last pick overwrites it.
    return core::Paths::documents() / "headImage.jpg";
}

void ImageAttachment::removeCopy() {
    std::error_code ignored;
    // The error_code overload reports a missing file through the code rather than throwing.
    std::filesystem::remove(copyPath(), ignored);
}
