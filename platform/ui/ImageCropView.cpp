/*
 * Shows a picture fitted between the top inset and the button bar, lets a drag move or resize a
 * square over it, and cuts that square from the full-size upright picture. The square is kept only
 * in the picture's pixels (square_); pictureFrame and shownScale turn those into points, so
 * layout, the overlay and the touch handlers all derive positions from that one value. A press
 * picks a drag mode and saves the starting square, and each later move rebuilds the square from
 * that saved start through CropSquare. The buttons call whatever onUse_ or onCancel_ hold when
 * pressed, and a process-wide appearance hook runs once at the end of init.
 */
#include "platform/ui/ImageCropView.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/ProcessState.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutDirection.hpp"

namespace ui {

namespace {

// One appearance for the whole process, built on first use; that first call also registers
// resetAppearanceForTesting with ProcessState under this view's name.
ImageCropView::Appearance& sharedAppearance() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "ui::ImageCropView", &ImageCropView::resetAppearanceForTesting);
    static ImageCropView::Appearance appearance;
    return appearance;
}

// What lies outside the square is darkened, as it will not be used.
const Color kShade = Color::rgb(0, 0, 0, 0.6);

// A plain coloured view for the shades, the square's outline (given no colour) and the corner
// marks.
ViewPtr decoration(std::optional<Color> colour) {
    auto view = create<View>();
    view->setBackgroundColor(colour);
    // Presses go to the crop view itself, which decides what they move.
    view->setUserInteractionEnabled(false);
    return view;
}

}  // namespace

void ImageCropView::setAppearance(Appearance appearance) {
    sharedAppearance() = std::move(appearance);
}

void ImageCropView::resetAppearanceForTesting() {
    sharedAppearance() = nullptr;
}

// No subviews are made here; init builds them. A null picture leaves upright_ null, so pictureSize
// is empty, nothing is drawn and croppedImage returns nullptr.
ImageCropView::ImageCropView(ImagePtr picture, Rect frame) : View(frame) {
    // Cut and shown as seen: a camera's photo is stored turned, and its orientation says how.
    upright_ = picture ? picture->fixOrientation() : nullptr;
    square_ = CropSquare::starting(pictureSize());
}

void ImageCropView::init() {
    setBackgroundColor(Color::black());
    setClipsToBounds(true);
    pictureView_ = create<ImageView>();
    pictureView_->setContentMode(ContentMode::ScaleToFill);
    pictureView_->setUserInteractionEnabled(false);
    addSubview(pictureView_);
    for (ViewPtr& shade : shades_) {
        shade = decoration(kShade);
        addSubview(shade);
    }
    squareView_ = decoration(std::nullopt);
    squareView_->layer().borderWidth = 1;
    squareView_->layer().borderColor = Color::whiteColor();
    addSubview(squareView_);
    for (auto& arms : handles_) {
        for (ViewPtr& arm : arms) {
            arm = decoration(Color::whiteColor());
            addSubview(arm);
        }
    }
    // The action is passed as a pointer to the member that holds it, so a press calls whatever
    // setOnUse or setOnCancel stored last, even after init; the button captures only a weak
    // reference, so it does not keep this view alive, and a press after the view is gone does
    // nothing.
    auto makeButton = [this](const char* title, std::function<void()> ImageCropView::*action) {
        auto button = create<Button>(Rect(0, 0, 88, kButtonHeight));
        button->setTitle(std::string(title), Control::Normal);
        button->setTitleColor(Color::whiteColor(), Control::Normal);
        button->setTitleColor(Color::gray(), Control::Highlighted);
        button->setTitleFont(Font::systemFont(17));
        button->addAction(
            [weak = core::weakFrom(this), action](Control&) {
                auto self = weak.lock();
                if (!self) return;
                // A copy: what the action does may let this view go.
                if (auto run = (*self).*action) run();
            },
            Control::TouchUpInside);
        addSubview(button);
        return button;
    };
    cancelButton_ = makeButton("Cancel", &ImageCropView::onCancel_);
    useButton_ = makeButton("Use", &ImageCropView::onUse_);
    // A copy, so that an appearance may replace itself while it runs.
    if (Appearance look = sharedAppearance()) look(*this);
    setNeedsLayout();
}

// Each of these setters asks for layout because placeButtons sizes each button from its title and
// font.
void ImageCropView::setUseTitle(const std::string& title) {
    useButton_->setTitle(title, Control::Normal);
    setNeedsLayout();
}

void ImageCropView::setCancelTitle(const std::string& title) {
    cancelButton_->setTitle(title, Control::Normal);
    setNeedsLayout();
}

