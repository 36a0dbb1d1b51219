#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/View.hpp"

namespace ui {

// Shows an image, placed by the content mode. An animated image (a GIF by name) plays over and
// over from the moment it is set, its frames advancing on the run loop's clock; while one plays
// the view asks for the display's frames (View::setNeedsFrames). While highlighted the view shows
// its highlighted image, when it has one. Like a label, it lets touches through unless user
// interaction is switched on.
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {});
    // Sized to the image, at the origin.
    explicit ImageView(ImagePtr image);

    const ImagePtr& image() const { return image_; }
    // Also the way a remote loader hands over what it fetched.
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // A sequence shown in place of the image from startAnimating() until stopAnimating(), each
    // picture for an equal share of animationDuration seconds (a thirtieth of a second each when
    // the duration is not positive), over and over on the run loop's clock. Without pictures
    // startAnimating() does nothing.
    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // The still image on screen now: the current frame of an animated image.
    ImagePtr displayedImage() const;
    // The index of that frame (0 for a still image).
    std::size_t currentFrameIndex() const;

    // The pixels the view shows a picture over, for decoding one no larger than that: its bounds
    // at the device's scale (the screen's, before the view has a size). The content modes that
    // draw a picture at its own size ask for its own size.
    DecodeSize decodeSize() const;

    // The image's size; nothing without one.
    Size sizeThatFits(Size size) const override;
    // Where the image goes within bounds for the content mode.
    Rect imageRectForBounds(Rect bounds) const;

    void draw(GraphicsContext& context, Rect rect) override;
    void frameDue() override;
    void dumpAttributes(std::vector<std::string>& out) const override;

private:
    const ImagePtr& shownImage() const;
    // Asks for frames while what is shown moves: a sequence, or an animated image.
    void updateNeedsFrames();

    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    // When the shown animation started, so that every view plays from its first frame.
    core::TimePoint animationStart_;
    std::vector<ImagePtr> animationImages_;
    double animationDuration_ = 0;
    bool animating_ = false;
    core::TimePoint sequenceStart_;
    // The picture on screen as of the last frame, to tell when the next one moves on.
    ImagePtr frameShown_;
};

}  // namespace ui
