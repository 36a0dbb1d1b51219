#pragma once

#include <functional>

#include "platform/ui/Font.hpp"

namespace ui {

// The direction the application lays its screens out in, as the application says through a
// source it installs (asked each time, so a language switch shows in the next layout). Natural
// when no source is installed.
void setLayoutDirectionSource(std::function<WritingDirection()> source);
WritingDirection layoutDirection();

// The base direction text in a box is laid out in: direction when it is given; otherwise right to
// left for text aligned to the right (a right-to-left layout aligns its text there) and for
// centred text in a right-to-left layout, so that a Uyghur title beginning with Latin letters
// ("QQ ...") still reads from the right; Natural for the rest. Left-aligned text keeps its own
// direction: a layout aligns only text of the other direction to the left.
WritingDirection baseDirectionFor(WritingDirection direction, TextAlignment alignment);

}  // namespace ui
