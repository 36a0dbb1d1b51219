#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Color.hpp"
#include "platform/ui/Geometry.hpp"

// Cairo's own declaration, so that users of images need not include cairo.
typedef struct _cairo_surface cairo_surface_t;

namespace core {
class Bundle;
}

namespace ui {

class Image;
// Images never change once made, so views and caches share them freely.
using ImagePtr = std::shared_ptr<const Image>;

// How the stored bitmap is turned to be seen upright, as the camera records it (the values follow
// the platform's order; the comments give the matching EXIF orientation).
enum class ImageOrientation {
    Up,             // 1: as stored
    Down,           // 3: turned a half turn
    Left,           // 8: stored turned a quarter turn clockwise; shown turned back anticlockwise
    Right,          // 6: stored turned a quarter turn anticlockwise; shown turned clockwise
    UpMirrored,     // 2: mirrored left to right
    DownMirrored,   // 4: mirrored top to bottom
    LeftMirrored,   // 5: transposed
    RightMirrored,  // 7: transposed across the other diagonal
};

// Whether the orientation turns the bitmap a quarter, so that its width is seen as its height.
bool isQuarterTurn(ImageOrientation orientation);

// The most a decoded image may hold. Pictures come from the network, where a few hundred bytes
// can declare gigabytes of pixels, so sizes are checked from the headers before anything of that
// size is made.
//
// The largest picture a screen shows is a full-width one at 2 pixels a point, about 750 x 1,500
// (1.1 Mpx), and a photo from a phone's camera is some 4,000 x 3,000 (12 Mpx): a frame may have
// 4,096 x 4,096 = 16 Mpx (64 MB decoded). Animations are small loops in cells and articles: 40
// frames of a full-width 750 x 1,000 picture make 30 Mpx, so all frames together may declare
// 32 Mpx (128 MB), of which an animation keeps a share; the total also bounds the pixels a GIF's
// frames decode, which may reach past its canvas.
struct ImageLimits {
    std::uint64_t framePixels = std::uint64_t{4096} * 4096;
    std::uint64_t totalPixels = std::uint64_t{32} << 20;
    // A GIF's frames after this many are left out; no screen shows more.
    std::size_t frames = 1000;
    // The pixels an animation keeps decoded, all its frames together (8 MB): frames past them
    // are left out, and it plays those before. Views hold the pictures they show whatever the
    // memory cache keeps, so this, not the cache, bounds a screen of animations, each of which
    // could otherwise hold the total above. It is 70 frames of a list's thumbnail, or 7 of a
    // full-width picture at 2 pixels a point.
    std::uint64_t animationPixels = std::uint64_t{2} << 20;
    // A progressive or arithmetic-coded JPEG is read in scans, each of which may go over the
    // whole picture again: a file of more is refused as it reaches them. Encoders write about
    // ten; the scans of a file with more are no finer than those of one with a hundred.
    int jpegScans = 100;

    // The most pixels a still picture may have: one frame, within the total.
    std::uint64_t stillPixels() const { return std::min(framePixels, totalPixels); }
};

// The longest side a bitmap may have: cairo makes no image surface longer either way.
inline constexpr int kMostBitmapSide = 32767;

// The longest side a picture is decoded at, with or without a box: a strip longer than this (1 x
// 60,000) is decoded smaller, as a whole. Cairo draws a bitmap scaled through pixman, whose
// coordinates are fixed-point numbers below 32,768: a bitmap near a bitmap's longest side, drawn
// squeezed into a thumbnail, reaches past them with its filter and draws nothing or streaks of
// other colours. Half of that keeps the filter's reach inside them however hard it is squeezed.
inline constexpr int kMostDrawnSide = 16384;

// The pixels a picture is shown over, so that it is decoded at that size rather than its own: a
// picture of 4,096 x 4,096 pixels holds 64 MB, and a list's thumbnail needs some 200 x 140.
// Nothing (0 by 0) asks for the picture's own size.
struct DecodeSize {
    int width = 0;
    int height = 0;

