#pragma once

#include "platform/ui/TextMeasurer.hpp"

namespace ui {

// A measurer with round numbers, for tests of layouts that depend on text sizes:
//  - every UTF-16 unit is half the font size wide, whatever the font's name;
//  - each line of the text (split at "\n") wraps onto as many lines as it needs, breaking
//    between any two units, with as many units per line as fit the constraint's width (at
//    least one);
//  - every line is 1.2 times the font size tall;
//  - the width is that of the widest line; width and height are cut to the constraint.
// An empty text, or a size that is not a positive number, measures zero by zero; constraint
// extents mean what they mean for every measurer.
class FakeTextMeasurer : public TextMeasurer {
public:
    using TextMeasurer::boundingSize;
    Size boundingSize(std::string_view utf8, const Font& font, Size constraint) override;

    static constexpr double kAdvance = 0.5;     // of the font size, per UTF-16 unit
    static constexpr double kLineHeight = 1.2;  // of the font size
};

}  // namespace ui
