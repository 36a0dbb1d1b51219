#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Color.hpp"
#include "platform/ui/EditableTextInput.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/KeyInput.hpp"
#include "platform/ui/ScrollView.hpp"

namespace ui {

class TextView;

// What a text view asks and tells its delegate. Every method has a default: allow, do nothing.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& textView) {
        (void)textView;
        return true;
    }
    virtual void textViewDidBeginEditing(TextView& textView) { (void)textView; }
    virtual void textViewDidEndEditing(TextView& textView) { (void)textView; }
    // Typing would replace range (UTF-16 units) of the text with replacement.
    virtual bool textViewShouldChangeText(TextView& textView, TextRange range,
                                          std::string_view replacement) {
        (void)textView;
        (void)range;
        (void)replacement;
        return true;
    }
    // Typing changed the text.
    virtual void textViewDidChange(TextView& textView) { (void)textView; }
};

// Several lines of editable text, wrapped within the bounds less the text insets. Editing starts
// and ends as in a text field (tap or becomeFirstResponder, the delegate's consent, the keyboard
// shown and hidden); the return key types a line break. Setting the text from code asks nobody.
//
// It scrolls, as a scroll view, by the wheel and by drag over a text taller than it; while
// editing it shows a blinking caret, the selection and an input method's pre-edit text, and
// scrolls to keep the caret in view as the text changes and the caret moves. A click places the
// caret at the character clicked.
class TextView : public ScrollView, public EditableTextInput {
public:
    explicit TextView(Rect frame = {});
    ~TextView() override;
    void init() override;

    const std::string& text() const { return editor_.text(); }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    // Room between the bounds and the text.
    const EdgeInsets& textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(EdgeInsets insets);

    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

    // The purpose follows the keyboard type.
    TextInputTraits textInputTraits() const override;

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;
    void layoutSubviews() override;
    void frameDue() override;
    void draw(GraphicsContext& context, Rect rect) override;
    void dumpAttributes(std::vector<std::string>& out) const override;

private:
    // EditableTextInput.
    View& inputView() override { return *this; }
    bool shouldBeginEditing() override;
    bool shouldChangeText(TextRange range, std::string_view replacement) override;
    void didBeginEditing() override;
    void textDidChange() override;
    void didEndEditing() override;
    void updateEditorStyle() const override;
    Rect editorBox() const override;
    void keepCaretInView() override;

    // The box the text is laid out in, in the content's coordinates.
    Rect textBox() const;
    // The content's height follows the text.
    void updateContentSize();

    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment textAlignment_ = TextAlignment::Left;
    bool editable_ = true;
    EdgeInsets textContainerInset_{8, 5, 8, 5};
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace ui
