#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImagePickerController.hpp"
#include "platform/ui/PlatformActionSheet.hpp"

class IMButton;
class IMImageView;
namespace ui {
class TapGestureRecognizer;
class View;
class ViewController;
}  // namespace ui

// One picture a form attaches: the 100-point preview with the camera button over it, the sheet
// that chooses between camera and album, the picker, and the picture's text for the JSON the
// form sends. Each picture of a form has an attachment of its own, so the sheet and the picker
// always know which picture they serve. The camera button hides once a picture is there; a tap
// on the preview (or on the view the form names) opens the sheet again.
class ImageAttachment : public ui::PlatformActionSheetDelegate,
                        public ui::ImagePickerControllerDelegate,
                        public std::enable_shared_from_this<ImageAttachment> {
public:
    struct Look {
        ui::Color background;
        std::string buttonImage;
        // Whether each pick is also written to headImage.jpg in the documents folder.
        bool keepsCopy = false;
    };

    static constexpr double kSide = 100;
    // The encoder's quality, on its scale from 0 to 1: the server wants small files.
    static constexpr double kJpegQuality = 0.01;
    // The sheet's texts, the same in both languages.
    static constexpr const char* kSheetTitle = "标题图片";
    static constexpr const char* kSheetCancel = "取消";
    static constexpr const char* kSheetCamera = "拍照";
    static constexpr const char* kSheetAlbum = "从相册中选取";

    // An attachment for form, which presents the pickers and shows the toasts.
    static std::shared_ptr<ImageAttachment> make(Look look, std::weak_ptr<ui::ViewController> form);

    // The preview's frame beside a title whose inner edge is edge, at y: 110 points left of the
    // edge in Uyghur, 10 points right of it in Chinese.
    static ui::Rect previewFrame(double edge, double y);

    // Puts the preview and its camera button into row at frame; tapTarget (the preview when
    // null) opens the sheet on a single tap. The preview stays the same across calls and keeps
    // its picture, unless forgetPicture() came first.
    void placeIn(ui::View& row, ui::Rect frame, ui::View* tapTarget = nullptr);
    // A fresh preview, empty, with a visible camera button, at the next placeIn.
    void forgetPicture();
    // Loads the picture at url into the preview, as if it had been picked, but not counting as
    // a pick; the camera button goes when it has come.
    void loadPicture(const std::string& url);

    // The sheet over the form: camera, album or cancel.
    void pressButtonForImg();
    void actionSheetClickedButtonAtIndex(ui::PlatformActionSheet& sheet, int index) override;
    void imagePickerController(ui::ImagePickerController& picker,
                               const ui::ImagePickerResult& result) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    // The file chosen was no picture: back on the form, which says so; the preview keeps what
    // it had.
    void imagePickerControllerCouldNotRead(ui::ImagePickerController& picker,
                                           ui::ImageDecodeError error) override;

    // The picture in the preview: one picked, or one the form loaded into it.
    ui::ImagePtr image() const;
    // Whether the user picked the picture shown (rather than the form loading it).
    bool hasPick() const { return picked_; }
    // The picture's text for the JSON: its JPEG at kJpegQuality in Base64; nullopt without a
    // picture.
    std::optional<std::string> encoded() const;
    // The text of a picked picture only: a picture the form loaded from the server is the
    // server's already.
    std::optional<std::string> encodedPick() const { return picked_ ? encoded() : std::nullopt; }
    // Removes the copy in headImage.jpg, which is there only until the form has sent it.
    static void removeCopy();
    static std::filesystem::path copyPath();

    const std::shared_ptr<IMImageView>& preview() const { return preview_; }
    const std::shared_ptr<IMButton>& cameraButton() const { return cameraButton_; }
    // The picker presented now, until it has been dismissed.
    const std::shared_ptr<ui::ImagePickerController>& picker() const { return picker_; }
    const std::shared_ptr<ui::PlatformActionSheet>& sheet() const { return sheet_; }

    ImageAttachment(Look look, std::weak_ptr<ui::ViewController> form);

private:
    void presentPicker(ui::ImagePickerController::SourceType source);
    void showPicture(const ui::ImagePtr& image);
    void makePreview();

    Look look_;
    std::weak_ptr<ui::ViewController> form_;
    std::shared_ptr<IMImageView> preview_;
    std::shared_ptr<IMButton> cameraButton_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::weak_ptr<ui::View> tapView_;
    std::shared_ptr<ui::PlatformActionSheet> sheet_;
    std::shared_ptr<ui::ImagePickerController> picker_;
    bool picked_ = false;
};
