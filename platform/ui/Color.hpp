/*
 * A plain RGBA value with named constructors for the colours the screens use.
 */
#pragma once

namespace ui {

// An RGBA colour with components from 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // Components from 0 to 255, the way the screens write them.
    static constexpr Color rgb255(double r, double g, double b, double a = 1) {
        // Alpha is not divided and stays from 0 to 1. Example: rgb255(255, 0, 0) equals
        // redColor().
        return {r / 255, g / 255, b / 255, a};
    }
    static constexpr Color white(double w, double a = 1) { return {w, w, w, a}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color whiteColor() { return {1, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static constexpr Color redColor() { return {1, 0, 0, 1}; }

    // Keeps the colour components and replaces alpha; Button uses it to fade a highlighted title.
    Color withAlpha(double a) const { return {red, green, blue, a}; }
    bool operator==(const Color&) const = default;
};

}  // namespace ui
