/*
 * Fades a view to transparent, then has animationDidStop put back the opacity it had before the
 * fade and take it out of its superview, under the fadeout name.
 */
#include "views/RemoveAnimated.hpp"

#include <memory>

#include "platform/ui/Animation.hpp"

void RemoveAnimated::removeFromSuperviewAnimated(ui::View& view) {
    // Read before the fade starts, so that animationDidStop can restore it.
    double opacity = view.alpha();
    ui::Animation::animate(
        kFadeDuration, [&view] { view.setAlpha(0); },
        core::bindWeak(&view, [opacity](ui::View& target, bool finished) {
            animationDidStop(target, kFadeOut, finished, opacity);
        }));
}

void RemoveAnimated::animationDidStop(ui::View& view, std::string_view animationId, bool finished,
                                      double opacity) {
    (void)finished;
    if (animationId != kFadeOut) return;
    view.setAlpha(opacity);
    view.removeFromSuperview();
}
