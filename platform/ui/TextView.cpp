#include "platform/ui/TextView.hpp"

#include <utility>

#include "platform/core/Utf8.hpp"
#include "platform/ui/Event.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

TextView::TextView(Rect frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
}

TextView::~TextView() {
    // A text view that goes away while editing takes its keyboard with it.
    if (editing_) Keyboard::hide();
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextView::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

void TextView::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable_ && editing_) resignFirstResponder();
}

void TextView::setTextContainerInset(EdgeInsets insets) {
    textContainerInset_ = insets;
    setNeedsDisplay();
}

bool TextView::becomeFirstResponder() {
    if (editing_ && isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    // The delegate may drop its last reference to us; stay alive until the end.
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) {
        if (!delegate->textViewShouldBeginEditing(*this)) return false;
    }
    Keyboard::Handoff handoff;
    if (!View::becomeFirstResponder()) return false;
    editing_ = true;
    if (auto delegate = delegate_.lock()) delegate->textViewDidBeginEditing(*this);
    if (editing_) Keyboard::show();
    return true;
}

bool TextView::resignFirstResponder() {
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    View::resignFirstResponder();
    if (!editing_) return true;
    editing_ = false;
    if (auto delegate = delegate_.lock()) delegate->textViewDidEndEditing(*this);
    Keyboard::hide();
    return true;
}

void TextView::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    for (const Touch& touch : touches) {
        if (bounds().contains(touch.locationIn(this))) {
            becomeFirstResponder();
            return;
        }
    }
    View::touchesEnded(touches, event);
}

void TextView::change(TextRange range, std::string_view replacement, std::size_t byteStart) {
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) {
        if (!delegate->textViewShouldChangeText(*this, range, replacement)) return;
    }
    text_.erase(byteStart);
    text_ += replacement;
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textViewDidChange(*this);
}

void TextView::insertText(std::string_view text) {
    if (text.empty()) return;
    change({core::utf8::utf16Length(text_), 0}, text, text_.size());
}

void TextView::deleteBackward() {
    if (text_.empty()) return;
    std::size_t start = lastCharacterStart(text_);
    std::size_t units = core::utf8::utf16Length(std::string_view(text_).substr(start));
    change({core::utf8::utf16Length(text_) - units, units}, "", start);
}

void TextView::draw(GraphicsContext& context, Rect) {
    if (text_.empty()) return;
    const EdgeInsets& in = textContainerInset_;
    Rect b = bounds();
    Rect area{b.x() + in.left, b.y() + in.top, b.width() - in.left - in.right,
              b.height() - in.top - in.bottom};
    if (area.isEmpty()) return;
    TextStyle style;
    style.font = font_;
    style.color = textColor_;
    style.alignment = textAlignment_;
    // The lines wrap, and those past the bottom are cut off without an ellipsis: a text view
    // holds the text being written, which an ellipsis would misrepresent.
    style.lineBreakMode = LineBreakMode::Clip;
    style.numberOfLines = 0;
    context.drawText(text_, area, style);
}

void TextView::dumpAttributes(std::vector<std::string>& out) const {
    View::dumpAttributes(out);
    out.push_back("text=" + ViewDump::quoted(text_));
    if (!editable_) out.push_back("readonly");
    if (editing_) out.push_back("editing");
    if (font_ != Font::systemFont(12)) out.push_back("font=" + ViewDump::font(font_));
    if (textColor_ != Color::black()) out.push_back("textColor=" + ViewDump::color(textColor_));
}

}  // namespace ui
