#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/CropSquare.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class Button;
class ImageView;

// The picker's editing step: the chosen picture fitted to the screen, darkened outside a square
// the person chooses, over a bar with a cancel and a use button (mirrored in a right-to-left
// layout). The square starts as the largest at the picture's centre; a drag moves it, and a drag
// that starts on one of its corners scales it about the opposite corner (CropSquare keeps it
// inside the picture). What is used is the square's pixels of the whole picture, not of the
// smaller copy shown.
class ImageCropView : public View {
public:
    // Between the top of the screen and the picture, where a phone keeps its status bar.
    static constexpr double kTopInset = 20;
    static constexpr double kBarHeight = 60;
    static constexpr double kButtonHeight = 44;
    static constexpr double kButtonMargin = 8;
    // How near a corner of the square (in points, each way) a press takes that corner.
    static constexpr double kCornerReach = 22;
    // The marks drawn in the square's corners: their arms' length and thickness, in points.
    static constexpr double kHandleLength = 18;
    static constexpr double kHandleThickness = 3;

    using Appearance = std::function<void(ImageCropView& view)>;
    // Run on every crop view as the last step of building it, so that an application gives the
    // buttons its own texts and font; "Cancel" and "Use" in the system font otherwise.
    static void setAppearance(Appearance appearance);
    static void resetAppearanceForTesting();

    // A view over picture, which is shown and cut upright whatever its orientation.
    ImageCropView(ImagePtr picture, Rect frame);
    void init() override;

    // The picture as seen, at its full size.
    const ImagePtr& picture() const { return upright_; }
    // The square chosen, in the picture's pixels.
    Rect square() const { return square_; }
    // The picture's pixels inside the square (whole pixels); nullptr when the copy cannot be
    // made.
    ImagePtr croppedImage() const;

    // Called when the person presses the use or the cancel button.
    void setOnUse(std::function<void()> action) { onUse_ = std::move(action); }
    void setOnCancel(std::function<void()> action) { onCancel_ = std::move(action); }
    const std::shared_ptr<Button>& useButton() const { return useButton_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
    void setUseTitle(const std::string& title);
    void setCancelTitle(const std::string& title);
    void setButtonFont(Font font);

    // Where the picture is shown and where the square is, in this view's points.
    Rect pictureFrame() const;
    Rect squareFrame() const;

    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch>& touches, const Event& event) override;
    void touchesMoved(const std::vector<Touch>& touches, const Event& event) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;
    void touchesCancelled(const std::vector<Touch>& touches, const Event& event) override;

private:
    enum class Drag { None, Move, Corner };
    // The picture's size in pixels as seen.
    Size pictureSize() const;
    // Points per pixel of the picture as shown.
    double shownScale() const;
    Point pixelAt(Point location) const;
    Point locationOf(Point pixel) const;
    void placeOverlay();
    void placeButtons();

    ImagePtr upright_;
    Rect square_;
    std::shared_ptr<ImageView> pictureView_;
    Size shownFor_;  // the frame the shown copy was made for
    std::array<ViewPtr, 4> shades_;
    ViewPtr squareView_;
    // Each corner's mark, two arms along the square's edges, in CropSquare::Corner's order.
    std::array<std::array<ViewPtr, 2>, 4> handles_;
    std::shared_ptr<Button> useButton_;
    std::shared_ptr<Button> cancelButton_;
    std::function<void()> onUse_;
    std::function<void()> onCancel_;

    Drag drag_ = Drag::None;
    CropSquare::Corner corner_ = CropSquare::Corner::TopLeft;
    Point dragStart_;  // in pixels of the picture
    Rect squareAtStart_;
    Point cornerGrip_;  // from the pointer to the corner it took, in pixels
};

}  // namespace ui
