/*
 * Reflects frames across a container's width for the right-to-left layouts.
 */
#include "views/Mirror.hpp"

ui::Rect Mirror::rect(ui::Rect frame, double width) {
    // In a 320-wide container, a frame at x 10 with width 100 moves to x 210.
    return {width - frame.x() - frame.width(), frame.y(), frame.width(), frame.height()};
}

void Mirror::place(ui::View& view, ui::Rect leftToRight, double width, bool mirrored) {
    view.setFrame(mirrored ? rect(leftToRight, width) : leftToRight);
}
