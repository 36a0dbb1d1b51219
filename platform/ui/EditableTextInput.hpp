#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/EditableText.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/KeyInput.hpp"

namespace ui {

class GraphicsContext;
class View;

// The editing a text field and a text view share: editing begun and ended with the delegate's
// consent, typed, pasted and deleted text replacing the selection once the delegate allows the
// change, the editing keys and the clipboard, an input method's pre-edit text, the caret placed
// by a click, and the caret blinking on the run loop's clock. The view it is part of says what is
// its own through the hooks below: its delegate, how its text is styled and where its box is,
// and how it keeps the caret in view. A masked text (a secure field's) gives nothing to the
// clipboard and composes nothing.
class EditableTextInput : public KeyInput {
public:
    EditableTextInput() = default;
    // An input that goes away while editing takes its keyboard with it.
    ~EditableTextInput() override;
    EditableTextInput(const EditableTextInput&) = delete;
    EditableTextInput& operator=(const EditableTextInput&) = delete;

    bool isEditing() const { return editing_; }

    // KeyInput. Typed text first drops any pre-edit text.
    bool hasText() const override { return !editor_.text().empty(); }
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    void pressEditingKey(EditingKey key, bool extendSelection) override;
    void setMarkedText(std::string_view text, std::size_t cursor) override;
    std::optional<Rect> caretRect() const override;

    // The caret and the selection's other end, byte offsets into the text.
    std::size_t caretPosition() const { return editor_.caret(); }
    std::size_t selectionAnchor() const { return editor_.anchor(); }
    // Whether the caret is drawn now: it blinks on the run loop's clock, steady while the
    // person types and again a while after they stop.
    bool isCaretOn() const;
    // How long the caret shows, and then how long it is gone, while nobody types; and how long
    // it blinks before it stays.
    static constexpr double kCaretBlinkSeconds = 0.5;
    static constexpr double kCaretBlinksForSeconds = 10;

protected:
    // The view this input is part of.
    virtual View& inputView() = 0;
    // The delegate's consent to editing, and to typing replacing range with replacement.
    virtual bool shouldBeginEditing() = 0;
    virtual bool shouldChangeText(TextRange range, std::string_view replacement) = 0;
    // After editing began, the text changed, and editing ended (the caret's blinking stopped,
    // pre-edit text dropped): the view's own updates and whom it tells.
    virtual void didBeginEditing() = 0;
    virtual void textDidChange() = 0;
    virtual void didEndEditing() = 0;
    // Sets the editor's style to the view's font, alignment and wrapping.
    virtual void updateEditorStyle() const = 0;
    // The box the text is laid out in, in the view's own coordinates: the lines are drawn from
    // its top left corner and aligned within its width. The editor's style is set on return.
    virtual Rect editorBox() const = 0;
    // Scrolls to keep the caret in view, after it moved or the text changed while editing.
    virtual void keepCaretInView() = 0;

    // For the view's becomeFirstResponder and resignFirstResponder: becomeResponder and
    // resignResponder are the view's base class's part (which takes and gives up the window's
    // first responder).
    bool startEditing(const std::function<bool()>& becomeResponder);
    bool stopEditing(const std::function<void()>& resignResponder);
    // Replaces the selection with replacement, as typing does: asks the delegate first.
    bool replaceSelection(std::string_view replacement);
    // A click at point, relative to the text's box boxWidth wide: the caret goes to the
    // character there, and pre-edit text is dropped.
    void placeCaretAt(Point point, double boxWidth);
    // After the caret moved or the text changed: the caret shows steadily for a while, and the
    // view keeps it in view.
    void caretMoved();
    // For the view's frameDue: redraws as the caret blinks, and stops asking for frames once it
    // has done blinking.
    void caretFrameDue();
    // Draws the text in its box with the caret (as it blinks, while the view is the first
    // responder) and, while editing, the selection. visible: only lines meeting it are drawn,
    // in the view's coordinates.
    void drawEditor(GraphicsContext& context, Color color,
                    std::optional<Rect> visible = std::nullopt);

    mutable EditableText editor_;
    bool editing_ = false;

private:
    core::TimePoint caretSince_{};  // when the caret last moved
    bool caretDrawnOn_ = false;
};

}  // namespace ui
