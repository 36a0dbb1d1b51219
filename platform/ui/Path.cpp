/*
 * Builds paths for rectangles, rounded rectangles and ellipses as lists of elements, and tests
 * whether a point lies inside a path. contains first turns every element into polygon vertices:
 * lines as they are, each cubic curve as 16 sampled points, each arc as 17 points along its angle
 * range. It then runs one even-odd crossing test over all of the polygons together, so a region
 * covered twice counts as outside.
 */
#include "platform/ui/Path.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

Path Path::rect(Rect r) {
    Path p;
    p.elements = {MoveTo{r.origin}, LineTo{{r.maxX(), r.y()}}, LineTo{{r.maxX(), r.maxY()}},
                  LineTo{{r.x(), r.maxY()}}, Close{}};
    return p;
}

Path Path::roundedRect(Rect r, double radius) {
    // Limits the radius to half the shorter side and to no less than zero. A 100 by 40 rect asked
    // for radius 30 gets 20; a negative radius becomes 0 and yields the plain rect.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius == 0) return rect(r);
    const double pi = std::acos(-1.0);
    Path p;
    // Each arc begins where the line before it ends. The first arc is centred one radius in from
    // the top-right corner and starts at angle -pi/2, which is the point (maxX - radius, y), the
    // end of the top edge.
    p.elements = {
        MoveTo{{r.x() + radius, r.y()}},
        LineTo{{r.maxX() - radius, r.y()}},
        ArcTo{{r.maxX() - radius, r.y() + radius}, radius, -pi / 2, 0, true},
        LineTo{{r.maxX(), r.maxY() - radius}},
        ArcTo{{r.maxX() - radius, r.maxY() - radius}, radius, 0, pi / 2, true},
        LineTo{{r.x() + radius, r.maxY()}},
        ArcTo{{r.x() + radius, r.maxY() - radius}, radius, pi / 2, pi, true},
        LineTo{{r.x(), r.y() + radius}},
        ArcTo{{r.x() + radius, r.y() + radius}, radius, pi, 3 * pi / 2, true},
        Close{},
    };
    return p;
}

Path Path::oval(Rect r) {
    // Four cubic quarter arcs with the usual circle constant.
    const double k = 0.5522847498;
    double cx = r.center().x, cy = r.center().y, rx = r.width() / 2, ry = r.height() / 2;
    Path p;
    // Starts at the rightmost point and passes through (cx, cy + ry), the leftmost point and (cx,
    // cy - ry) before returning to the start.
    p.elements = {
        MoveTo{{cx + rx, cy}},
        CurveTo{{cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry}},
        CurveTo{{cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy}},
        CurveTo{{cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry}},
        CurveTo{{cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy}},
        Close{},
    };
    return p;
}

bool Path::contains(Point point) const {
    // Flatten into polygons, then count crossings of a ray to the right (even-odd rule).
    std::vector<std::vector<Point>> polygons;
    Point current{};
    // A drawing element with no MoveTo before it opens a polygon at current, which is (0, 0) until
    // something sets it.
    auto ensure = [&] {
        if (polygons.empty()) polygons.push_back({current});
    };
    for (const Element& e : elements) {
        // Each MoveTo opens a new polygon, so each subpath is closed separately by the crossing
        // test.
        if (auto m = std::get_if<MoveTo>(&e)) {
            current = m->p;
            polygons.push_back({current});
        } else if (auto l = std::get_if<LineTo>(&e)) {
            ensure();
            current = l->p;
            polygons.back().push_back(current);
        } else if (auto c = std::get_if<CurveTo>(&e)) {
            ensure();
            Point p0 = current;
            // Samples t = 1/16 through 1. The curve's start point is already the polygon's last
            // vertex, so it is not added again.
            for (int i = 1; i <= 16; ++i) {
                double t = i / 16.0, u = 1 - t;
                polygons.back().push_back({u * u * u * p0.x + 3 * u * u * t * c->c1.x +
                                               3 * u * t * t * c->c2.x + t * t * t * c->p.x,
                                           u * u * u * p0.y + 3 * u * u * t * c->c1.y +
                                               3 * u * t * t * c->c2.y + t * t * t * c->p.y});
            }
            current = c->p;
        } else if (auto a = std::get_if<ArcTo>(&e)) {
            ensure();
            double sweep = a->endAngle - a->startAngle;
            // Includes i = 0, so the arc's start point is always added. If it differs from
            // current, the two are joined by a straight edge.
            for (int i = 0; i <= 16; ++i) {
                double angle = a->startAngle + sweep * i / 16.0;
                current = {a->center.x + a->radius * std::cos(angle),
                           a->center.y + a->radius * std::sin(angle)};
                polygons.back().push_back(current);
            }
        } else if (std::holds_alternative<Close>(e)) {
            // Only moves current back to the subpath's start. Closing the polygon itself needs no
            // vertex, because the test below always pairs the last vertex with the first.
            if (!polygons.empty() && !polygons.back().empty()) current = polygons.back().front();
        }
    }
    bool inside = false;
    for (const auto& poly : polygons) {
        // j starts at the last vertex, so the edge from last to first is tested too. A one-point
        // polygon pairs the point with itself and never counts a crossing.
        for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const Point& pi = poly[i];
            const Point& pj = poly[j];
            // The edge must straddle the horizontal line through the point, which also keeps pj.y
            // - pi.y nonzero in the division. It counts only when the crossing lies to the right
            // of the point.
            if ((pi.y > point.y) != (pj.y > point.y) &&
                point.x < (pj.x - pi.x) * (point.y - pi.y) / (pj.y - pi.y) + pi.x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

}  // namespace ui
