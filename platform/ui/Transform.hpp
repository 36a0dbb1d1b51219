#pragma once

#include <cmath>

#include "platform/ui/Geometry.hpp"

namespace ui {

// A 2-D affine transform [a b 0; c d 0; tx ty 1], applied to row vectors as the platform does.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform identity() { return {}; }
    static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Transform rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

    // this, then other.
    Transform concat(const Transform& o) const {
        return {a * o.a + b * o.c,         a * o.b + b * o.d,         c * o.a + d * o.c,
                c * o.b + d * o.d,         tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    Transform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    Transform rotated(double r) const { return rotation(r).concat(*this); }
    Transform translated(double x, double y) const { return translation(x, y).concat(*this); }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool isIdentity() const { return *this == Transform{}; }
    // The inverse; identity when the transform cannot be inverted.
    Transform inverted() const {
        double det = a * d - b * c;
        if (det == 0 || !std::isfinite(det)) return {};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det,
                (b * tx - a * ty) / det};
    }
    bool operator==(const Transform&) const = default;
};

}  // namespace ui
