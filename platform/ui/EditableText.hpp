#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/KeyInput.hpp"

typedef struct _PangoLayout PangoLayout;

namespace ui {

class GraphicsContext;
class PangoTextLayout;

// The text of a field or text view as it is edited: the text, the caret and the selection's other
// end (the anchor), both byte offsets that lie between characters as the text shows them (a
// character drawn of several code points is never split), and an input method's pre-edit text,
// which shows at the caret, underlined, and is no part of the text until committed. The text is
// laid out as it is drawn (one Pango layout, lines positioned as drawText positions them), so the
// caret's place, the moves of the arrow keys (in the direction the text runs on screen) and the
// character under a point all come from what the person sees.
class EditableText {
public:
    EditableText();
    ~EditableText();
    EditableText(const EditableText&) = delete;
    EditableText& operator=(const EditableText&) = delete;

    struct Style {
        Font font = Font::systemFont(17);
        TextAlignment alignment = TextAlignment::Left;
        // One line runs on without wrapping; several wrap within width.
        bool singleLine = true;
        double width = 0;
        // What shows is one bullet per character.
        bool masked = false;
        bool operator==(const Style&) const = default;
    };
    const Style& style() const { return style_; }
    void setStyle(Style style);

    const std::string& text() const { return text_; }
    // Replaces the text; the caret goes to its end.
    void setText(std::string text);

    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    // The selection's bytes, start first.
    std::pair<std::size_t, std::size_t> selection() const;
    std::string selectedText() const;
    // Both ends are moved to the nearest character boundary at or before them.
    void select(std::size_t anchor, std::size_t caret);
    void setCaret(std::size_t caret) { select(caret, caret); }

    // Where the caret goes for a key, from where it is now; the selection is the caller's.
    std::size_t moved(EditingKey key) const;
    // Moves the caret for an arrow, Home or End key. extendSelection keeps the selection's other
    // end where it is; without it, Left or Right on a selection ends it at that side, its start
    // or its end by the direction the text shows.
    void move(EditingKey key, bool extendSelection);
    // Replaces the bytes from start to end with replacement, the caret after it.
    void replace(std::size_t start, std::size_t end, std::string_view replacement);
    // The selection in UTF-16 units, the units a delegate is told a change's range in.
    TextRange selectionRange() const;
    // The boundaries on either side of position, as the caret steps over characters.
    std::size_t previousBoundary(std::size_t position) const;
    std::size_t nextBoundary(std::size_t position) const;

    const std::string& preedit() const { return preedit_; }
    // cursor: bytes into preedit where the input method's own cursor stands.
    void setPreedit(std::string preedit, std::size_t cursor);

    // The laid-out text's size in points, pre-edit included.
    Size size() const;
    // Where the lines lie relative to the box, boxWidth wide, as drawn.
    Rect textBounds(double boxWidth) const;
    // One line's height, for an empty text too.
    double lineHeight() const;
    // The caret's rectangle relative to the text's box (its top left corner at the origin, the
    // box boxWidth wide), the pre-edit's cursor when there is pre-edit text.
    Rect caretRect(double boxWidth) const;
    // The character boundary nearest point, relative to the box as above.
    std::size_t indexAt(Point point, double boxWidth) const;

    struct Drawing {
        Color color = Color::black();
        bool caretShown = false;
        bool selectionShown = false;
        // Only lines meeting it are drawn, in the box's coordinates.
        Rect visible{-1e9, -1e9, 2e9, 2e9};
    };
    // Draws the text with its box's top left corner at origin, boxWidth wide.
    void draw(GraphicsContext& context, Point origin, double boxWidth, const Drawing& drawing) const;

private:
    struct Laid;
    // The layout of what shows, laid out on demand.
    const Laid& laid() const;
    void invalidate();
    // Between the model's bytes and those of what shows (pre-edit inserted, bullets for masked).
    std::size_t toShown(std::size_t index) const;
    std::size_t fromShown(std::size_t index) const;
    // Where the caret at shown byte index stands from its line's drawing origin, and its line.
    double caretX(std::size_t shown, int& lineNumber) const;
    // Where the line holding shown byte index starts, left, in the box.
    double lineLeft(int lineNumber, double boxWidth) const;

    Style style_;
    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::string preedit_;
    std::size_t preeditCursor_ = 0;
    mutable std::unique_ptr<Laid> laid_;
};

}  // namespace ui