    bool isWhole() const { return width <= 0 || height <= 0; }
    bool operator==(const DecodeSize&) const = default;
    // The size a picture of width by height pixels is decoded at: scaled down as a whole, never
    // up, to the smallest size that still covers the box, so a view that fills the box (cropped
    // or stretched) has a pixel of the picture for each of its own. A picture far wider or
    // taller than the box would cover it only at nearly its own size; it is held to four times
    // the box's pixels, a little soft in that one direction rather than the size of a poster.
    // A strip, whose short side cannot shrink below a pixel, escapes that bound: no side is
    // longer than four times the box's width and height together, more than a box shows of a
    // strip stretched, fitted or filling it. With or without a box, no side is longer than
    // kMostDrawnSide.
    std::pair<int, int> scaledSize(int width, int height) const;
};

// The scale of a picture of fromWidth by fromHeight pixels at scale, decoded at width by height:
// its pixels to a point along its longer side, which rounding to whole pixels moves least.
double decodedScale(double scale, int fromWidth, int fromHeight, int width, int height);

// Why a decode gave nothing.
enum class ImageDecodeError {
    None,
    NotAnImage,  // not PNG, JPEG or GIF bytes
    Damaged,     // cut short, or not decodable
    TooLarge,    // over the limits: refused from its headers, or as its decoding passed them
    Stopped,     // given up before it ended, when asked to stop
};

// A decoded bitmap with a size in points: pixels divided by the scale, with width and height as
// displayed (swapped for the quarter-turn orientations). An animated image (a GIF) also holds its
// frames, each a still image, and draws as its first frame.
class Image : public std::enable_shared_from_this<Image> {
    // Keeps construction to the factories below while still allowing std::make_shared.
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    // Decodes PNG, JPEG or GIF bytes; the JPEG's EXIF orientation becomes the orientation and the
    // bitmap stays as stored. A GIF of several frames becomes an animated image, each frame the
    // whole canvas as it is seen at that point; when a later frame cannot be decoded, the frames
    // before it remain. nullptr when the bytes are not an image of these kinds, cannot be
    // decoded, or are over the limits; error then says which. The decode ends within a bound
    // set by the limits, whatever the bytes, and sooner when a stop is requested through stop.
    static ImagePtr decode(std::string_view bytes, double scale = 1);
    static ImagePtr decode(std::string_view bytes, double scale, const ImageLimits& limits,
                           ImageDecodeError* error = nullptr, std::stop_token stop = {});
    // As above, a still picture larger than shown decoded at the size it is shown
    // (DecodeSize::scaledSize): a JPEG by libjpeg at the eighth of its size above that, a PNG
    // read into that size row by row (pass by pass when interlaced), a GIF shrunk right after it
    // is decoded. The image keeps its size in points, with fewer pixels to a point; an animation
    // keeps its own size (its frames are bounded by ImageLimits already).
    static ImagePtr decode(std::string_view bytes, double scale, const ImageLimits& limits,
                           DecodeSize shown, ImageDecodeError* error = nullptr,
                           std::stop_token stop = {});
    // Reads and decodes a file; the scale comes from an "@2x" or "@3x" before the extension.
    static ImagePtr fromFile(const std::filesystem::path& file);
    // Reads a picture the user chose, as fromFile, except that a JPEG over the frame limit (a
    // camera's 20 to 50 Mpx) is decoded at a half, a quarter or an eighth of its size, the first
    // that fits, rather than refused; it is never held at full size. error says why nothing
    // came: NotAnImage also for a file that cannot be read as one.
    static ImagePtr fromFileScaledToFit(const std::filesystem::path& file,
                                        ImageDecodeError* error = nullptr,
                                        std::stop_token stop = {});
    // A resource image of the main bundle's images folder (see the bundle overload).
    static ImagePtr named(std::string_view name);
    // A resource image of bundle's images folder. A name with an extension is looked for as it
    // is and with the screen's "@<scale>x" before the extension; a name without one tries .png,
    // .jpg and .gif the same way. The image remembers the name it was asked by.
    static ImagePtr named(std::string_view name, const core::Bundle& bundle);
    // One pixel of colour, 1 by 1 point at scale 1: stretched into lines and backgrounds.
    static ImagePtr imageWithColor(Color color);
    // A bitmap of width by height pixels from colours in rows, top row first; nullptr when the
    // sizes do not agree or are not positive.
    static ImagePtr fromPixels(int width, int height, const std::vector<Color>& pixels,
                               double scale = 1,
                               ImageOrientation orientation = ImageOrientation::Up);
    // An animated image showing frames one after the other over duration seconds, each for an
    // equal share; nullptr without frames.
    static ImagePtr animated(std::vector<ImagePtr> frames, double duration);
    // Takes the surface's reference (cairo ARGB32 image surface); nullptr for another kind.
    static ImagePtr fromSurface(cairo_surface_t* surface, double scale,
                                ImageOrientation orientation = ImageOrientation::Up);
    // As fromSurface, for a bitmap decoded smaller than the picture of fromWidth by fromHeight
    // pixels at scale: the image keeps the picture's size in points, each side its own, so that
    // a strip whose short side could not shrink is as long and as thin as the picture. Its scale
    // is decodedScale's.
    static ImagePtr fromShrunkSurface(cairo_surface_t* surface, double scale, int fromWidth,
                                      int fromHeight,
                                      ImageOrientation orientation = ImageOrientation::Up);

