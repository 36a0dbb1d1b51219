/*
 * Holds editable UTF-8 text with a caret, an anchor and pre-edit (composing) text, and lays it out
 * with Pango to answer where the caret is drawn, where a tap lands and where editing keys take the
 * caret. Pango never sees text_ itself but a shown string: the text with the pre-edit inserted at
 * the caret, or one bullet per code point when masked. toShown and fromShown map byte offsets
 * between the two. laid() builds the layout lazily and rebuilds it after invalidate() or when the
 * Pango context's serial changes. Caret moves through select() relayout only while pre-edit text
 * is present.
 */
#include "platform/ui/EditableText.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/core/Utf8.hpp"
#include "platform/ui/FontConfig.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/LayoutDirection.hpp"
#include "platform/ui/PangoTextLayout.hpp"

namespace ui {

namespace {

// The font size is clamped to 1…10000 points before conversion. The top end is 10,240,000 Pango
// units, well inside int.
constexpr double kLargestFontSize = 10000;
constexpr double kCaretWidth = 2;
// The platform's tint, which its caret and selection take.
constexpr Color kCaretColor = Color::rgb(0, 0.48, 1);
constexpr Color kSelectionColor = Color::rgb(0.7, 0.84, 1);
// What a masked text shows for each character: one bullet, three bytes.
constexpr std::string_view kBullet = "\u2022";

// Rounds to the nearest Pango unit (PANGO_SCALE per point), so 12.5 points becomes 12800.
int toPangoUnits(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}
double toPoints(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

// The byte offset of the code point after the one at index (index itself at the end).
std::size_t nextCodePoint(std::string_view text, std::size_t index) {
    // Skips the continuation bytes (10xxxxxx) after the lead byte. In "éa", index 0 gives 2, and
    // index 3 or more gives 3.
    if (index >= text.size()) return text.size();
    ++index;
    while (index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) == 0x80) ++index;
    return index;
}

// Counts lead bytes, that is, code points, before index; an index past the end counts the whole
// text. In "éa", index 2 gives 1.
std::size_t codePointsBefore(std::string_view text, std::size_t index) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < index && i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

// The cached layout and the string it was made from. The serial catches changes to the Pango
// context that leave the text as it is.
struct EditableText::Laid {
    PangoTextLayout layout{ProjectFontMap::forThisThread()};
    std::string shown;
    unsigned serial = 0;  // the context's, when laid out
    bool valid = false;
};

EditableText::EditableText() = default;
EditableText::~EditableText() = default;

void EditableText::setStyle(Style style) {
    if (style == style_) return;
    style_ = std::move(style);
    invalidate();
}

void EditableText::setText(std::string text) {
    // Typed and pasted text is valid already; text set from code may come from anywhere.
    if (!g_utf8_validate_len(text.data(), static_cast<gssize>(text.size()), nullptr) ||
        text.find('\0') != std::string::npos) {
        text = pangoSafeText(text);
    }
    text_ = std::move(text);
    // New text puts the caret and the anchor at its end, which collapses any selection, and drops
    // the pre-edit.
    caret_ = anchor_ = text_.size();
    preedit_.clear();
    preeditCursor_ = 0;
    invalidate();
}

// The caret comes before the anchor when a selection was extended backwards, so the ends are
// ordered here.
std::pair<std::size_t, std::size_t> EditableText::selection() const {
    return {std::min(caret_, anchor_), std::max(caret_, anchor_)};
}

std::string EditableText::selectedText() const {
    auto [start, end] = selection();
    return text_.substr(start, end - start);
}

// UTF-16 positions, as platform text ranges count them. For "a😀b" with bytes 1…5 selected, the
// result is {1, 2}, because the emoji is one 4-byte code point but two UTF-16 units.
TextRange EditableText::selectionRange() const {
    auto [start, end] = selection();
    const std::string_view text = text_;
    return {core::utf8::utf16Length(text.substr(0, start)),
            core::utf8::utf16Length(text.substr(start, end - start))};
}

// start and end are byte offsets into text_, with start ≤ end ≤ size. The caret then lands just
// after the inserted bytes.
void EditableText::replace(std::size_t start, std::size_t end, std::string_view replacement) {
    std::string changed = text_;
    changed.replace(start, end - start, replacement);
    setText(std::move(changed));
    setCaret(start + replacement.size());
}

void EditableText::select(std::size_t anchor, std::size_t caret) {
    // Clamps to the text's end and steps back off continuation bytes, so a caret never splits a
    // code point. In "é", index 1 becomes 0.
    auto boundary = [this](std::size_t index) {
        index = std::min(index, text_.size());
        while (index > 0 && index < text_.size() &&
               (static_cast<unsigned char>(text_[index]) & 0xC0) == 0x80) {
            --index;
        }
        return index;
    };
    std::size_t newAnchor = boundary(anchor);
    std::size_t newCaret = boundary(caret);
    // An unchanged selection returns early, so the layout is not invalidated.
    if (newAnchor == anchor_ && newCaret == caret_) return;
    anchor_ = newAnchor;
    caret_ = newCaret;
    // What shows depends on the caret only while pre-edit text stands at it.
    if (!preedit_.empty()) invalidate();
}

void EditableText::move(EditingKey key, bool extendSelection) {
    // With a selection, a plain Left or Right collapses it to the end that lies on that side on
    // screen, not in memory order. In right-to-left text the start can be the right end.
    if (hasSelection() && !extendSelection &&
        (key == EditingKey::Left || key == EditingKey::Right)) {
        auto [start, end] = selection();
        // Where each end shows, as the box the style wraps in places the lines.
        setCaret(start);
        const double startX = caretRect(style_.width).x();
        setCaret(end);
        const double endX = caretRect(style_.width).x();
        // Left picks whichever end has the smaller x. Right picks the other. On a tie, Left picks
        // start and Right picks end.
        setCaret((key == EditingKey::Left) == (startX <= endX) ? start : end);
        return;
    }
    // Otherwise the caret moves. Extending keeps the anchor; a plain move collapses the selection
    // onto the new caret.
    const std::size_t caret = moved(key);
    select(extendSelection ? anchor_ : caret, caret);
}

void EditableText::setPreedit(std::string preedit, std::size_t cursor) {
    if (preedit == preedit_ && cursor == preeditCursor_) return;
    preedit_ = std::move(preedit);
    // The pre-edit cursor is a byte offset into the pre-edit, capped at its length.
    preeditCursor_ = std::min(cursor, preedit_.size());
    invalidate();
}

void EditableText::invalidate() {
    if (laid_) laid_->valid = false;
}

const EditableText::Laid& EditableText::laid() const {
    if (!laid_) laid_ = std::make_unique<Laid>();
    Laid& laid = *laid_;
    PangoContext* context = pango_layout_get_context(laid.layout.wholeText());
    // Reused only while nothing invalidated it and the context is unchanged.
    if (laid.valid && laid.serial == pango_context_get_serial(context)) return laid;

    laid.shown.clear();
    PangoAttrList* attributes = nullptr;
    if (style_.masked) {
        // Masking shows only the committed text, one bullet per code point, and the pre-edit is
        // not shown. "ab€" gives three bullets, 9 bytes.
        for (std::size_t i = codePointsBefore(text_, text_.size()); i > 0; --i) {
            laid.shown += kBullet;
        }
    } else {
        laid.shown.reserve(text_.size() + preedit_.size());
        // The pre-edit goes in at caret_, which is why select() invalidates while pre-edit exists.
        laid.shown.append(text_, 0, caret_);
        laid.shown += preedit_;
        laid.shown.append(text_, caret_);
        if (!preedit_.empty()) {
            attributes = pango_attr_list_new();
            PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            // The underline covers exactly the pre-edit bytes within the shown string.
            underline->start_index = static_cast<guint>(caret_);
            underline->end_index = static_cast<guint>(caret_ + preedit_.size());
            pango_attr_list_insert(attributes, underline);
        }
    }
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, style_.font.name.c_str());
    pango_font_description_set_size(
        description, toPangoUnits(std::clamp(style_.font.size, 1.0, kLargestFontSize)));
    PangoTextLayout::Settings settings;
    // A single line never wraps. A multi-line box wraps at its width, but at least 1 point.
    settings.width =
        style_.singleLine ? PangoTextLayout::kUnlimited : std::max(1.0, style_.width);
    // There is no ellipsis, so every shown character keeps a position the caret can reach.
    settings.ellipsize = PANGO_ELLIPSIZE_NONE;
    settings.direction = baseDirectionFor(WritingDirection::Natural, style_.alignment);
    laid.layout.layOut(laid.shown, description, attributes, settings);
    pango_font_description_free(description);
    if (attributes) pango_attr_list_unref(attributes);
    laid.serial = pango_context_get_serial(context);
    laid.valid = true;
    return laid;
}

// With caret 2 and a 2-byte pre-edit, index 2 stays 2 and index 3 becomes 5. When masked, each
// code point before index counts as three bytes.
std::size_t EditableText::toShown(std::size_t index) const {
    if (style_.masked) return codePointsBefore(text_, index) * kBullet.size();
    return index <= caret_ ? index : index + preedit_.size();
}

// This is the inverse of toShown. An offset inside the pre-edit maps to the caret. With caret 2
// and a 2-byte pre-edit, shown 3 gives 2 and shown 5 gives 3. When masked, the bullet count is
// walked as code points of text_.
std::size_t EditableText::fromShown(std::size_t index) const {
    if (style_.masked) {
        std::size_t wanted = index / kBullet.size();
        std::size_t at = 0;
        for (std::size_t i = 0; i < wanted && at < text_.size(); ++i) at = nextCodePoint(text_, at);
        return at;
    }
    if (index <= caret_) return index;
    if (index < caret_ + preedit_.size()) return caret_;
    return std::min(text_.size(), index - preedit_.size());
}

// Works in character offsets of the shown string and steps back to the previous Pango cursor
// position. A cluster such as a base letter with a combining mark is therefore passed over whole.
std::size_t EditableText::previousBoundary(std::size_t position) const {
    const Laid& l = laid();
    const char* shown = l.shown.c_str();
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(l.layout.wholeText(), &count);
    long at = g_utf8_pointer_to_offset(shown, shown + toShown(position));
    if (at <= 0) return 0;
    do {
        --at;
    } while (at > 0 && at < count && !attrs[at].is_cursor_position);
    return fromShown(static_cast<std::size_t>(g_utf8_offset_to_pointer(shown, at) - shown));
}

// At or past the last character this returns the end of text_. Otherwise it walks forward to the
// next Pango cursor position.
std::size_t EditableText::nextBoundary(std::size_t position) const {
    const Laid& l = laid();
    const char* shown = l.shown.c_str();
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(l.layout.wholeText(), &count);
    const long last = g_utf8_strlen(shown, static_cast<gssize>(l.shown.size()));
    long at = g_utf8_pointer_to_offset(shown, shown + toShown(position));
    if (at >= last) return text_.size();
    do {
        ++at;
    } while (at < last && at < count && !attrs[at].is_cursor_position);
    return fromShown(static_cast<std::size_t>(g_utf8_offset_to_pointer(shown, at) - shown));
}

// Gives the x at which the line is drawn in a box of boxWidth points; a line number out of range
// gives 0. Centred, with box 200, line width 120 and line.x 0, the result is 40.
double EditableText::lineLeft(int lineNumber, double boxWidth) const {
    const auto& lines = laid().layout.lines();
    if (lineNumber < 0 || lineNumber >= static_cast<int>(lines.size())) return 0;
    const PangoTextLayout::Line& line = lines[static_cast<std::size_t>(lineNumber)];
    const double width = toPoints(line.width);
    double left = 0;
    // As drawText places a line in its box.
    switch (style_.alignment) {
        case TextAlignment::Left:
            break;
        case TextAlignment::Right:
            left = boxWidth - width;
            break;
        case TextAlignment::Center:
            left = (boxWidth - width) / 2;
            break;
        case TextAlignment::Justified:
        case TextAlignment::Natural:
            if (line.rightToLeft) left = boxWidth - width;
            break;
    }
    // The point the line is drawn from, which its logical rectangle starts line.x after.
    return left - toPoints(line.x);
}

// Returns the caret's x measured from the line's drawing origin, and sets lineNumber to the line
// holding the shown byte offset.
double EditableText::caretX(std::size_t shown, int& lineNumber) const {
    PangoLayout* layout = laid().layout.wholeText();
    int x = 0;
    pango_layout_index_to_line_x(layout, static_cast<int>(shown), FALSE, &lineNumber, &x);
    // The caret stands where the next character goes. That one is taken to run as the text
    // beside the caret does (the character before it on its line, else the one after, else the
    // line's own direction): Pango's strong cursor is where a character of the line's base
    // direction goes, its weak one where one of the other direction goes (Latin or Chinese typed
    // on in a right-to-left line goes on at the right of it, not at the line's left end). The
    // line's own offset in the layout is taken out, as lines are placed by lineLeft.
    PangoRectangle strong;
    PangoRectangle weak;
    pango_layout_get_cursor_pos(layout, static_cast<int>(shown), &strong, &weak);
    bool opposite = false;  // the next character runs against the line's direction
    if (PangoLayoutLine* laidLine = pango_layout_get_line_readonly(layout, lineNumber)) {
        const char* text = pango_layout_get_text(layout);
        const int index = static_cast<int>(shown);
        const auto lineDirection = static_cast<PangoDirection>(laidLine->resolved_dir);
        PangoDirection next = lineDirection;
        if (index > laidLine->start_index) {
            const int before = static_cast<int>(g_utf8_prev_char(text + index) - text);
            next = pango_layout_get_direction(layout, before);
        } else if (index < laidLine->start_index + laidLine->length) {
            next = pango_layout_get_direction(layout, index);
        }
        // Neutral or weak directions count as following the line, so the strong cursor is used.
        opposite = (next == PANGO_DIRECTION_LTR || next == PANGO_DIRECTION_RTL) &&
                   next != lineDirection;
    }
    const PangoRectangle& cursor = opposite ? weak : strong;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // Walks the iterator down to the caret's line, stopping early if the layout has fewer lines.
    for (int i = 0; i < lineNumber && pango_layout_iter_next_line(iter);) ++i;
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    pango_layout_iter_free(iter);
    const auto& lines = laid().layout.lines();
    const int lineX = lineNumber >= 0 && lineNumber < static_cast<int>(lines.size())
                          ? lines[static_cast<std::size_t>(lineNumber)].x
                          : 0;
    return toPoints(cursor.x - (logical.x - lineX));
}

// Gives the caret position a key would lead to, as a byte offset into text_, without changing any
// state.
std::size_t EditableText::moved(EditingKey key) const {
    const Laid& l = laid();
    PangoLayout* layout = l.layout.wholeText();
    const int shownCaret = static_cast<int>(toShown(caret_));
    switch (key) {
        case EditingKey::Left:
        case EditingKey::Right: {
            int index = 0;
            int trailing = 0;
            // Pango moves by one visual cursor position using the strong cursor. Left is −1 and
            // Right is +1, whatever the text's direction.
            pango_layout_move_cursor_visually(layout, TRUE, shownCaret, 0,
                                              key == EditingKey::Left ? -1 : 1, &index, &trailing);
            // Off either end: the caret stays.
            if (index < 0 || index == G_MAXINT) return caret_;
            std::size_t at = static_cast<std::size_t>(index);
            // Pango reports a position past a character as its start plus trailing characters;
            // each one advances a whole code point.
            for (; trailing > 0; --trailing) at = nextCodePoint(l.shown, at);
            return fromShown(at);
        }
        case EditingKey::Up:
        case EditingKey::Down: {
            const bool up = key == EditingKey::Up;
            const int lines = pango_layout_get_line_count(layout);
            int line = 0;
            const double x = caretX(static_cast<std::size_t>(shownCaret), line);
            const int target = line + (up ? -1 : 1);
            // With no line above or below, Up goes to the start of the text and Down to its end.
            if (style_.singleLine || target < 0 || target >= lines) return up ? 0 : text_.size();
            // The same place on screen, on the line above or below.
            const double onScreen = lineLeft(line, style_.width) + x;
            // Converts the on-screen x into the target line's own coordinates in Pango units.
            const int targetX = toPangoUnits(onScreen - lineLeft(target, style_.width));
            int index = 0;
            int trailing = 0;
            pango_layout_line_x_to_index(pango_layout_get_line_readonly(layout, target), targetX,
                                         &index, &trailing);
            std::size_t at = static_cast<std::size_t>(std::max(0, index));
            for (; trailing > 0; --trailing) at = nextCodePoint(l.shown, at);
            // A wrapped line's end is the next one's start; stay on the line aimed at.
            PangoLayoutLine* targetLine = pango_layout_get_line_readonly(layout, target);
            at = std::min(at, static_cast<std::size_t>(targetLine->start_index + targetLine->length));
            return fromShown(at);
        }
        case EditingKey::Home:
        case EditingKey::End: {
            int line = 0;
            int x = 0;
            // Finds the line that holds the caret; Home and End stay on that line.
            pango_layout_index_to_line_x(layout, shownCaret, FALSE, &line, &x);
            PangoLayoutLine* laidLine = pango_layout_get_line_readonly(layout, line);
            if (!laidLine) return caret_;
            std::size_t at = static_cast<std::size_t>(laidLine->start_index);
            if (key == EditingKey::End) {
                at += static_cast<std::size_t>(laidLine->length);
                // The paragraph's line break is no part of what End goes past.
                while (at > static_cast<std::size_t>(laidLine->start_index) &&
                       (l.shown[at - 1] == '\n' || l.shown[at - 1] == '\r')) {
                    --at;
                }
            }
            return fromShown(at);
        }
        // For the delete keys the result is the neighbouring cursor boundary, the other end of
        // what one keystroke removes.
        case EditingKey::DeleteBackward:
            return previousBoundary(caret_);
        case EditingKey::DeleteForward:
            return nextBoundary(caret_);
        // These keys do not move the caret.
        case EditingKey::SelectAll:
        case EditingKey::Copy:
        case EditingKey::Cut:
        case EditingKey::Paste:
            break;
    }
    return caret_;
}

Size EditableText::size() const {
    const PangoTextLayout& layout = laid().layout;
    // The height is at least one line, so empty text still has room for a caret.
    return {toPoints(layout.width()), std::max(toPoints(layout.height()), lineHeight())};
}

Rect EditableText::textBounds(double boxWidth) const {
    const auto& lines = laid().layout.lines();
    if (lines.empty()) return {};
    // Sentinels that the first line replaces; empty layouts returned above.
    double left = 1e300;
    double right = -1e300;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double x = lineLeft(static_cast<int>(i), boxWidth) + toPoints(lines[i].x);
        left = std::min(left, x);
        right = std::max(right, x + toPoints(lines[i].width));
    }
    return {left, toPoints(lines.front().top), right - left,
            toPoints(lines.back().bottom - lines.front().top)};
}

