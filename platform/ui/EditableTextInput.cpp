/*
 * Carries out editing for a view that owns an EditableText. startEditing and stopEditing bracket a
 * session through the view's responder hooks. Typing, deleting, cutting and pasting all go through
 * replaceSelection, which asks shouldChangeText before touching editor_ and calls textDidChange
 * after. Each caret move ends in caretMoved, which restarts the blink clock, asks the view for
 * frames and scrolls the caret into view. caretFrameDue and drawEditor compare isCaretOn with
 * caretDrawnOn_, so a redraw is asked for only when the blink flips.
 */
#include "platform/ui/EditableTextInput.hpp"

#include <memory>
#include <utility>

#include "platform/core/Object.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/View.hpp"

namespace ui {

EditableTextInput::~EditableTextInput() {
    if (editing_) Keyboard::hide();
}

bool EditableTextInput::startEditing(const std::function<bool()>& becomeResponder) {
    View& view = inputView();
    // Already editing and still first responder: a second call succeeds without asking the
    // delegate again or moving the caret.
    if (editing_ && view.isFirstResponder()) return true;
    // A view outside a window, or one that refuses first responder, never reaches the delegate.
    if (!view.canBecomeFirstResponder() || !view.window()) return false;
    // The delegate may drop its last reference to the view; it stays alive until the end.
    std::shared_ptr<core::Object> self = view.weak_from_this().lock();
    if (!shouldBeginEditing()) return false;
    Keyboard::Handoff handoff;
    // The delegate is asked before the responder change; if becomeResponder then fails, editing_
    // stays false and nothing else has changed.
    if (!becomeResponder()) return false;
    editing_ = true;
    // Each session starts with the caret at the end and no selection (after byte 5 for "hello"),
    // set before didBeginEditing so the view sees that caret.
    editor_.setCaret(editor_.text().size());
    caretMoved();
    didBeginEditing();
    // didBeginEditing may leave editing_ false again; then no keyboard is shown, yet the call
    // still returns true.
    if (editing_) Keyboard::show();
    return true;
}

bool EditableTextInput::stopEditing(const std::function<void()>& resignResponder) {
    View& view = inputView();
    std::shared_ptr<core::Object> self = view.weak_from_this().lock();
    // Resigning happens even when not editing. Pre-edit text is cleared before didEndEditing, so
    // the view sees only committed text.
    resignResponder();
    if (!editing_) return true;
    editing_ = false;
    view.setNeedsFrames(false);
    editor_.setPreedit({}, 0);
    didEndEditing();
    Keyboard::hide();
    return true;
}

bool EditableTextInput::replaceSelection(std::string_view replacement) {
    std::shared_ptr<core::Object> self = inputView().weak_from_this().lock();
    // The range is taken in bytes before the delegate runs; the delegate itself is told it in
    // UTF-16 units.
    auto [start, end] = editor_.selection();
    if (!shouldChangeText(editor_.selectionRange(), replacement)) return false;
    // The delegate may have set the text meanwhile; the range then no longer holds.
    if (end > editor_.text().size()) return false;
    editor_.replace(start, end, replacement);
    caretMoved();
    textDidChange();
    return true;
}

void EditableTextInput::insertText(std::string_view text) {
    std::shared_ptr<core::Object> self = inputView().weak_from_this().lock();
    // The pre-edit is dropped whatever the delegate later decides about the committed text.
    editor_.setPreedit({}, 0);
    if (text.empty()) {
        // Only the pre-edit text went.
        caretMoved();
        return;
    }
    replaceSelection(text);
}

void EditableTextInput::deleteBackward() {
    if (!editor_.hasSelection()) {
        // With the caret at the start and no selection there is nothing to delete, and the
        // delegate is not asked.
        if (editor_.caret() == 0) return;
        // The style is refreshed first because character boundaries come from the laid-out text.
        updateEditorStyle();
        // The anchor stays at the caret and the caret steps back one character, so
        // replaceSelection deletes just that character, with the delegate's consent.
        editor_.select(editor_.caret(), editor_.previousBoundary(editor_.caret()));
    }
    replaceSelection("");
}

void EditableTextInput::pressEditingKey(EditingKey key, bool extendSelection) {
    View& view = inputView();
    std::shared_ptr<core::Object> self = view.weak_from_this().lock();
    updateEditorStyle();
    switch (key) {
        case EditingKey::DeleteBackward:
            deleteBackward();
            return;
        case EditingKey::DeleteForward:
            if (!editor_.hasSelection()) {
                // At the end of the text nothing lies ahead to delete.
                if (editor_.caret() >= editor_.text().size()) return;
                editor_.select(editor_.caret(), editor_.nextBoundary(editor_.caret()));
            }
            replaceSelection("");
            return;
        case EditingKey::SelectAll:
            // Anchor at 0 and caret at the end: for a 5-byte text the selection is (0, 5).
            editor_.select(0, editor_.text().size());
            caretMoved();
            return;
        case EditingKey::Copy:
        case EditingKey::Cut:
            // A secure field's text stays in it.
            if (!editor_.hasSelection() || editor_.style().masked) return;
            // Copying skips the delegate. For Cut, the pasteboard already holds the text even if
            // the delegate then refuses the deletion.
            Application::shared().setPasteboardString(editor_.selectedText());
            if (key == EditingKey::Cut) replaceSelection("");
            return;
        case EditingKey::Paste:
            // The clipboard answers later, when the view may be gone or no longer editing.
            Application::shared().requestPasteboardString(
                core::bindWeak(view.weak_from_this(),
                               [this](core::Object&, const std::optional<std::string>& text) {
                                   // An absent or empty string, or an editing session that ended
                                   // meanwhile, inserts nothing.
                                   if (text && !text->empty() && editing_) insertText(*text);
                               }));
            return;
        case EditingKey::Left:
        case EditingKey::Right:
        case EditingKey::Up:
        case EditingKey::Down:
        case EditingKey::Home:
        case EditingKey::End:
            editor_.move(key, extendSelection);
            caretMoved();
            return;
    }
}

void EditableTextInput::setMarkedText(std::string_view text, std::size_t cursor) {
    if (!editing_) return;
    updateEditorStyle();
    // A secure field shows bullets only, never what is being composed.
    if (editor_.style().masked) return;
    // Composing replaces the selection, as typing would.
    if (!text.empty() && editor_.hasSelection() && !replaceSelection("")) return;
    // Reached only with no selection, with an empty text, or after the delegate allowed deleting
    // the selection; an empty text clears the pre-edit.
    editor_.setPreedit(std::string(text), cursor);
    caretMoved();
}

std::optional<Rect> EditableTextInput::caretRect() const {
    if (!editing_) return std::nullopt;
    // editorBox sets the editor's style, so it must come before caretRect; the caret is then
    // shifted from box to view coordinates.
    const Rect box = editorBox();
    const Rect caret = editor_.caretRect(box.width());
    return Rect{box.x() + caret.x(), box.y() + caret.y(), caret.width(), caret.height()};
}

void EditableTextInput::placeCaretAt(Point point, double boxWidth) {
    updateEditorStyle();
    editor_.setPreedit({}, 0);
    // The pre-edit is dropped first so the point maps onto the text alone.
    editor_.setCaret(editor_.indexAt(point, boxWidth));
    caretMoved();
}

bool EditableTextInput::isCaretOn() const {
    if (!editing_) return false;
    const core::Duration since = core::RunLoop::main().now() - caretSince_;
    // Past kCaretBlinksForSeconds the caret stays on. Before that, whole half-second periods
    // alternate: at 0.3 s the quotient is 0 (on), at 0.7 s it is 1 (off), at 1.2 s it is 2 (on).
    if (since >= core::seconds(kCaretBlinksForSeconds)) return true;
    return (since / core::seconds(kCaretBlinkSeconds)) % 2 == 0;
}

void EditableTextInput::caretMoved() {
    View& view = inputView();
    if (editing_) {
        // Steady while the person types; it blinks, on the display's frames, once they stop.
        caretSince_ = core::RunLoop::main().now();
        view.setNeedsFrames(true);
        keepCaretInView();
    }
    // A redraw is asked for even when not editing, for example after SelectAll.
    view.setNeedsDisplay();
}

void EditableTextInput::caretFrameDue() {
    View& view = inputView();
    // Only a change from what was last drawn asks for a redraw, so most frames draw nothing.
    if (isCaretOn() != caretDrawnOn_) view.setNeedsDisplay();
    // Done blinking: the caret stays, and the display's frames are no longer needed.
    if (!editing_ ||
        core::RunLoop::main().now() - caretSince_ >= core::seconds(kCaretBlinksForSeconds)) {
        view.setNeedsFrames(false);
    }
}

void EditableTextInput::drawEditor(GraphicsContext& context, Color color,
                                   std::optional<Rect> visible) {
    const Rect box = editorBox();
    EditableText::Drawing drawing;
    drawing.color = color;
    // Recorded so caretFrameDue can tell when the blink has changed.
    caretDrawnOn_ = isCaretOn();
    drawing.caretShown = caretDrawnOn_ && inputView().isFirstResponder();
    drawing.selectionShown = editing_;
    if (visible) {
        // visible is moved from the view's coordinates into the box's, which EditableText::Drawing
        // uses.
        drawing.visible = {visible->x() - box.x(), visible->y() - box.y(), visible->width(),
                           visible->height()};
    }
    editor_.draw(context, box.origin, box.width(), drawing);
}

}  // namespace ui
