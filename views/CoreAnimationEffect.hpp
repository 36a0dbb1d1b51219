#pragma once

#include <string_view>

#include "platform/ui/View.hpp"

// Ready-made transitions and effects for a view, played on the run loop's clock. Our layer has
// no content snapshots and no 3-D, so each transition is drawn with what the view layer can
// animate: push, move-in and reveal slide the view in from the named side over its own width or
// height; fade brings it up from transparent; flips open it out from a line along the side they
// name, curls unroll it from its bottom edge (up) or its top edge (down). The view always ends as
// it was.
//
// Names follow the layer-transition vocabulary: types "fade", "push", "moveIn", "reveal";
// subtypes "fromLeft", "fromRight", "fromTop", "fromBottom"; timing functions "linear",
// "easeIn", "easeOut", "easeInEaseOut", "default". Durations are in seconds.
class CoreAnimationEffect {
public:
    static constexpr double kDuration = 0.35;
    // The move-down transition ignores the duration it is given.
    static constexpr double kMoveDownDuration = 0.4;

    // An unknown type plays as a fade, an unknown subtype as "fromLeft", an unknown timing
    // function as linear.
    static void showAnimationType(ui::View& view, std::string_view type, std::string_view subtype,
                                  double duration, std::string_view timingFunction);

    static void animationRevealFromBottom(ui::View& view);
    static void animationRevealFromTop(ui::View& view);
    static void animationRevealFromLeft(ui::View& view);
    static void animationRevealFromRight(ui::View& view);
    static void animationEaseIn(ui::View& view);
    static void animationEaseOut(ui::View& view);
    static void animationFlipFromLeft(ui::View& view);
    static void animationFlipFromRigh(ui::View& view);
    static void animationCurlUp(ui::View& view);
    static void animationCurlDown(ui::View& view);
    static void animationPushUp(ui::View& view);
    static void animationPushDown(ui::View& view);
    static void animationPushLeft(ui::View& view);
    static void animationPushRight(ui::View& view);
    static void animationMoveUp(ui::View& view, double duration);
    static void animationMoveDown(ui::View& view, double duration);
    static void animationMoveLeft(ui::View& view);
    static void animationMoveRight(ui::View& view);

    // Shrinks the view to nothing over 0.35 seconds, then grows it back to full size over
    // another 0.35, whether or not the shrinking was cut short.
    static void animationRotateAndScaleEffects(ui::View& view);
    // Spins the view twice about its centre, flat in its plane, while shrinking it to nothing,
    // and spins it back while it grows to its own transform, 0.35 seconds each way. A call while
    // an earlier spin still runs on the view is ignored: that one brings it back. Setting the
    // view's transform meanwhile stops the spin there.
    static void animationRotateAndScaleDownUp(ui::View& view);
};
