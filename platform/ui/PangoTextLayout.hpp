#pragma once

#include <pango/pango.h>

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.hpp"
#include "platform/ui/GObjectPtr.hpp"

// Cairo's own declaration, so that users of a layout need not include cairo.
typedef struct _cairo cairo_t;

namespace ui {

class ProjectFontMap;

// Lays text out with Pango the one way the measurer and the graphics context share, so that drawn
// text takes exactly the room measured for it:
//  - lines wrap within the width; each line's baseline is that line's height below the one
//    before, its fonts' leading included, so a line that needs a glyph from a taller fallback
//    font is taller;
//  - the first n lines reach down to the lowest bottom among them, a line's bottom being its top
//    plus its height with the leading;
//  - the lines shown are the most, up to the number of lines, that reach no lower than the
//    height; the first line always shows. The lines are the ones Pango lays out without a height,
//    so a larger box never shows fewer of them;
//  - when lines are left out, the last line shown carries the rest of its paragraph, shortened
//    with an ellipsis, in the place of the line it stands for.
// Paragraphs run in the direction given; with Natural, each in that of its first strong
// character.
//
// Each thread that lays text out makes its own: Pango's objects are not shared between threads.
class PangoTextLayout {
public:
    static constexpr double kUnlimited = std::numeric_limits<double>::infinity();

    struct Settings {
        // Points. Without a width, every paragraph is one line.
        double width = kUnlimited;
        double height = kUnlimited;
        // 0: as many as fit the height.
        int numberOfLines = 0;
        PangoWrapMode wrap = PANGO_WRAP_WORD_CHAR;
        // How the last line shown is shortened when lines are left out; NONE leaves it whole.
        PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_END;
        WritingDirection direction = WritingDirection::Natural;
        bool justify = false;
    };

    // A line as shown, in Pango units.
    struct Line {
        // Owned by this object; valid until the next layOut.
        PangoLayoutLine* line = nullptr;
        // From the top of the text.
        int top = 0;
        int baseline = 0;
        // Its top plus its height with the leading.
        int bottom = 0;
        // The line's logical rectangle in its own coordinates, the baseline's start at 0.
        int x = 0;
        int width = 0;
        bool rightToLeft = false;
        // Stands for the rest of its paragraph, shortened.
        bool truncated = false;
    };

    // A run of a line as drawn: the text it shows, "\u2026" for an ellipsis, and the byte
    // offset in its layout's text where that text (or the text the ellipsis stands for) starts.
    struct Piece {
        std::string text;
        int offset = 0;
    };
    // A line's runs from left to right, as they are drawn.
    static std::vector<Piece> piecesOf(const PangoLayoutLine& line);

    explicit PangoTextLayout(const ProjectFontMap& fontMap);
    ~PangoTextLayout();
    PangoTextLayout(const PangoTextLayout&) = delete;
    PangoTextLayout& operator=(const PangoTextLayout&) = delete;

    // Lays out utf8, which must be valid UTF-8 without NUL and at most INT_MAX bytes, in font
    // (which the layout copies) with attributes over utf8's byte ranges (nullptr for none).
    void layOut(std::string_view utf8, const PangoFontDescription* font, PangoAttrList* attributes,
                const Settings& settings);

    const std::vector<Line>& lines() const { return lines_; }
    // Pango units: the widest line shown, and how far down the lines shown reach.
    int width() const { return width_; }
    int height() const { return height_; }

    // Matches glyphs to what cr draws on (its transform and font options), before drawing.
    void updateForCairo(cairo_t* cr);

    // The whole text laid out, every line, without a height: what the lines shown come from.
    PangoLayout* wholeText() const { return whole_.get(); }

private:
    template <typename T>
    using Owned = GObjectPtr<T>;

    // The rest of the paragraph from line on, shortened to one line.
    PangoLayoutLine* shorten(std::string_view utf8, const PangoLayoutLine& line,
                             const PangoFontDescription* font, PangoAttrList* attributes,
                             const Settings& settings);

    Owned<PangoContext> context_;
    // The shortened line's, so that its base direction can be set without touching the whole
    // text's context, which would make Pango lay the whole text out again.
    Owned<PangoContext> restContext_;
    Owned<PangoLayout> whole_;
    Owned<PangoLayout> rest_;
    std::vector<Line> lines_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace ui
