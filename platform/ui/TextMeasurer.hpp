#pragma once

#include <limits>
#include <memory>
#include <string_view>

#include "platform/ui/Font.hpp"
#include "platform/ui/Geometry.hpp"

namespace ui {

// What besides its font and box decides how a text is laid out.
struct TextLayoutOptions {
    // At most this many lines; 0 for as many as fit the height.
    int numberOfLines = 0;
    // The paragraphs' base direction.
    WritingDirection direction = WritingDirection::Natural;
    bool operator==(const TextLayoutOptions&) const = default;
};

// Measures the rectangle a text needs when drawn in a font within a constraint: the text is laid
// out as lines within the constraint's width (wrapping between words, inside a word only when it
// is wider than a line), lines are spaced by their fonts' height including the leading, and the
// lines that do not fit whole within the constraint's height are dropped, the last one shown
// truncated. The first line always shows, cut to the height when it is taller. Drawing
// (GraphicsContext::drawText) keeps the same lines in a box of the measured size.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The size in points, not rounded, never wider or taller than the constraint. An empty text,
    // or a font size that is not a positive number, measures zero by zero. A constraint extent
    // that is not a positive number, or is at least kNoLimit, sets no limit.
    virtual Size boundingSize(std::string_view utf8, const Font& font, Size constraint) = 0;
    // The same with a limit of lines and a base direction. This default serves measurers whose
    // lines are all one height: it takes that of the first line as laid out alone, and ignores
    // the direction, which changes where glyphs go but not how much room they take.
    virtual Size boundingSize(std::string_view utf8, const Font& font, Size constraint,
                              const TextLayoutOptions& options);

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
