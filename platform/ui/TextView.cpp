#include "platform/ui/TextView.hpp"

#include <utility>

#include <algorithm>

#include "platform/core/Utf8.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Event.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

TextView::TextView(Rect frame) : ScrollView(frame) {
    setBackgroundColor(Color::whiteColor());
}

void TextView::init() {
    ScrollView::init();
    // Its drawing ends at its bounds anyway; a layer that clips would also cut what a form
    // draws around it (a border's shadow) and show in its look.
    setClipsToBounds(false);
}

TextView::~TextView() {
    // A text view that goes away while editing takes its keyboard with it.
    if (editing_) Keyboard::hide();
}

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

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable_ && editing_) resignFirstResponder();
}

void TextView::setTextContainerInset(EdgeInsets insets) {
    textContainerInset_ = insets;
    updateContentSize();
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
    editor_.setCaret(editor_.text().size());
    caretMoved();
    if (auto delegate = delegate_.lock()) delegate->textViewDidBeginEditing(*this);
    if (editing_) Keyboard::show();
    return true;
}

bool TextView::resignFirstResponder() {
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    View::resignFirstResponder();
    if (!editing_) return true;
    editing_ = false;
    setNeedsFrames(false);
    editor_.setPreedit({}, 0);
    updateContentSize();
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textViewDidEndEditing(*this);
    Keyboard::hide();
    return true;
}

void TextView::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    for (const Touch& touch : touches) {
        const Point at = touch.locationIn(this);
        if (bounds().contains(at)) {
            if (!becomeFirstResponder()) return;
            const Rect box = textBox();
            updateEditorStyle();
            editor_.setPreedit({}, 0);
            editor_.setCaret(editor_.indexAt({at.x - box.x(), at.y - box.y()}, box.width()));
            caretMoved();
            return;
        }
    }
    View::touchesEnded(touches, event);
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateContentSize();
}

Rect TextView::textBox() const {
    const EdgeInsets& in = textContainerInset_;
    const Rect b = bounds();
    return {in.left, in.top, std::max(0.0, b.width() - in.left - in.right),
            std::max(0.0, b.height() - in.top - in.bottom)};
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
    if (own.width <= 0 || (editor_.text().empty() && editor_.preedit().empty())) {
        if (contentSize() != Size{own.width, 0}) setContentSize({own.width, 0});
        return;
    }
    updateEditorStyle();
    const EdgeInsets& in = textContainerInset_;
    const Size content{own.width, editor_.size().height + in.top + in.bottom};
    if (content != contentSize()) setContentSize(content);
    // Text removed: the view does not stay scrolled past the text's end.
    const Point most = maximumContentOffset();
    if (contentOffset().y > std::max(0.0, most.y) && !isDragging() && !isDecelerating()) {
        setContentOffset({contentOffset().x, std::max(0.0, most.y)});
    }
}

bool TextView::isCaretOn() const {
    if (!editing_) return false;
    const core::Duration since = core::RunLoop::main().now() - caretSince_;
    if (since >= core::seconds(TextField::kCaretBlinksForSeconds)) return true;
    return (since / core::seconds(TextField::kCaretBlinkSeconds)) % 2 == 0;
}

void TextView::frameDue() {
    if (isCaretOn() != caretDrawnOn_) setNeedsDisplay();
    if (!editing_ || core::RunLoop::main().now() - caretSince_ >=
                         core::seconds(TextField::kCaretBlinksForSeconds)) {
        setNeedsFrames(false);
    }
}

void TextView::caretMoved() {
    if (editing_) {
        caretSince_ = core::RunLoop::main().now();
        setNeedsFrames(true);
        updateContentSize();
        if (std::optional<Rect> caret = caretRect()) {
            const EdgeInsets& in = textContainerInset_;
            // The line with the caret, and the inset below it, in view.
            scrollRectToVisible({caret->x(), caret->y() - in.top, caret->width(),
                                 caret->height() + in.top + in.bottom},
                                false);
        }
    }
    setNeedsDisplay();
}

bool TextView::replaceSelection(std::string_view replacement) {
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    auto [start, end] = editor_.selection();
    const std::string_view text = editor_.text();
    TextRange range{core::utf8::utf16Length(text.substr(0, start)),
                    core::utf8::utf16Length(text.substr(start, end - start))};
    if (auto delegate = delegate_.lock()) {
        if (!delegate->textViewShouldChangeText(*this, range, replacement)) return false;
    }
    if (end > editor_.text().size()) return false;
    std::string changed = editor_.text();
    changed.replace(start, end - start, replacement);
    editor_.setText(std::move(changed));
    editor_.setCaret(start + replacement.size());
    caretMoved();
    if (auto delegate = delegate_.lock()) delegate->textViewDidChange(*this);
    return true;
}