void ImageCropView::setButtonFont(Font font) {
    useButton_->setTitleFont(font);
    cancelButton_->setTitleFont(std::move(font));
    setNeedsLayout();
}

Size ImageCropView::pictureSize() const {
    if (!upright_) return {};
    return {static_cast<double>(upright_->pixelWidth()),
            static_cast<double>(upright_->pixelHeight())};
}

// The picture is scaled to fit, keeping its aspect, and centred in the area. Example: bounds 320
// by 480 give the area (0, 20, 320, 400); a 4000 by 3000 picture gets fit = min(0.08, 0.133) =
// 0.08, so it is shown 320 by 240 at (0, 100).
Rect ImageCropView::pictureFrame() const {
    const Rect area(0, kTopInset, bounds().width(),
                    std::max(0.0, bounds().height() - kTopInset - kBarHeight));
    const Size picture = pictureSize();
    if (picture.width <= 0 || picture.height <= 0 || area.isEmpty()) return {};
    const double fit = std::min(area.width() / picture.width, area.height() / picture.height);
    const double width = picture.width * fit;
    const double height = picture.height * fit;
    return {area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width,
            height};
}

// The same along both axes, since pictureFrame keeps the aspect; 0 when there is no picture or no
// room, which touchesBegan takes as nothing to act on.
double ImageCropView::shownScale() const {
    const Size picture = pictureSize();
    return picture.width > 0 ? pictureFrame().width() / picture.width : 0;
}

// With the frame from the example above, a press at (160, 180) gives the pixel (160 / 0.08, 80 /
// 0.08) = (2000, 1000); locationOf maps it back.
Point ImageCropView::pixelAt(Point location) const {
    const Rect shown = pictureFrame();
    const double scale = shownScale();
    if (scale <= 0) return {};
    return {(location.x - shown.x()) / scale, (location.y - shown.y()) / scale};
}

Point ImageCropView::locationOf(Point pixel) const {
    const Rect shown = pictureFrame();
    const double scale = shownScale();
    return {shown.x() + pixel.x * scale, shown.y() + pixel.y * scale};
}

Rect ImageCropView::squareFrame() const {
    const Point origin = locationOf(square_.origin);
    const double side = square_.width() * shownScale();
    return {origin.x, origin.y, side, side};
}

// wholePixels turns the square's pixels, which may be fractional, into a rect of whole pixels
// within the picture; its values are then converted to int for cropped.
ImagePtr ImageCropView::croppedImage() const {
    if (!upright_) return nullptr;
    const Rect whole = CropSquare::wholePixels(square_, pictureSize());
    return upright_->cropped(static_cast<int>(whole.x()), static_cast<int>(whole.y()),
                             static_cast<int>(whole.width()), static_cast<int>(whole.height()));
}

void ImageCropView::layoutSubviews() {
    const Rect shown = pictureFrame();
    pictureView_->setFrame(shown);
    // The picture is shown from a copy of the size it is shown at: drawing a camera's photo
    // scaled down anew on every frame of a drag would be slow.
    if (upright_ && !shown.isEmpty() && shownFor_ != shown.size) {
        // The copy is drawn at the screen's pixel density so it stays sharp; it is redrawn only
        // when the shown size changes, so a frame that merely moves keeps it.
        const double pixels = Device::current().scale;
        GraphicsContext context(shown.size, pixels, /*opaque=*/true);
        context.drawImage(*upright_, Rect(0, 0, shown.width(), shown.height()));
        pictureView_->setImage(context.makeImage());
        shownFor_ = shown.size;
    }
    placeOverlay();
    placeButtons();
}

void ImageCropView::placeOverlay() {
    const Rect shown = pictureFrame();
    const Rect square = squareFrame();
    // The top and bottom shades span the picture's whole width, and the left and right ones only
    // the square's height between them, so the four never overlap.
    shades_[0]->setFrame(Rect(shown.x(), shown.y(), shown.width(), square.y() - shown.y()));
    shades_[1]->setFrame(
        Rect(shown.x(), square.maxY(), shown.width(), shown.maxY() - square.maxY()));
    shades_[2]->setFrame(Rect(shown.x(), square.y(), square.x() - shown.x(), square.height()));
    shades_[3]->setFrame(
        Rect(square.maxX(), square.y(), shown.maxX() - square.maxX(), square.height()));
    squareView_->setFrame(square);
    // Each mark lies inside its corner, its arms along the two edges that meet there; a small
    // square gets shorter arms.
    const double length = std::min(kHandleLength, square.width() / 4);
    const double thickness = kHandleThickness;
    for (int i = 0; i < 4; ++i) {
        const auto corner = static_cast<CropSquare::Corner>(i);
        const bool right = CropSquare::onRight(corner);
        const bool bottom = CropSquare::atBottom(corner);
        const auto [x, y] = CropSquare::cornerOf(square, corner);
        // Arm 0 lies along the horizontal edge and arm 1 along the vertical one; on a right or
        // bottom corner each is pulled back by its length or thickness. A 200-point square gets
        // 18-point arms, a 40-point one 10-point arms.
        handles_[i][0]->setFrame(
            Rect(right ? x - length : x, bottom ? y - thickness : y, length, thickness));
        handles_[i][1]->setFrame(
            Rect(right ? x - thickness : x, bottom ? y - length : y, thickness, length));
    }
}

