#pragma once

#include <initializer_list>

#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"

// The Uyghur layouts are the Chinese ones read from the other side: a frame keeps its y and size
// and moves to the same distance from the container's other edge. A layout is written once, left
// to right, and mirrored here for right to left.
class Mirror {
public:
    Mirror() = delete;

    // frame reflected within a container width wide.
    static ui::Rect rect(ui::Rect frame, double width);
    // Gives each view its frame as laid out left to right, reflected when mirrored is set.
    static void place(ui::View& view, ui::Rect leftToRight, double width, bool mirrored);
};
