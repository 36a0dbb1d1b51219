#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/View.hpp"

namespace ui {

// Read-only text in one font and colour, or attributed text. The text block is centred
// vertically in the bounds; the alignment places each line horizontally. Text that does not fit
// ends with an ellipsis as the line break mode says: by default at the end of the last line shown
// (its left end in right-to-left text), and so for wrapping text, whether a number of lines or
// the bounds' height leaves the rest out; clipping adds none. A label lets touches through to
// what lies beneath it unless user interaction is switched on.
class Label : public View {
public:
    explicit Label(Rect frame = {});

    // The plain text; for attributed text, its characters.
    const std::string& text() const { return text_; }
    // Replaces any attributed text with plain text in the label's font and colour.
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    // 0 means as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // The paragraphs' direction in measuring and drawing. Natural: right to left when the text is
    // aligned to the right, otherwise each paragraph's own (see LayoutDirection.hpp). A
    // right-to-left layout sets RightToLeft on labels it centres.
    WritingDirection baseWritingDirection() const { return baseWritingDirection_; }
    void setBaseWritingDirection(WritingDirection direction);

    // Runs without a font or colour take the label's.
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);

    // The size the text needs, rounded up to whole points: at most size.width wide (one-line
    // labels are not limited) and as many lines tall as numberOfLines allows.
    Size sizeThatFits(Size size) const override;
    // Where the text is drawn: as wide as the bounds and as tall as the lines shown, centred
    // vertically on the bounds. The lines shown are those the text needs, up to numberOfLines,
    // while they fit the bounds' height; but at least the first line, whole, which is taller than
    // the bounds when they are too low for it.
    Rect textRectForBounds(Rect bounds) const;

    void draw(GraphicsContext& context, Rect rect) override;
    // The lines draw shows, at the screen's scale: what each reads, an ellipsis standing where
    // text was left out.
    std::vector<TextLine> shownLines() const;
    void dumpAttributes(std::vector<std::string>& out) const override;

private:
    // The text's runs with the label's font and colour filled in where they give none.
    AttributedString resolvedText() const;
    // How draw lays the text out in the text rectangle.
    TextStyle textStyle() const;
    // The size the text needs in at most lines lines (0: any) within constraint (an extent of 0
    // sets no limit), rounded up to whole points.
    Size measure(Size constraint, int lines) const;

    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment textAlignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    WritingDirection baseWritingDirection_ = WritingDirection::Natural;
};

}  // namespace ui
