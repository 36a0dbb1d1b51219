#pragma once

#include <memory>

#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"

class IMButton;

// The floating controls over a full-screen page: a small translucent square with the share
// button and, where the live radio is offered, another below it with the radio control, whose
// wave pictures animate while the radio plays. The caller adds both squares to its view and
// gives the buttons their actions.
struct FloatingControls {
    static constexpr double kSize = 50;
    static constexpr double kAlpha = 0.7;

    // Where the squares stand in a view of the given bounds: the share square's left edge, and
    // each square's distance from the view's foot to its top. The radio square keeps to the
    // right edge.
    struct Placement {
        double shareX = 0;
        double shareBottom = 0;
        double radioBottom = 0;
    };

    // withRadio false: no radio square (radioView and playButton stay empty).
    static FloatingControls make(const ui::Rect& bounds, const Placement& placement,
                                 bool withRadio);

    ui::ViewPtr shareView;
    std::shared_ptr<IMButton> shareButton;
    ui::ViewPtr radioView;
    std::shared_ptr<IMButton> playButton;
};
