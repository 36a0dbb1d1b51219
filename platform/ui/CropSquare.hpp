#pragma once

#include "platform/ui/Geometry.hpp"

namespace ui {

// The arithmetic of a square chosen over a picture, in the picture's pixels as seen: where it
// starts, how a drag moves it and how a drag on one of its corners scales it. Whatever the drag,
// the square stays inside the picture, no larger than the picture's shorter side and no smaller
// than smallestSide().
class CropSquare {
public:
    // A square can be made as small as this share of the picture's shorter side, which is as far
    // as a picture can be enlarged before its pixels show.
    static constexpr double kSmallestShare = 1.0 / 8;

    enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
    static constexpr bool onRight(Corner c) {
        return c == Corner::TopRight || c == Corner::BottomRight;
    }
    static constexpr bool atBottom(Corner c) {
        return c == Corner::BottomLeft || c == Corner::BottomRight;
    }
    // Where corner of square is.
    static Point cornerOf(Rect square, Corner corner) {
        return {onRight(corner) ? square.maxX() : square.x(),
                atBottom(corner) ? square.maxY() : square.y()};
    }

    // The largest square, at the picture's centre.
    static Rect starting(Size picture);
    // square moved by delta, no further than the picture's edges.
    static Rect moved(Rect square, Point delta, Size picture);
    // square with corner taken to point while the opposite corner stays: its side is the larger
    // of point's two distances from the corner that stays, within smallestSide() and the room the
    // picture has from that corner.
    static Rect resized(Rect square, Corner corner, Point point, Size picture);
    // The smallest side a square may have over picture (a pixel at least, the shorter side at
    // most).
    static double smallestSide(Size picture);
    // square in whole pixels, inside the picture: what is cut from it.
    static Rect wholePixels(Rect square, Size picture);
};

}  // namespace ui
