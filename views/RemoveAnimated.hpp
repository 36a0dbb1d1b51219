#pragma once

#include <string_view>

#include "platform/ui/View.hpp"

// Takes a view off screen gently: it fades out, then leaves its superview with its former
// opacity back, so that it can be shown again later as it was.
class RemoveAnimated {
public:
    static constexpr std::string_view kFadeOut = "fadeout";
    static constexpr double kFadeDuration = 0.3;

    // Fades view to 0 over kFadeDuration seconds on the run loop's clock, then removes it. The
    // removal happens even when the fade is cut short. A view that is gone by then is left alone.
    static void removeFromSuperviewAnimated(ui::View& view);

    // The end of the fade named animationId; opacity is the view's opacity before the fade.
    // Whether the fade finished does not matter; fades of other names are not ours and change
    // nothing.
    static void animationDidStop(ui::View& view, std::string_view animationId, bool finished,
                                 double opacity);
};