    // This bitmap with another scale or orientation (the platform's image-from-bitmap). Another
    // scale changes the size in points by as much on both sides.
    ImagePtr withOrientation(ImageOrientation orientation) const;
    ImagePtr withScale(double scale) const;
    // The largest square at the picture's centre, as displayed, with this scale and orientation:
    // a copy of those pixels only (an animated image gives its first frame's), or this image's
    // own pixels when it is square already; nullptr when the copy cannot be made.
    ImagePtr centredSquare() const;
    // A copy of the stored pixels from (left, top), width by height (those seen, for a picture
    // that is upright), with this scale and orientation; an animated image gives its first
    // frame's. nullptr when the rectangle is empty or not inside the bitmap, or when the copy
    // cannot be made.
    ImagePtr cropped(int left, int top, int width, int height) const;

    // This image itself when it is already upright; otherwise a copy redrawn upright, of the same
    // size as seen and the same scale, turned and mirrored back as its orientation says. Encoders
    // drop the orientation, so camera photos go through it before they are encoded.
    ImagePtr fixOrientation() const;

    // Points, as displayed: the pixels divided by the scale, but for a picture decoded smaller
    // (fromShrunkSurface), which keeps the size of the picture it was decoded from.
    Size size() const;
    // Pixels to a point; along the longer side, for a picture decoded smaller.
    double scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }
    // The stored bitmap's pixels, before the orientation is applied.
    int pixelWidth() const;
    int pixelHeight() const;
    // The stored pixel at (x, y), not premultiplied; clear outside the bitmap.
    Color pixel(int x, int y) const;

    // The frames of an animated image (empty for a still one), their durations in seconds and
    // their sum.
    const std::vector<ImagePtr>& images() const { return frames_; }
    const std::vector<double>& frameDurations() const { return frameDurations_; }
    double duration() const;
    bool isAnimated() const { return !frames_.empty(); }

    // The resource name the image was loaded by, for dumps; empty for other images.
    const std::string& name() const { return name_; }

    // PNG bytes of the image as displayed (the orientation applied), at its pixel size.
    std::optional<std::string> pngData() const;
    bool writePng(const std::filesystem::path& file) const;
    // JPEG bytes of the image as displayed, at its pixel size, for quality from 0 (smallest) to
    // 1 (best): the platform's JPEG representation, whose lowest quality is still a picture a
    // person recognises (JpegEncoder). Transparent parts are laid over white.
    std::optional<std::string> jpegData(double quality) const;

    // The stored bitmap, for drawing (GraphicsContext). Owned by the image. A resource picture
    // is decoded here, the first time anyone needs its pixels.
    cairo_surface_t* surface() const;

    Image(Passkey, cairo_surface_t* surface, double scale, ImageOrientation orientation);
    // A PNG of width by height pixels (from its header) whose pixels are decoded when first
    // needed.
    Image(Passkey, std::string png, int width, int height, double scale);

private:
    static ImagePtr decodeWithin(std::string_view bytes, double scale, const ImageLimits& limits,
                                 bool scaleDown, DecodeSize shown, ImageDecodeError* error,
                                 const std::stop_token& stop);
    // A bundle's picture file: a PNG is kept as its bytes until it is first drawn or read, as
    // screens ask for pictures they may be gone before showing (the launch picture of a start
    // that goes straight on to the tabs); other kinds are decoded at once.
    static ImagePtr fromResourceFile(const std::filesystem::path& file);
    void decodeKeptPng() const;

    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const;
    };

    mutable std::unique_ptr<cairo_surface_t, SurfaceRelease> surface_;
    // The PNG bytes of a picture not decoded yet: surface() decodes them once, on any thread.
    mutable std::string keptPng_;
    mutable std::once_flag decodeOnce_;
    bool decodesLater_ = false;
    // A fresh image, which nobody else holds yet, given pointWidth by pointHeight points as
    // stored.
    static ImagePtr withPointSize(ImagePtr image, double pointWidth, double pointHeight);

    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double scale_ = 1;
    // The stored bitmap's size in points, before the orientation is applied.
    double pointWidth_ = 0;
    double pointHeight_ = 0;
    ImageOrientation orientation_ = ImageOrientation::Up;
    std::vector<ImagePtr> frames_;
    std::vector<double> frameDurations_;
    std::string name_;
};

}  // namespace ui
