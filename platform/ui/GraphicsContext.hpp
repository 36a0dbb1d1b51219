#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Transform.hpp"
#include "platform/ui/View.hpp"

// Cairo's own declaration, so that users of a context need not include cairo.
typedef struct _cairo cairo_t;

namespace ui {

class PangoTextLayout;

// How drawText lays text out in its box.
struct TextStyle {
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
    // 0: as many as fit the box's height.
    int numberOfLines = 1;
    // With Natural, text aligned to the right runs right to left (see LayoutDirection.hpp).
    WritingDirection direction = WritingDirection::Natural;
};

// A line of text as drawText shows it.
struct TextLine {
    // What it reads, in reading order; "\u2026" stands where text was left out.
    std::string text;
    // The same as drawn, from left to right, in pieces of one direction (an ellipsis is a piece
    // of its own).
    std::vector<std::string> piecesLeftToRight;
    bool rightToLeft = false;
};

// A drawing target in points, y downwards: either a bitmap of its own (an image context, whose
// picture makeImage() takes) or a cairo context someone else owns. State (colours, line width,
// transform, clip) is saved and restored as a stack.
class GraphicsContext {
public:
    // A transparent (or, when opaque, black) bitmap of size points at scale pixels a point; a
    // scale that is not positive means the screen's.
    GraphicsContext(Size size, double scale, bool opaque = false);
    // Draws through cr, which the caller keeps alive and owns.
    explicit GraphicsContext(cairo_t* cr);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The bitmap drawn so far, as an image of the context's size and scale; nullptr for a context
    // that draws through someone else's cairo context.
    ImagePtr makeImage() const;

    void save();
    void restore();

    // These change the user space for what is drawn next.
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const Transform& transform);

    void setFillColor(Color color) { state().fill = color; }
    void setStrokeColor(Color color) { state().stroke = color; }
    void setLineWidth(double width) { state().lineWidth = width; }

    void fillRect(Rect rect);
    void strokeRect(Rect rect);
    // Makes the pixels under rect transparent.
    void clearRect(Rect rect);
    void fillPath(const Path& path);
    void strokePath(const Path& path);
    // Intersects the clip with the area.
    void clipToRect(Rect rect);
    void clipToPath(const Path& path);

    // Draws everything until endTransparencyLayer into a layer of its own, then composites that
    // layer with alpha, so overlapping parts of it do not show through each other.
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha);

    // Draws the image upright (its orientation applied), stretched to fill rect; an animated
    // image draws its first frame.
    void drawImage(const Image& image, Rect rect);

    // Draws text from the top of rect, laid out the way TextMeasurer measures it (PangoTextLayout):
    // the project's fonts, lines within rect's width, and only the lines that fit whole within its
    // height, up to numberOfLines; the first line always shows. When text is left out, the last
    // line shown ends with an ellipsis where the line break mode says (at the line's end for
    // wrapping text, whether the number of lines or the height cuts it; never when clipping).
    // One clipped line is not wrapped but cut off at the box's edge. Paragraphs run in the style's
    // base direction. Left and Right put every line against that side whatever its direction;
    // Natural puts right-to-left lines on the right.
    void drawText(std::string_view utf8, Rect rect, const TextStyle& style);
    // The same with runs of their own font and colour; the style gives what a run leaves out.
    void drawText(const AttributedString& text, Rect rect, const TextStyle& style);
    // The lines drawText shows for the same arguments, without drawing them.
    std::vector<TextLine> textLines(std::string_view utf8, Rect rect, const TextStyle& style);
    std::vector<TextLine> textLines(const AttributedString& text, Rect rect,
                                    const TextStyle& style);

    // The underlying cairo context, for drawing this class does not offer.
    cairo_t* cairo() const { return cr_; }

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double lineWidth = 1;
        // A transform squashed everything to nothing: drawing does nothing until restored.
        bool invisible = false;
        // Opened by beginTransparencyLayer rather than save.
        bool layer = false;
    };
    struct TextEngine;

    State& state() { return states_.back(); }
    // The part of rect (of positive size, in user space) that the clip lets through; empty when
    // none. Rectangles are drawn and clipped to only that part: a view or picture laid out far
    // past the screen (a strip at its proportions, millions of points long) would put a path's far
    // edge beyond cairo's fixed-point coordinates, which then draws nothing, or the wrong part.
    Rect withinClip(Rect rect) const;
    void addPath(const Path& path);
    void setSource(Color color);
    // Lays text out as drawText shows it; nullptr when nothing shows.
    PangoTextLayout* layOutText(std::string_view utf8, const AttributedString* attributed,
                                Rect rect, const TextStyle& style);
    void showText(std::string_view utf8, const AttributedString* attributed, Rect rect,
                  const TextStyle& style);
    std::vector<TextLine> linesOf(std::string_view utf8, const AttributedString* attributed,
                                  Rect rect, const TextStyle& style);

    cairo_t* cr_ = nullptr;
    cairo_surface_t* surface_ = nullptr;  // our own bitmap, when we made it
    bool ownsCairo_ = false;
    Size size_;
    double scale_ = 1;
    std::vector<State> states_;
    std::unique_ptr<TextEngine> text_;
};

}  // namespace ui
