/*
 * Hosts an editor_ inside a scroll view: each setter stores its value, recomputes the content
 * height through updateContentSize and asks for a redraw. The EditableTextInput hooks pass editing
 * questions and news to a weakly held delegate, and an absent or expired delegate allows
 * everything. updateEditorStyle pushes the font, alignment and text box width into the editor, so
 * it runs before the editor's size or box is read. A touch inside the bounds starts editing and
 * places the caret, and scrolling keeps the caret line and the content end in view.
 */
#include "platform/ui/TextView.hpp"

#include <utility>

#include <algorithm>

#include "platform/ui/Event.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

TextView::TextView(Rect frame) : ScrollView(frame) {
    setBackgroundColor(Color::whiteColor());
}

// Set after ScrollView::init, so this value is the one left in place whatever the base's init
// sets.
void TextView::init() {
    ScrollView::init();
    // Its drawing ends at its bounds anyway; a layer that clips would also cut what a form
    // draws around it (a border's shadow) and show in its look.
    setClipsToBounds(false);
}

TextView::~TextView() = default;

// The content size is updated before caretMoved, so while editing the caret is placed against the
// new text's height.
void TextView::setText(std::string text) {
    editor_.setText(std::move(text));
    updateContentSize();
    if (editing_) caretMoved();
    setNeedsDisplay();
}

void TextView::setFont(Font font) {
    font_ = std::move(font);
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    updateContentSize();
    setNeedsDisplay();
}

// Turning editing off mid-session resigns, which ends the session through stopEditing and
// didEndEditing.
void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable_ && editing_) resignFirstResponder();
}

void TextView::setTextContainerInset(EdgeInsets insets) {
    textContainerInset_ = insets;
    updateContentSize();
    setNeedsDisplay();
}

TextInputTraits TextView::textInputTraits() const {
    TextInputTraits traits;
    // Only the purpose is set; every other trait keeps the TextInputTraits default.
    traits.purpose = TextInputTraits::purposeFor(keyboardType_, false);
    return traits;
}

bool TextView::becomeFirstResponder() {
    // The lambda makes the real responder change; View::becomeFirstResponder returns false when
    // not editable, hidden, outside a window or when the current responder will not resign.
    return startEditing([this] { return ScrollView::becomeFirstResponder(); });
}

bool TextView::resignFirstResponder() {
    return stopEditing([this] { ScrollView::resignFirstResponder(); });
}

bool TextView::shouldBeginEditing() {
    // An expired delegate locks to null, and editing is then allowed.
    auto delegate = delegate_.lock();
    return !delegate || delegate->textViewShouldBeginEditing(*this);
}

void TextView::didBeginEditing() {
    if (auto delegate = delegate_.lock()) delegate->textViewDidBeginEditing(*this);
}

void TextView::didEndEditing() {
    // Size and display are refreshed before the delegate is told, so a delegate that reads the
    // view sees it after editing.
    updateContentSize();
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textViewDidEndEditing(*this);
}

bool TextView::shouldChangeText(TextRange range, std::string_view replacement) {
    auto delegate = delegate_.lock();
    // The range is in UTF-16 units, as the delegate's method expects.
    return !delegate || delegate->textViewShouldChangeText(*this, range, replacement);
}

void TextView::textDidChange() {
    if (auto delegate = delegate_.lock()) delegate->textViewDidChange(*this);
}

void TextView::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    for (const Touch& touch : touches) {
        // The point is in bounds coordinates, which already include the scroll offset.
        const Point at = touch.locationIn(this);
        if (bounds().contains(at)) {
            // A touch inside that cannot start editing is still taken and is not passed up.
            if (!becomeFirstResponder()) return;
            const Rect box = textBox();
            // textBox is in content coordinates, so subtracting its origin gives a point in the
            // laid-out text: with the box at (5, 8), a tap at (20, 30) gives (15, 22).
            placeCaretAt({at.x - box.x(), at.y - box.y()}, box.width());
            return;
        }
    }
    // No touch fell inside the bounds, so they go up the responder chain.
    View::touchesEnded(touches, event);
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // New bounds can change the wrap width, so the text's height is measured again.
    updateContentSize();
}

Rect TextView::textBox() const {
    const EdgeInsets& in = textContainerInset_;
    const Rect b = bounds();
    // The origin ignores the bounds origin, so the box stays put as the view scrolls. Width 100
    // with side insets of 5 gives 90; width 8 gives -2, clamped to 0.
    return {in.left, in.top, std::max(0.0, b.width() - in.left - in.right),
            std::max(0.0, b.height() - in.top - in.bottom)};
}

Rect TextView::editorBox() const {
    // The style is refreshed first so that the editor lays out at the current width and font.
    updateEditorStyle();
    return textBox();
}

void TextView::updateEditorStyle() const {
    EditableText::Style style;
    style.font = font_;
    style.alignment = textAlignment_;
    style.singleLine = false;
    style.width = textBox().width();
    editor_.setStyle(style);
}

void TextView::updateContentSize() {
    const Size own = bounds().size;
    // With zero width or nothing to show, the content is one empty row of the view's width.
    if (own.width <= 0 || (editor_.text().empty() && editor_.preedit().empty())) {
        // Set only on change, so a repeated call does not disturb the scroll view.
        if (contentSize() != Size{own.width, 0}) setContentSize({own.width, 0});
        return;
    }
    updateEditorStyle();
    const EdgeInsets& in = textContainerInset_;
    // Editor height 120 with top and bottom insets of 8 gives a content height of 136.
    const Size content{own.width, editor_.size().height + in.top + in.bottom};
    if (content != contentSize()) setContentSize(content);
    // Text removed: the view does not stay scrolled past the text's end.
    const Point most = maximumContentOffset();
    // The offset is clamped only when no drag or deceleration is running, so a gesture is not
    // fought. With content 136 in a view 100 tall, the most is probably 36, and an offset of 80
    // moves back to 36; a negative most clamps to 0.
    if (contentOffset().y > std::max(0.0, most.y) && !isDragging() && !isDecelerating()) {
        setContentOffset({contentOffset().x, std::max(0.0, most.y)});
    }
}

void TextView::frameDue() {
    caretFrameDue();
}

void TextView::keepCaretInView() {
    // The content size is refreshed first so that the scroll target lies inside the new content.
    updateContentSize();
    if (std::optional<Rect> caret = caretRect()) {
        const EdgeInsets& in = textContainerInset_;
        // The line with the caret, and the inset below it, in view.
        scrollRectToVisible({caret->x(), caret->y() - in.top, caret->width(),
                             caret->height() + in.top + in.bottom},
                            false);
    }
}

void TextView::draw(GraphicsContext& context, Rect) {
    // While editing, an empty text is still drawn so that the caret shows.
    if (editor_.text().empty() && editor_.preedit().empty() && !editing_) return;
    if (textBox().width() <= 0) return;
    // Only the lines in view: a long text is drawn a screenful at a time.
    drawEditor(context, textColor_, bounds());
}

void TextView::dumpAttributes(std::vector<std::string>& out) const {
    // What it shows, as a text rather than as a scroll view.
    View::dumpAttributes(out);
    out.push_back("text=" + ViewDump::quoted(text()));
    if (!editable_) out.push_back("readonly");
    if (editing_) out.push_back("editing");
    // Defaults matching the field initializers are left out, so a dump lists only what differs.
    if (font_ != Font::systemFont(12)) out.push_back("font=" + ViewDump::font(font_));
    if (textColor_ != Color::black()) out.push_back("textColor=" + ViewDump::color(textColor_));
}

}  // namespace ui