double EditableText::lineHeight() const {
    const auto& lines = laid().layout.lines();
    // With no laid-out line, the font size stands in for the line height.
    if (lines.empty()) return style_.font.size;
    return toPoints(lines.front().bottom - lines.front().top);
}

Rect EditableText::caretRect(double boxWidth) const {
    const Laid& l = laid();
    std::size_t shown = toShown(caret_);
    // Inside a pre-edit the caret sits at the pre-edit's own cursor. A masked text shows no
    // pre-edit, so it has none.
    if (!style_.masked) shown += preeditCursor_;
    int line = 0;
    const double x = caretX(shown, line);
    const auto& lines = l.layout.lines();
    // A position Pango places on no line gets a caret at the origin, one line high.
    if (line < 0 || line >= static_cast<int>(lines.size())) return {0, 0, kCaretWidth, lineHeight()};
    const PangoTextLayout::Line& laidLine = lines[static_cast<std::size_t>(line)];
    double left = lineLeft(line, boxWidth) + x;
    // A caret at the right edge stays inside the box; one at a right-to-left end goes left of it.
    if (left + kCaretWidth > boxWidth && left <= boxWidth) left = boxWidth - kCaretWidth;
    return {left, toPoints(laidLine.top), kCaretWidth, toPoints(laidLine.bottom - laidLine.top)};
}

