#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Geometry.hpp"

namespace ui {

// The keyboard layouts and return-key labels a text input asks for; the values are the
// platform's stored ones, which the screens pass as numbers.
enum class KeyboardType {
    Default = 0,
    AsciiCapable = 1,
    NumbersAndPunctuation = 2,
    Url = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
};
enum class ReturnKeyType {
    Default = 0,
    Go = 1,
    Google = 2,
    Join = 3,
    Next = 4,
    Route = 5,
    Search = 6,
    Send = 7,
    Yahoo = 8,
    Done = 9,
    EmergencyCall = 10,
};
enum class AutocorrectionType { Default = 0, No = 1, Yes = 2 };
enum class AutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };

// What a text input tells an input method about itself, so that it offers what fits: what the
// text is for, and whether to check its spelling and capitalise it. A secure input (a password or
// a PIN) takes its keys literally: no input method composes its text, nor sees it.
struct TextInputTraits {
    enum class Purpose { FreeForm, Digits, Phone, Password, Pin };
    Purpose purpose = Purpose::FreeForm;
    AutocorrectionType autocorrection = AutocorrectionType::Default;
    AutocapitalizationType autocapitalization = AutocapitalizationType::None;

    bool isSecure() const { return purpose == Purpose::Password || purpose == Purpose::Pin; }
    // The purpose of an input with the keyboard type, masked or not.
    static Purpose purposeFor(KeyboardType keyboard, bool secure);
    bool operator==(const TextInputTraits&) const = default;
};

// A range of a text in UTF-16 units, the unit the platform counts characters in.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// The keys that edit rather than type. The arrows move in the direction the text runs on
// screen: Left goes towards the left edge whatever the language. Home and End go to the ends of
// the caret's line.
enum class EditingKey {
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    DeleteBackward,
    DeleteForward,
    SelectAll,
    Copy,
    Cut,
    Paste,
};

// What a view that takes typed text offers the keyboard. Typing goes to the window's first
// responder when it is a KeyInput (text fields and text views are): each typed piece of text
// arrives through insertText, replacing the selection at the caret; the editing keys through
// pressEditingKey; an input method's text not yet committed through setMarkedText.
class KeyInput {
public:
    virtual ~KeyInput() = default;

    virtual bool hasText() const = 0;
    // "\n" is the return key: a text field asks its delegate whether to return instead of
    // inserting it; a text view inserts a line break.
    virtual void insertText(std::string_view text) = 0;
    // Removes the selection, or the character before the caret.
    virtual void deleteBackward() = 0;
    // An editing key; extendSelection (Shift held) moves the caret and keeps the selection's
    // other end where it is.
    virtual void pressEditingKey(EditingKey key, bool extendSelection) {
        (void)key;
        (void)extendSelection;
    }
    // Text an input method is composing, shown at the caret until it commits (insertText) or
    // drops it (empty text); cursor is a byte offset into it.
    virtual void setMarkedText(std::string_view text, std::size_t cursor) {
        (void)text;
        (void)cursor;
    }
    // The caret's rectangle in the view's own coordinates, if it shows.
    virtual std::optional<Rect> caretRect() const { return std::nullopt; }
    // What an input method is told about this input while it takes the keys.
    virtual TextInputTraits textInputTraits() const { return {}; }

    // Tab and Shift+Tab: the key window's next (or previous) text input that takes the keyboard
    // becomes the first responder, in the order the inputs stand on screen (rows from the top,
    // each in the layout's reading direction), round from the last to the first. False when
    // there is none to go to.
    static bool focusNextInput(bool backward);
};

}  // namespace ui
