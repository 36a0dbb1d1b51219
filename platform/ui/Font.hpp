#pragma once

#include <string>

namespace ui {

// A font by family name and size in points, as the screens name them ("UKIJ CJK", 15).
struct Font {
    std::string name;
    double size = 0;

    static Font named(std::string name, double size) { return Font{std::move(name), size}; }
    bool operator==(const Font&) const = default;
};

}  // namespace ui