void ImageCropView::placeButtons() {
    // Buttons are centred in the bar at the bottom: with a 60-point bar and 44-point buttons, 8
    // points below the bar's top.
    const double y = bounds().height() - kBarHeight + (kBarHeight - kButtonHeight) / 2;
    auto widthOf = [](const Button& button) {
        // At least 88 points wide, otherwise the title's fitting width plus 24 points.
        return std::max(88.0, button.sizeThatFits({}).width + 24);
    };
    const double cancelWidth = widthOf(*cancelButton_);
    const double useWidth = widthOf(*useButton_);
    // Cancel where a line of the language begins, use where it ends.
    const bool mirrored = layoutDirection() == WritingDirection::RightToLeft;
    const double start = kButtonMargin;
    const double end = bounds().width() - kButtonMargin;
    cancelButton_->setFrame(
        Rect(mirrored ? end - cancelWidth : start, y, cancelWidth, kButtonHeight));
    useButton_->setFrame(Rect(mirrored ? start : end - useWidth, y, useWidth, kButtonHeight));
}

// Only the first touch is followed, and a press while a drag is underway is ignored; presses in
// the button bar are left to the buttons, and with no picture shown nothing starts.
void ImageCropView::touchesBegan(const std::vector<Touch>& touches, const Event&) {
    if (touches.empty() || drag_ != Drag::None || shownScale() <= 0) return;
    const Point location = touches.front().locationIn(this);
    if (location.y >= bounds().height() - kBarHeight) return;
    const Rect square = squareFrame();
    const Point middle = square.center();
    // The corner nearest the press, if it is within reach and nearer than the square's middle
    // (on a small square the corners' reaches overlap the middle, which still moves it).
    double nearest = kCornerReach;
    bool onCorner = false;
    for (int i = 0; i < 4; ++i) {
        const auto corner = static_cast<CropSquare::Corner>(i);
        const Point at = CropSquare::cornerOf(square, corner);
        // The larger of the two axis distances, so each corner takes a 44 by 44 point square of
        // presses centred on it; on a tie the later corner wins, as the test is <=.
        const double reach = std::max(std::abs(location.x - at.x), std::abs(location.y - at.y));
        const double toMiddle = std::hypot(location.x - middle.x, location.y - middle.y);
        const double toCorner = std::hypot(location.x - at.x, location.y - at.y);
        if (reach <= nearest && toCorner < toMiddle) {
            nearest = reach;
            onCorner = true;
            corner_ = corner;
            // The pointer's offset from the corner, in pixels, so the corner does not jump to the
            // pointer when the drag starts.
            cornerGrip_ = {(at.x - location.x) / shownScale(), (at.y - location.y) / shownScale()};
        }
    }
    // A press outside every corner's reach, even one off the square, moves the square.
    drag_ = onCorner ? Drag::Corner : Drag::Move;
    dragStart_ = pixelAt(location);
    squareAtStart_ = square_;
}

// Each move is worked out from squareAtStart_ and dragStart_, not from the previous move, so where
// CropSquare clamps the square, later pointer positions still place it afresh rather than building
// on a clamped step.
void ImageCropView::touchesMoved(const std::vector<Touch>& touches, const Event&) {
    if (touches.empty() || drag_ == Drag::None) return;
    const Point pixel = pixelAt(touches.front().locationIn(this));
    if (drag_ == Drag::Move) {
        square_ = CropSquare::moved(
            squareAtStart_, {pixel.x - dragStart_.x, pixel.y - dragStart_.y}, pictureSize());
    } else {
        square_ =
            CropSquare::resized(squareAtStart_, corner_,
                                {pixel.x + cornerGrip_.x, pixel.y + cornerGrip_.y}, pictureSize());
    }
    placeOverlay();
}

// The last position is applied before the drag ends.
void ImageCropView::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    touchesMoved(touches, event);
    drag_ = Drag::None;
}

// Only the drag ends; the square stays where the last move left it.
void ImageCropView::touchesCancelled(const std::vector<Touch>&, const Event&) {
    drag_ = Drag::None;
}

}  // namespace ui
