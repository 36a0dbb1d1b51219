/*
 * Value types for positions, sizes, rectangles and insets in points, with comparison by value.
 */
#pragma once

namespace ui {

// Points: one point is one unit of the view layer, whatever the screen's scale.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    Point center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
    // Half-open: the maximum edges are outside. For example, Rect(0,0,10,10) does not contain
    // {10,5}, so two rectangles that share an edge never both contain a point on it.
    bool contains(Point p) const {
        return p.x >= origin.x && p.x < maxX() && p.y >= origin.y && p.y < maxY();
    }
    bool intersects(const Rect& o) const {
        // Strict comparisons, so rectangles that only touch along an edge do not intersect.
        return x() < o.maxX() && o.x() < maxX() && y() < o.maxY() && o.y() < maxY();
    }
    Rect offsetBy(double dx, double dy) const { return {x() + dx, y() + dy, width(), height()}; }
    Rect insetBy(double dx, double dy) const {
        // Negative insets grow the rectangle. Insets larger than half the size give a negative
        // width or height, which isEmpty counts as empty.
        return {x() + dx, y() + dy, width() - 2 * dx, height() - 2 * dy};
    }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

}  // namespace ui