void TextView::insertText(std::string_view text) {
    editor_.setPreedit({}, 0);
    if (text.empty()) {
        caretMoved();
        return;
    }
    replaceSelection(text);
}

void TextView::deleteBackward() {
    if (!editor_.hasSelection()) {
        if (editor_.caret() == 0) return;
        updateEditorStyle();
        editor_.select(editor_.caret(), editor_.previousBoundary(editor_.caret()));
    }
    replaceSelection("");
}

void TextView::pressEditingKey(EditingKey key, bool extendSelection) {
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    updateEditorStyle();
    switch (key) {
        case EditingKey::DeleteBackward:
            deleteBackward();
            return;
        case EditingKey::DeleteForward:
            if (!editor_.hasSelection()) {
                if (editor_.caret() >= editor_.text().size()) return;
                editor_.select(editor_.caret(), editor_.nextBoundary(editor_.caret()));
            }
            replaceSelection("");
            return;
        case EditingKey::SelectAll:
            editor_.select(0, editor_.text().size());
            caretMoved();
            return;
        case EditingKey::Copy:
        case EditingKey::Cut:
            if (!editor_.hasSelection()) return;
            Application::shared().setPasteboardString(editor_.selectedText());
            if (key == EditingKey::Cut) replaceSelection("");
            return;
        case EditingKey::Paste:
            Application::shared().requestPasteboardString(core::bindWeak(
                this, [](TextView& view, const std::optional<std::string>& text) {
                    if (text && !text->empty() && view.isEditing()) view.insertText(*text);
                }));
            return;
        case EditingKey::Left:
        case EditingKey::Right:
        case EditingKey::Up:
        case EditingKey::Down:
        case EditingKey::Home:
        case EditingKey::End:
            break;
    }
    const double width = textBox().width();
    if (editor_.hasSelection() && !extendSelection &&
        (key == EditingKey::Left || key == EditingKey::Right)) {
        // An arrow ends a selection at its side: its start or end by the direction shown.
        auto [start, end] = editor_.selection();
        editor_.setCaret(start);
        const double startX = editor_.caretRect(width).x();
        editor_.setCaret(end);
        const double endX = editor_.caretRect(width).x();
        editor_.setCaret((key == EditingKey::Left) == (startX <= endX) ? start : end);
        caretMoved();
        return;
    }
    const std::size_t caret = editor_.moved(key);
    editor_.select(extendSelection ? editor_.anchor() : caret, caret);
    caretMoved();
}

void TextView::setMarkedText(std::string_view text, std::size_t cursor) {
    if (!editing_) return;
    updateEditorStyle();
    if (!text.empty() && editor_.hasSelection() && !replaceSelection("")) return;
    editor_.setPreedit(std::string(text), cursor);
    caretMoved();
}

std::optional<Rect> TextView::caretRect() const {
    if (!editing_) return std::nullopt;
    const Rect box = textBox();
    updateEditorStyle();
    const Rect caret = editor_.caretRect(box.width());
    return Rect{box.x() + caret.x(), box.y() + caret.y(), caret.width(), caret.height()};
}

void TextView::draw(GraphicsContext& context, Rect) {
    if (editor_.text().empty() && editor_.preedit().empty() && !editing_) return;
    const Rect box = textBox();
    if (box.width() <= 0) return;
    updateEditorStyle();
    EditableText::Drawing drawing;
    drawing.color = textColor_;
    caretDrawnOn_ = isCaretOn();
    drawing.caretShown = caretDrawnOn_ && isFirstResponder();
    drawing.selectionShown = editing_;
    // Only the lines in view: a long text is drawn a screenful at a time.
    const Rect shown = bounds();
    drawing.visible = {shown.x() - box.x(), shown.y() - box.y(), shown.width(), shown.height()};
    editor_.draw(context, box.origin, box.width(), drawing);
}

void TextView::dumpAttributes(std::vector<std::string>& out) const {
    // What it shows, as a text rather than as a scroll view.
    View::dumpAttributes(out);
    out.push_back("text=" + ViewDump::quoted(text()));
    if (!editable_) out.push_back("readonly");
    if (editing_) out.push_back("editing");
    if (font_ != Font::systemFont(12)) out.push_back("font=" + ViewDump::font(font_));
    if (textColor_ != Color::black()) out.push_back("textColor=" + ViewDump::color(textColor_));
}

}  // namespace ui
