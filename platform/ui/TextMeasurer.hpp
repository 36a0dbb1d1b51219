#pragma once

#include <limits>
#include <memory>
#include <string_view>

#include "platform/ui/Font.hpp"
#include "platform/ui/Geometry.hpp"

namespace ui {

// Measures the rectangle a text needs when drawn in a font within a constraint: the text is laid
// out as lines within the constraint's width (wrapping between words, inside a word only when it
// is wider than a line), lines are spaced by the font's height including its leading, and lines
// below the constraint's height are dropped with the last visible one truncated.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The size in points, not rounded, never wider or taller than the constraint. An empty text,
    // or a font size that is not a positive number, measures zero by zero. A constraint extent
    // that is not a positive number, or is at least kNoLimit, sets no limit.
    virtual Size boundingSize(std::string_view utf8, const Font& font, Size constraint) = 0;

    // The process-wide measurer. Pango-based unless a test put another in place.
    static TextMeasurer& shared();
    // Replaces the process-wide measurer; nullptr puts the Pango-based one back. Call it only
    // while no measurement is running: a reference from shared() dies with its measurer.
    static void setShared(std::shared_ptr<TextMeasurer> measurer);

    // Constraint extents this large mean "unlimited", as the platform's largest float does.
    static constexpr double kNoLimit = 1.0e6;

protected:
    // The extent a measurer lays out within: the constraint's extent, or infinity for no limit.
    static double limitOf(double extent) {
        if (!(extent > 0) || extent >= kNoLimit) return std::numeric_limits<double>::infinity();
        return extent;
    }
};

}  // namespace ui
