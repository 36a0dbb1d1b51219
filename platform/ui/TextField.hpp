#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Color.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/EditableTextInput.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/KeyInput.hpp"

namespace ui {

class TextField;

// What a text field asks and tells its delegate. Every method has a default: allow, do nothing.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& textField) {
        (void)textField;
        return true;
    }
    virtual void textFieldDidBeginEditing(TextField& textField) { (void)textField; }
    virtual void textFieldDidEndEditing(TextField& textField) { (void)textField; }
    // Typing would replace range (UTF-16 units) of the text with replacement.
    virtual bool textFieldShouldChangeCharacters(TextField& textField, TextRange range,
                                                 std::string_view replacement) {
        (void)textField;
        (void)range;
        (void)replacement;
        return true;
    }
    // The return key was pressed.
    virtual bool textFieldShouldReturn(TextField& textField) {
        (void)textField;
        return true;
    }
};

// One line of editable text. Tapping it, or becomeFirstResponder, starts editing once the
// delegate allows it: the field becomes the window's first responder and the keyboard shows.
// Typed text goes through the delegate, then changes the text and sends EditingChanged. Resigning
// ends editing (didEndEditing, EditingDidEnd) and hides the keyboard unless another text input
// takes over. Setting the text from code asks nobody and sends nothing.
//
// While editing, the field shows a caret blinking on the run loop's clock (steady while the
// person types), the selection, and an input method's pre-edit text at the caret; the text runs
// on past the field's edges, scrolled sideways to keep the caret in view, where a field not being
// edited ends what does not fit with an ellipsis. A click places the caret at the character
// clicked; one on the clear button empties the field.
class TextField : public Control, public EditableTextInput {
public:
    enum class BorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
    // When the clear button and the side views show.
    enum class ViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

    explicit TextField(Rect frame = {});
    ~TextField() override;

    const std::string& text() const { return editor_.text(); }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const Font& font() const { return font_; }
    void setFont(Font font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style);

    bool isSecureTextEntry() const { return secureTextEntry_; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    AutocorrectionType autocorrectionType() const { return autocorrectionType_; }
    void setAutocorrectionType(AutocorrectionType type) { autocorrectionType_ = type; }
    AutocapitalizationType autocapitalizationType() const { return autocapitalizationType_; }
    void setAutocapitalizationType(AutocapitalizationType type) { autocapitalizationType_ = type; }

    ViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(ViewMode mode);
    // Side views become subviews of the field, placed by the rectangle operations below.
    const ViewPtr& leftView() const { return leftView_; }
    void setLeftView(ViewPtr view);
    ViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(ViewMode mode);
    const ViewPtr& rightView() const { return rightView_; }
    void setRightView(ViewPtr view);
    ViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(ViewMode mode);

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // Where the parts of the field go within bounds; subclasses move them. The text rectangle is
    // what lies between the side views (and the clear button) shown now, less the border's inset.
    virtual Rect borderRectForBounds(Rect bounds) const { return bounds; }
    virtual Rect textRectForBounds(Rect bounds) const;
    virtual Rect placeholderRectForBounds(Rect bounds) const { return textRectForBounds(bounds); }
    virtual Rect editingRectForBounds(Rect bounds) const { return textRectForBounds(bounds); }
    virtual Rect clearButtonRectForBounds(Rect bounds) const;
    virtual Rect leftViewRectForBounds(Rect bounds) const;
    virtual Rect rightViewRectForBounds(Rect bounds) const;

    // Whether the clear button, the left view and the right view show now.
    bool isClearButtonShown() const;
    bool isLeftViewShown() const;
    bool isRightViewShown() const;

    // The return key asks the delegate, and ends editing when the field has an end-on-exit
    // action; line breaks in pasted text become spaces.
    void insertText(std::string_view text) override;

    // The purpose follows the keyboard type, a secure field's being a password (or a PIN on the
    // number pad); the hints follow the autocorrection and autocapitalisation types.
    TextInputTraits textInputTraits() const override;

    // How far the text is scrolled sideways to keep the caret in view.
    double textScroll() const { return scroll_; }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void layoutSubviews() override;
    void draw(GraphicsContext& context, Rect rect) override;
    void frameDue() override;
    void dumpAttributes(std::vector<std::string>& out) const override;

    static constexpr double kClearButtonSize = 19;

protected:
    void endTracking(const Touch& touch, const Event& event) override;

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

    bool shows(ViewMode mode) const;
    // Where the text is drawn now.
    Rect textArea() const;
    // The top of a line of text line high in area, as the content's vertical alignment puts it.
    double textTop(Rect area, double line) const;
    void clear();

    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment textAlignment_ = TextAlignment::Left;
    BorderStyle borderStyle_ = BorderStyle::None;
    bool secureTextEntry_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    AutocorrectionType autocorrectionType_ = AutocorrectionType::Default;
    AutocapitalizationType autocapitalizationType_ = AutocapitalizationType::Sentences;
    ViewMode clearButtonMode_ = ViewMode::Never;
    ViewPtr leftView_;
    ViewMode leftViewMode_ = ViewMode::Never;
    ViewPtr rightView_;
    ViewMode rightViewMode_ = ViewMode::Never;
    std::weak_ptr<TextFieldDelegate> delegate_;
    double scroll_ = 0;
};

}  // namespace ui
