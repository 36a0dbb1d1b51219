#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutDirection.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

namespace {

const char* alignmentName(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left:
            return "left";
        case TextAlignment::Center:
            return "center";
        case TextAlignment::Right:
            return "right";
        case TextAlignment::Justified:
            return "justified";
        case TextAlignment::Natural:
            return "natural";
    }
    return "left";
}

}  // namespace

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributedText_.reset();
    setNeedsDisplay();
}

void Label::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void Label::setBaseWritingDirection(WritingDirection direction) {
    baseWritingDirection_ = direction;
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    text_ = attributedText_ ? attributedText_->string() : std::string();
    setNeedsDisplay();
}

AttributedString Label::resolvedText() const {
    if (!attributedText_) return AttributedString(text_, TextAttributes{font_, textColor_});
    AttributedString resolved;
    const std::string& s = attributedText_->string();
    for (const AttributedString::Run& run : attributedText_->runs()) {
        TextAttributes attributes{run.attributes.font.value_or(font_),
                                  run.attributes.foregroundColor.value_or(textColor_)};
        resolved.append(std::string_view(s).substr(run.start, run.length), attributes);
    }
    return resolved;
}

Size Label::measure(Size constraint, int lines) const {
    double widthLimit = constraint.width > 0 ? constraint.width : TextMeasurer::kNoLimit;
    double heightLimit = constraint.height > 0 ? constraint.height : TextMeasurer::kNoLimit;
    Size limits{widthLimit, heightLimit};
    TextLayoutOptions options{lines, baseDirectionFor(baseWritingDirection_, textAlignment_)};
    TextMeasurer& measurer = TextMeasurer::shared();
    // Plain text is one run in the label's own font: measured as it is, without a copy.
    if (!attributedText_) {
        if (text_.empty()) return {0, 0};
        Size size = measurer.boundingSize(text_, font_, limits, options);
        return {std::ceil(size.width), std::ceil(size.height)};
    }

    AttributedString text = resolvedText();
    if (text.empty()) return {0, 0};
    const std::string& s = text.string();
    const Font& firstFont = *text.runs().front().attributes.font;

    Size size;
    if (text.runs().size() == 1) {
        size = measurer.boundingSize(s, firstFont, limits, options);
    } else {
        // Mixed fonts on one line (a counter with a big and a small number): the runs' widths
        // add up and the tallest run sets the height. Text that needs more than one line is
        // measured whole in the largest of its fonts, which errs on the side of room.
        Size line;
        const Font* largest = &firstFont;
        for (const AttributedString::Run& run : text.runs()) {
            const Font& font = *run.attributes.font;
            if (font.size > largest->size) largest = &font;
            Size part =
                measurer.boundingSize(std::string_view(s).substr(run.start, run.length), font,
                                      {TextMeasurer::kNoLimit, TextMeasurer::kNoLimit});
            line.width += part.width;
            line.height = std::max(line.height, part.height);
        }
        bool oneLine = s.find('\n') == std::string::npos && line.width <= widthLimit;
        size = oneLine ? line : measurer.boundingSize(s, *largest, limits, options);
    }
    return {std::ceil(size.width), std::ceil(size.height)};
}

Size Label::sizeThatFits(Size size) const {
    // A one-line label asks for the whole width of its text, whatever it is offered.
    return measure({numberOfLines_ == 1 ? 0 : size.width, 0}, numberOfLines_);
}

Rect Label::textRectForBounds(Rect bounds) const {
    double width = bounds.width();
    double height = measure({width, 0}, numberOfLines_).height;
    if (height > bounds.height()) {
        // Not every line fits. The first always shows whole, centred on a box lower than itself
        // so that its letters stay readable; the lines after it show while they fit.
        double first = numberOfLines_ == 1 ? height : measure({width, 0}, 1).height;
        height = first >= bounds.height()
                     ? first
                     : std::min(bounds.height(),
                                measure({width, bounds.height()}, numberOfLines_).height);
    }
    return {bounds.x(), bounds.y() + (bounds.height() - height) / 2, width, height};
}

TextStyle Label::textStyle() const {
    TextStyle style;
    style.font = font_;
    style.color = textColor_;
    style.alignment = textAlignment_;
    style.lineBreakMode = lineBreakMode_;
    style.direction = baseWritingDirection_;
    style.numberOfLines = numberOfLines_;
    return style;
}

void Label::draw(GraphicsContext& context, Rect) {
    if (text_.empty()) return;
    // The text rectangle is as tall as the lines measured, so drawing keeps the same lines. It
    // may reach past the bounds, where a line is taller than they are.
    Rect rect = textRectForBounds(bounds());
    if (attributedText_) {
        context.drawText(*attributedText_, rect, textStyle());
    } else {
        context.drawText(text_, rect, textStyle());
    }
}

std::vector<TextLine> Label::shownLines() const {
    if (text_.empty()) return {};
    Rect rect = textRectForBounds(bounds());
    GraphicsContext context(bounds().size, 0);
    return attributedText_ ? context.textLines(*attributedText_, rect, textStyle())
                           : context.textLines(text_, rect, textStyle());
}

void Label::dumpAttributes(std::vector<std::string>& out) const {
    View::dumpAttributes(out);
    out.push_back("text=" + ViewDump::quoted(text_));
    if (textAlignment_ != TextAlignment::Left) {
        out.push_back(std::string("align=") + alignmentName(textAlignment_));
    }
    if (numberOfLines_ != 1) out.push_back("lines=" + std::to_string(numberOfLines_));
    if (baseWritingDirection_ != WritingDirection::Natural) {
        out.push_back(baseWritingDirection_ == WritingDirection::RightToLeft ? "direction=rtl"
                                                                             : "direction=ltr");
    }
    if (font_ != Font::systemFont(17)) out.push_back("font=" + ViewDump::font(font_));
    if (textColor_ != Color::black()) out.push_back("textColor=" + ViewDump::color(textColor_));
}

}  // namespace ui
