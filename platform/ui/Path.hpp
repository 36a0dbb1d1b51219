#pragma once

#include <variant>
#include <vector>

#include "platform/ui/Geometry.hpp"

namespace ui {

// A path in view coordinates: used as a layer's shape mask and by custom drawing.
struct Path {
    struct MoveTo {
        Point p;
    };
    struct LineTo {
        Point p;
    };
    struct CurveTo {
        Point c1, c2, p;
    };
    struct ArcTo {
        Point center;
        double radius, startAngle, endAngle;
        bool clockwise;
    };
    struct Close {};
    using Element = std::variant<MoveTo, LineTo, CurveTo, ArcTo, Close>;
    std::vector<Element> elements;

    static Path rect(Rect r);
    static Path roundedRect(Rect r, double radius);
    static Path oval(Rect r);
    bool contains(Point p) const;  // even-odd fill rule, curves flattened
};

}  // namespace ui