std::size_t EditableText::indexAt(Point point, double boxWidth) const {
    const Laid& l = laid();
    const auto& lines = l.layout.lines();
    if (lines.empty()) return 0;
    // A point below every line's bottom falls on the last line.
    std::size_t lineNumber = lines.size() - 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (point.y < toPoints(lines[i].bottom)) {
            lineNumber = i;
            break;
        }
    }
    PangoLayoutLine* line = lines[lineNumber].line;
    const double x = point.x - lineLeft(static_cast<int>(lineNumber), boxWidth);
    int index = 0;
    int trailing = 0;
    pango_layout_line_x_to_index(line, toPangoUnits(x), &index, &trailing);
    std::size_t at = static_cast<std::size_t>(std::max(0, index));
    for (; trailing > 0; --trailing) at = nextCodePoint(l.shown, at);
    // A wrapped line's end is capped as in moved(), so the index stays on the line that was
    // tapped.
    at = std::min(at, static_cast<std::size_t>(line->start_index + line->length));
    // A tap inside the pre-edit maps to the caret.
    return fromShown(at);
}

void EditableText::draw(GraphicsContext& context, Point origin, double boxWidth,
                        const Drawing& drawing) const {
    cairo_t* cr = context.cairo();
    if (!cr) return;
    // The layout must exist before updateForCairo can adjust it.
    if (!laid_) laid();
    // Glyphs as they come out at the target's scale; the layout follows if that changes it.
    laid_->layout.updateForCairo(cr);
    // Called again because the update can change the context's serial, and laid() then lays the
    // text out afresh.
    const Laid& l = laid();
    const auto [start, end] = selection();
    const int selectionStart = static_cast<int>(toShown(start));
    const int selectionEnd = static_cast<int>(toShown(end));
    cairo_save(cr);
    PangoLayoutIter* iter = pango_layout_get_iter(l.layout.wholeText());
    for (std::size_t i = 0; i < l.layout.lines().size(); ++i) {
        if (i > 0) pango_layout_iter_next_line(iter);
        const PangoTextLayout::Line& line = l.layout.lines()[i];
        const double top = toPoints(line.top);
        const double bottom = toPoints(line.bottom);
        // Lines wholly outside the visible rectangle are skipped, but the iterator still advances
        // for them.
        if (bottom < drawing.visible.y() || top > drawing.visible.maxY()) continue;
        const double left = origin.x + lineLeft(static_cast<int>(i), boxWidth);
        const int lineStart = line.line->start_index;
        const int lineEnd = lineStart + line.line->length;
        // Pango gives a line a selection past its end as the rest of the line, so only the
        // lines the selection reaches into ask.
        if (drawing.selectionShown && selectionStart != selectionEnd &&
            selectionStart <= lineEnd && selectionEnd > lineStart) {
            int* ranges = nullptr;
            int count = 0;
            pango_layout_line_get_x_ranges(line.line, selectionStart, selectionEnd, &ranges,
                                           &count);
            // The ranges count from the layout's edge; the line is drawn from its own origin.
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const int shift = logical.x - line.x;
            for (int r = 0; r < 2 * count; ++r) ranges[r] -= shift;
            cairo_set_source_rgba(cr, kSelectionColor.red, kSelectionColor.green,
                                  kSelectionColor.blue, kSelectionColor.alpha);
            for (int r = 0; r < count; ++r) {
                cairo_rectangle(cr, left + toPoints(ranges[2 * r]), origin.y + top,
                                toPoints(ranges[2 * r + 1] - ranges[2 * r]), bottom - top);
            }
            // One fill draws every range of the line's selection.
            cairo_fill(cr);
            g_free(ranges);
        }
        cairo_set_source_rgba(cr, drawing.color.red, drawing.color.green, drawing.color.blue,
                              drawing.color.alpha);
        // pango_cairo_show_layout_line draws from the current point as the line's left baseline.
        cairo_move_to(cr, left, origin.y + toPoints(line.baseline));
        pango_cairo_show_layout_line(cr, line.line);
    }
    pango_layout_iter_free(iter);
    // The caret is drawn over the text and the selection, offset by origin like them.
    if (drawing.caretShown) {
        Rect caret = caretRect(boxWidth);
        cairo_set_source_rgba(cr, kCaretColor.red, kCaretColor.green, kCaretColor.blue,
                              kCaretColor.alpha);
        cairo_rectangle(cr, origin.x + caret.x(), origin.y + caret.y(), caret.width(),
                        caret.height());
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace ui
