#pragma once

#include <cstddef>
#include <string_view>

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

// A range of a text in UTF-16 units, the unit the platform counts characters in.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// What a view that takes typed text offers the keyboard. Typing goes to the window's first
// responder when it is a KeyInput (text fields and text views are): each typed piece of text
// arrives through insertText, the delete key through deleteBackward. Text is added at the end.
class KeyInput {
public:
    virtual ~KeyInput() = default;

    virtual bool hasText() const = 0;
    // "\n" is the return key: a text field asks its delegate whether to return instead of
    // inserting it; a text view inserts a line break.
    virtual void insertText(std::string_view text) = 0;
    // Removes the last character (one code point).
    virtual void deleteBackward() = 0;

protected:
    // Where the last code point of text starts (text.size() when empty), and the range of that
    // code point in UTF-16 units, for the delegates of the text inputs.
    static std::size_t lastCharacterStart(std::string_view text) {
        std::size_t start = text.size();
        while (start > 0) {
            --start;
            if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
        }
        return start;
    }
};

}  // namespace ui
