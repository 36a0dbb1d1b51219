/*
 * Implements the square-crop arithmetic that CropSquare.hpp declares. starting centres the largest
 * square. moved clamps a shifted square inside the picture. resized grows the square from a fixed
 * corner and then passes it through moved with a zero delta, which pulls it back inside.
 * wholePixels rounds a square to whole pixels. Each of them works from shorterSide, which reads a
 * negative picture side as zero.
 */
#include "platform/ui/CropSquare.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A picture with a negative width or height gives 0, so the clamp bounds below never invert.
double shorterSide(Size picture) {
    return std::max(0.0, std::min(picture.width, picture.height));
}

}  // namespace

Rect CropSquare::starting(Size picture) {
    const double side = shorterSide(picture);
    // The square is centred on the longer axis. For a 400×300 picture, side 300 gives the square
    // (50, 0, 300, 300).
    return {(picture.width - side) / 2, (picture.height - side) / 2, side, side};
}

double CropSquare::smallestSide(Size picture) {
    const double shorter = shorterSide(picture);
    // An eighth of the shorter side, at least one pixel, but never more than the picture allows.
    // Shorter 400 gives 50; shorter 4 gives max(1, 0.5) = 1; shorter 0.5 gives 0.5.
    return std::min(shorter, std::max(1.0, shorter * kSmallestShare));
}

Rect CropSquare::moved(Rect square, Point delta, Size picture) {
    // The side is bounded first so that picture.width − side and picture.height − side cannot be
    // negative, since std::clamp needs lo ≤ hi.
    const double side = std::clamp(square.width(), 0.0, shorterSide(picture));
    const double left = std::clamp(square.x() + delta.x, 0.0, picture.width - side);
    const double top = std::clamp(square.y() + delta.y, 0.0, picture.height - side);
    return {left, top, side, side};
}

Rect CropSquare::resized(Rect square, Corner corner, Point point, Size picture) {
    const bool right = onRight(corner);
    const bool bottom = atBottom(corner);
    // The corner that stays, held inside the picture.
    const double stayX = std::clamp(right ? square.x() : square.maxX(), 0.0, picture.width);
    const double stayY = std::clamp(bottom ? square.y() : square.maxY(), 0.0, picture.height);
    // How far the point lies past the staying corner in the direction the dragged corner grows.
    // The value is negative when the finger crosses over the staying corner, and the clamp then
    // gives the smallest side.
    const double reachX = right ? point.x - stayX : stayX - point.x;
    const double reachY = bottom ? point.y - stayY : stayY - point.y;
    const double room =
        std::min(right ? picture.width - stayX : stayX, bottom ? picture.height - stayY : stayY);
    // The upper bound never falls below the smallest side. On an 800×600 picture (smallest 75), a
    // corner staying at x 780 with room 20 still gets side 75; moved then shifts the square left
    // to 725.
    const double side = std::clamp(std::max(reachX, reachY), smallestSide(picture),
                                   std::max(room, smallestSide(picture)));
    const Rect scaled(right ? stayX : stayX - side, bottom ? stayY : stayY - side, side, side);
    // A corner that stays too near an edge for the smallest square pushes it back inside.
    return moved(scaled, {0, 0}, picture);
}

Rect CropSquare::wholePixels(Rect square, Size picture) {
    const double shorter = std::floor(shorterSide(picture));
    // The lower bound is min(1, shorter), so a picture less than a pixel across yields side 0
    // instead of an inverted clamp.
    const double side = std::clamp(std::round(square.width()), std::min(1.0, shorter), shorter);
    // The picture's sizes are floored so the square never reaches into a partial pixel.
    const double left = std::clamp(std::round(square.x()), 0.0, std::floor(picture.width) - side);
    const double top = std::clamp(std::round(square.y()), 0.0, std::floor(picture.height) - side);
    return {left, top, side, side};
}

}  // namespace ui
