/*
 * Renders a view tree as text: dump walks depth-first from the root through dumpTree, which
 * appends one indented line per view built by line. Each line joins the class name, the frame and
 * a list of attribute items, to which the view adds its own through dumpAttributes. The formatting
 * helpers give every number, colour, string and image one shape, so items from views match the
 * common ones. Nothing is kept between calls.
 */
#include "platform/ui/ViewDump.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/ui/Image.hpp"
#include "platform/ui/View.hpp"

namespace ui {

namespace {

// A hidden view is dropped before its line is written, so its whole subtree goes. The depth check
// comes after the line: with maxDepth 1, the root (depth 0) and its children print, but
// grandchildren do not.
void dumpTree(const View& view, const ViewDump::Options& options, int depth, std::string& out) {
    if (options.skipHidden && view.isHidden()) return;
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += ViewDump::line(view);
    out += '\n';
    if (options.maxDepth >= 0 && depth >= options.maxDepth) return;
    for (const ViewPtr& child : view.subviews()) dumpTree(*child, options, depth + 1, out);
}

}  // namespace

std::string ViewDump::dump(const View& root) {
    return dump(root, Options{});
}

std::string ViewDump::dump(const View& root, const Options& options) {
    std::string out;
    dumpTree(root, options, 0, out);
    return out;
}

std::string ViewDump::line(const View& view) {
    std::string out = view.className();
    out += ' ';
    out += rect(view.frame());
    std::vector<std::string> items;
    if (view.tag() != 0) items.push_back("tag=" + std::to_string(view.tag()));
    if (view.isHidden()) items.emplace_back("hidden");
    // Compared exactly, so 0.999 is listed but printed by number as alpha=1.
    if (view.alpha() != 1) items.push_back("alpha=" + number(view.alpha()));
    if (const auto& background = view.backgroundColor())
        items.push_back("bg=" + color(*background));
    const Layer& layer = view.layer();
    if (layer.cornerRadius != 0) items.push_back("radius=" + number(layer.cornerRadius));
    if (layer.masksToBounds) items.emplace_back("clips");
    if (layer.mask) items.emplace_back("masked");
    if (layer.borderWidth != 0) {
        items.push_back("border=" + number(layer.borderWidth) + "," + color(layer.borderColor));
    }
    if (layer.shadowOpacity != 0) {
        Color shadow = layer.shadowColor;
        // The opacity scales the colour's alpha: an opaque colour at opacity 0.5 gets alpha 127.5,
        // which prints as 80, making #rrggbb80.
        shadow.alpha *= layer.shadowOpacity;
        items.push_back("shadow=" + color(shadow) + "," + size(layer.shadowOffset) + "," +
                        number(layer.shadowRadius));
    }
    // The view's own items follow the common ones, in the order it pushes them.
    view.dumpAttributes(items);
    for (const std::string& item : items) {
        out += ' ';
        out += item;
    }
    return out;
}

std::string ViewDump::number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Rounding to hundredths happens before printing: 2.5 prints "2.50" and is trimmed to "2.5";
    // -0.004 rounds to -0 and is set to 0, giving "0".
    double rounded = std::round(value * 100) / 100;
    if (rounded == 0) rounded = 0;  // no "-0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string ViewDump::point(Point p) {
    return "(" + number(p.x) + "," + number(p.y) + ")";
}

std::string ViewDump::size(Size s) {
    return "(" + number(s.width) + "," + number(s.height) + ")";
}

std::string ViewDump::rect(Rect r) {
    return "(" + number(r.x()) + "," + number(r.y()) + "," + number(r.width()) + "," +
           number(r.height()) + ")";
}

std::string ViewDump::quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    out += '"';
    return out;
}

std::string ViewDump::color(const Color& c) {
    auto channel = [](double v) {
        // Clamping keeps n in 0..255, so two hex digits and the terminator fit the buffer; 0.5
        // gives lround(127.5) = 128, written as "80".
        long n = std::lround(std::clamp(v, 0.0, 1.0) * 255);
        char buffer[3];
        std::snprintf(buffer, sizeof buffer, "%02lx", n);
        return std::string(buffer);
    };
    std::string out = "#" + channel(c.red) + channel(c.green) + channel(c.blue);
    if (c.alpha < 1) out += channel(c.alpha);
    return out;
}

std::string ViewDump::font(const Font& f) {
    return quoted(f.name) + "," + number(f.size);
}

std::string ViewDump::image(const Image& image) {
    if (!image.name().empty()) return image.name();
    // Only a still one-pixel image prints as its colour; an animated one falls through to its
    // size.
    if (!image.isAnimated() && image.pixelWidth() == 1 && image.pixelHeight() == 1) {
        return color(image.pixel(0, 0));
    }
    return size(image.size());
}

}  // namespace ui
