#include "views/RemoveAnimated.hpp"

#include <memory>

#include "platform/ui/Animation.hpp"

void RemoveAnimated::removeFromSuperviewAnimated(ui::View& view) {
    double opacity = view.alpha();
    std::weak_ptr<ui::View> weak = core::sharedFrom(&view);
    ui::Animation::animate(
        kFadeDuration, [&view] { view.setAlpha(0); },
        [weak, opacity](bool finished) {
            if (auto target = weak.lock()) animationDidStop(*target, kFadeOut, finished, opacity);
        });
}

void RemoveAnimated::animationDidStop(ui::View& view, std::string_view animationId, bool finished,
                                      double opacity) {
    (void)finished;
    if (animationId != kFadeOut) return;
    view.setAlpha(opacity);
    view.removeFromSuperview();
}
