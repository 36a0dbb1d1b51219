#pragma once

#include <string>

namespace ui {

// A font by family name and size in points, as the screens name them ("UKIJ CJK", 15).
struct Font {
    std::string name;
    double size = 0;

    static Font named(std::string name, double size) { return Font{std::move(name), size}; }
    // The platform's own face, for controls that are given no font.
    static Font systemFont(double size) { return Font{"sans-serif", size}; }
    bool operator==(const Font&) const = default;
};

// Where lines of text sit between the edges of their box. The values are the platform's stored
// ones (0 left, 1 centre, 2 right). Left and Right are absolute, whatever the text's direction;
// Natural follows the direction of the text (right for Uyghur, left for Chinese).
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

// The base direction of a text's paragraphs, which decides the order of runs of the other
// direction within a line and the side its punctuation ends on. The values are the platform's
// stored ones. Natural takes each paragraph's direction from its first strong character (digits
// are not strong), so a Uyghur paragraph whose first letters are Latin ("QQ ...", "5G ...") reads
// left to right.
enum class WritingDirection { Natural = -1, LeftToRight = 0, RightToLeft = 1 };

// How text that does not fit its box is wrapped or shortened.
enum class LineBreakMode {
    WordWrap = 0,
    CharWrap,
    Clip,
    TruncateHead,
    TruncateTail,
    TruncateMiddle,
};

}  // namespace ui
