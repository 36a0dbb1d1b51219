/*
 * Shows one picture at a time and redraws only when that picture changes. Each setter records new
 * state, restarts the right clock where needed, asks for a redraw and calls updateNeedsFrames,
 * which asks for display frames only while a sequence or an animated image is shown. On each
 * frame, frameDue compares what displayedImage picks now with frameShown_. displayedImage puts a
 * running sequence first; otherwise it shows the shown image's current frame, which is found from
 * the time elapsed on the run loop's clock.
 */
#include "platform/ui/ImageView.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/ui/Device.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

ImageView::ImageView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(ImagePtr image)
    : ImageView(Rect{0, 0, image ? image->size().width : 0, image ? image->size().height : 0}) {
    setImage(std::move(image));
}

void ImageView::setImage(ImagePtr image) {
    if (image == image_) return;
    image_ = std::move(image);
    // The clock restarts only when image_ is what shows, so replacing a hidden base image under a
    // highlighted image leaves the shown animation's timing alone.
    if (!highlighted_ || !highlightedImage_) animationStart_ = core::RunLoop::main().now();
    setNeedsDisplay();
    updateNeedsFrames();
}

void ImageView::setHighlightedImage(ImagePtr image) {
    if (image == highlightedImage_) return;
    highlightedImage_ = std::move(image);
    if (highlighted_) animationStart_ = core::RunLoop::main().now();
    setNeedsDisplay();
    updateNeedsFrames();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    // Toggling can swap which image shows, so the newly shown one plays from its first frame.
    animationStart_ = core::RunLoop::main().now();
    setNeedsDisplay();
    updateNeedsFrames();
}

void ImageView::setAnimationImages(std::vector<ImagePtr> images) {
    animationImages_ = std::move(images);
    // Emptying the sequence stops it, so displayedImage never indexes an empty vector.
    if (animationImages_.empty()) animating_ = false;
    setNeedsDisplay();
    updateNeedsFrames();
}

void ImageView::setAnimationDuration(double seconds) {
    animationDuration_ = seconds;
    // A duration change alone never decides whether anything moves, so the frame request stays as
    // it is.
    setNeedsDisplay();
}

void ImageView::startAnimating() {
    // A repeated call keeps sequenceStart_, so a running sequence is not restarted.
    if (animationImages_.empty() || animating_) return;
    animating_ = true;
    sequenceStart_ = core::RunLoop::main().now();
    setNeedsDisplay();
    updateNeedsFrames();
}

void ImageView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    setNeedsDisplay();
    updateNeedsFrames();
}

void ImageView::updateNeedsFrames() {
    const ImagePtr& image = shownImage();
    bool moves = animating_ || (image && image->isAnimated() && image->duration() > 0);
    // Dropping the last frame means that when frames resume, the first frameDue sees a change and
    // redraws.
    if (!moves) frameShown_.reset();
    setNeedsFrames(moves);
}

void ImageView::frameDue() {
    ImagePtr shown = displayedImage();
    // Display frames come more often than pictures advance, so unchanged ticks cost nothing.
    if (shown == frameShown_) return;
    frameShown_ = std::move(shown);
    setNeedsDisplay();
}

const ImagePtr& ImageView::shownImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

std::size_t ImageView::currentFrameIndex() const {
    const ImagePtr& image = shownImage();
    if (!image || !image->isAnimated()) return 0;
    const std::vector<double>& durations = image->frameDurations();
    double total = image->duration();
    // Written negated so that a NaN total also returns 0.
    if (durations.empty() || !(total > 0)) return 0;
    double elapsed =
        std::chrono::duration<double>(core::RunLoop::main().now() - animationStart_).count();
    // Elapsed time is clamped at zero and looped. Example: durations {0.1, 0.2, 0.1}, total 0.4,
    // elapsed 1.05 gives t 0.25, which passes 0.1 and stops in the second slot: index 1. The min
    // keeps the index inside images() when there are more durations than pictures.
    double t = std::fmod(std::max(0.0, elapsed), total);
    for (std::size_t i = 0; i < durations.size(); ++i) {
        if (t < durations[i]) return std::min(i, image->images().size() - 1);
        t -= durations[i];
    }
    return image->images().size() - 1;
}

ImagePtr ImageView::displayedImage() const {
    if (animating_) {
        std::size_t count = animationImages_.size();
        // Example: 4 pictures over 2 s at elapsed 5.3 give t 1.3 and index floor(1.3 / 2 × 4) = 2.
        // The min on the next line catches an index of count.
        double total = animationDuration_ > 0 ? animationDuration_ : count / 30.0;
        double elapsed =
            std::chrono::duration<double>(core::RunLoop::main().now() - sequenceStart_).count();
        double t = std::fmod(std::max(0.0, elapsed), total);
        auto index = static_cast<std::size_t>(t / total * static_cast<double>(count));
        return animationImages_[std::min(index, count - 1)];
    }
    const ImagePtr& image = shownImage();
    if (!image || !image->isAnimated()) return image;
    return image->images()[currentFrameIndex()];
}

DecodeSize ImageView::decodeSize() const {
    switch (contentMode()) {
        case ContentMode::ScaleToFill:
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill:
            break;
        default:
            return {};
    }
    const Device& device = Device::current();
    Size points = bounds().size;
    // A NaN size also fails these tests and falls back to the screen.
    if (!(points.width > 0) || !(points.height > 0)) points = device.screenSize;
    auto pixels = [&](double length) {
        // The cap keeps the cast to int from overflowing, and ceil rounds up so the pixels cover
        // the view.
        return static_cast<int>(std::ceil(std::min(length * device.scale, 65536.0)));
    };
    return {pixels(points.width), pixels(points.height)};
}

Size ImageView::sizeThatFits(Size) const {
    return image_ ? image_->size() : Size{};
}

Rect ImageView::imageRectForBounds(Rect b) const {
    const ImagePtr& image = shownImage();
    if (!image) return {};
    Size s = image->size();
    // A zero or NaN image size fills the bounds, avoiding a division by zero below.
    if (!(s.width > 0) || !(s.height > 0)) return b;
    switch (contentMode()) {
        case ContentMode::ScaleToFill:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            double sx = b.width() / s.width;
            double sy = b.height() / s.height;
            // Example: a 200×100 image in 100×100 bounds gives sx 0.5 and sy 1. Fit uses 0.5,
            // giving 100×50 at y 25; fill uses 1, giving 200×100 at x −50, cropped by the bounds.
            double k =
                contentMode() == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            double w = s.width * k;
            double h = s.height * k;
            return {b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h};
        }
        case ContentMode::Center:
            return {b.x() + (b.width() - s.width) / 2, b.y() + (b.height() - s.height) / 2, s.width,
                    s.height};
        case ContentMode::Top:
            return {b.x() + (b.width() - s.width) / 2, b.y(), s.width, s.height};
        case ContentMode::Left:
            return {b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height};
        case ContentMode::Right:
            return {b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height};
    }
    // Any other content mode fills the bounds.
    return b;
}

void ImageView::draw(GraphicsContext& context, Rect) {
    ImagePtr image = displayedImage();
    if (!image) return;
    context.drawImage(*image, imageRectForBounds(bounds()));
}

void ImageView::dumpAttributes(std::vector<std::string>& out) const {
    View::dumpAttributes(out);
    if (image_) {
        out.push_back("image=" + ViewDump::image(*image_));
        if (image_->isAnimated()) out.push_back("animated");
    }
    if (highlighted_) out.push_back("highlighted");
    if (animating_) out.push_back("animating");
}

}  // namespace ui
