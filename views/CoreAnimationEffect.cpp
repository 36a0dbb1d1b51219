#include "views/CoreAnimationEffect.hpp"

#include <memory>
#include <numbers>
#include <vector>

#include "platform/ui/Animation.hpp"

namespace {

enum class Side { Left, Right, Top, Bottom };

ui::AnimationCurve curveNamed(std::string_view name) {
    if (name == "easeIn") return ui::AnimationCurve::EaseIn;
    if (name == "easeOut") return ui::AnimationCurve::EaseOut;
    if (name == "easeInEaseOut" || name == "default") return ui::AnimationCurve::EaseInOut;
    return ui::AnimationCurve::Linear;
}

Side sideNamed(std::string_view name) {
    if (name == "fromRight") return Side::Right;
    if (name == "fromTop") return Side::Top;
    if (name == "fromBottom") return Side::Bottom;
    return Side::Left;
}

// Jumps the view off by its size towards side, then brings it back. The model value is set
// back at once, so a second transition started meanwhile still ends where the view belongs.
void slideIn(ui::View& view, Side side, double duration, ui::AnimationCurve curve) {
    ui::Point home = view.center();
    ui::Size size = view.frame().size;
    ui::Point start = home;
    switch (side) {
        case Side::Left:
            start.x -= size.width;
            break;
        case Side::Right:
            start.x += size.width;
            break;
        case Side::Top:
            start.y -= size.height;
            break;
        case Side::Bottom:
            start.y += size.height;
            break;
    }
    view.setCenter(start);
    ui::Animation::animate(duration, [&] { view.setCenter(home); }, {}, 0, {curve});
}

void fadeIn(ui::View& view, double duration, ui::AnimationCurve curve) {
    double alpha = view.alpha();
    view.setAlpha(0);
    ui::Animation::animate(duration, [&] { view.setAlpha(alpha); }, {}, 0, {curve});
}

// The flat stand-in for a flip or a curl: the view opens out from a line along one of its edges,
// like a door hinged there, to its own transform. The squeeze is applied about the view's centre,
// so the hinge edge is held by shifting the squeezed view towards it.
void openFrom(ui::View& view, Side edge, ui::AnimationCurve curve) {
    const ui::Transform home = view.transform();
    const ui::Size size = view.bounds().size;
    ui::Transform start = home;
    switch (edge) {
        case Side::Left:
            start = home.translated(-size.width / 2, 0).scaled(0, 1);
            break;
        case Side::Right:
            start = home.translated(size.width / 2, 0).scaled(0, 1);
            break;
        case Side::Top:
            start = home.translated(0, -size.height / 2).scaled(1, 0);
            break;
        case Side::Bottom:
            start = home.translated(0, size.height / 2).scaled(1, 0);
            break;
    }
    view.setTransform(start);
    ui::Animation::animate(CoreAnimationEffect::kDuration, [&] { view.setTransform(home); }, {}, 0,
                           {curve});
}

// The spin of animationRotateAndScaleDownUp. Our transforms animate by blending their numbers,
// which cannot tell two turns from none, so the spin is played as a chain of short straight
// animations between exact points of it, one screen frame each. The model transform follows
// the chain and ends on the view's own transform.
class DownUpSpin : public std::enable_shared_from_this<DownUpSpin> {
public:
    static constexpr int kFramesEachWay = 21;
    static constexpr double kTurns = 2;

    static void start(ui::View& view) {
        auto& running = spins();
        std::erase_if(running,
                      [](const std::weak_ptr<DownUpSpin>& spin) { return spin.expired(); });
        for (const auto& weak : running) {
            if (auto spin = weak.lock(); spin && spin->view_.lock().get() == &view) return;
        }
        auto spin = std::make_shared<DownUpSpin>(view);
        running.push_back(spin);
        spin->step();
    }

    explicit DownUpSpin(ui::View& view) : view_(core::sharedFrom(&view)), home_(view.transform()) {}

private:
    // The spins under way, so that a second call on the same view leaves its spin alone. Each
    // is kept alive by its chain, and drops out of here when the chain ends.
    static std::vector<std::weak_ptr<DownUpSpin>>& spins() {
        static std::vector<std::weak_ptr<DownUpSpin>> running;
        return running;
    }

    // Down for the first half, then the same way back (eased the same, played backwards).
    ui::Transform at(int frame) const {
        const int fromEnd = frame <= kFramesEachWay ? frame : 2 * kFramesEachWay - frame;
        const double progress = ui::Animation::ease(ui::AnimationCurve::EaseInOut,
                                                    static_cast<double>(fromEnd) / kFramesEachWay);
        const double scale = 1 - progress;
        return home_.rotated(kTurns * 2 * std::numbers::pi * progress).scaled(scale, scale);
    }

    void step() {
        auto view = view_.lock();
        if (!view || frame_ >= 2 * kFramesEachWay) return;
        ++frame_;
        const ui::Transform next = frame_ == 2 * kFramesEachWay ? home_ : at(frame_);
        ui::Animation::animate(
            CoreAnimationEffect::kDuration / kFramesEachWay, [&] { view->setTransform(next); },
            [self = shared_from_this()](bool finished) {
                // Cut short: someone else has set the transform, and it is theirs now.
                if (finished) self->step();
            },
            0, {ui::AnimationCurve::Linear});
    }

    std::weak_ptr<ui::View> view_;
    ui::Transform home_;
    int frame_ = 0;
};

void transition(ui::View& view, std::string_view type, Side side, double duration,
                ui::AnimationCurve curve) {
    if (type == "push" || type == "moveIn" || type == "reveal") {
        slideIn(view, side, duration, curve);
    } else {
        fadeIn(view, duration, curve);
    }
}

}  // namespace

void CoreAnimationEffect::showAnimationType(ui::View& view, std::string_view type,
                                            std::string_view subtype, double duration,
                                            std::string_view timingFunction) {
    transition(view, type, sideNamed(subtype), duration, curveNamed(timingFunction));
}

void CoreAnimationEffect::animationRevealFromBottom(ui::View& view) {
    transition(view, "reveal", Side::Bottom, kDuration, ui::AnimationCurve::EaseIn);
}

void CoreAnimationEffect::animationRevealFromTop(ui::View& view) {
    transition(view, "reveal", Side::Top, kDuration, ui::AnimationCurve::EaseOut);
}

void CoreAnimationEffect::animationRevealFromLeft(ui::View& view) {
    transition(view, "reveal", Side::Left, kDuration, ui::AnimationCurve::EaseInOut);
}

void CoreAnimationEffect::animationRevealFromRight(ui::View& view) {
    transition(view, "reveal", Side::Right, kDuration, ui::AnimationCurve::EaseInOut);
}

void CoreAnimationEffect::animationEaseIn(ui::View& view) {
    fadeIn(view, kDuration, ui::AnimationCurve::EaseIn);
}

void CoreAnimationEffect::animationEaseOut(ui::View& view) {
    fadeIn(view, kDuration, ui::AnimationCurve::EaseOut);
}

void CoreAnimationEffect::animationFlipFromLeft(ui::View& view) {
    openFrom(view, Side::Left, ui::AnimationCurve::EaseInOut);
}

void CoreAnimationEffect::animationFlipFromRigh(ui::View& view) {
    openFrom(view, Side::Right, ui::AnimationCurve::EaseInOut);
}

// The page is lifted from the bottom, so the view shows from its bottom edge up.
void CoreAnimationEffect::animationCurlUp(ui::View& view) {
    openFrom(view, Side::Bottom, ui::AnimationCurve::EaseOut);
}

// The page comes down from the top, so the view shows from its top edge down.
void CoreAnimationEffect::animationCurlDown(ui::View& view) {
    openFrom(view, Side::Top, ui::AnimationCurve::EaseIn);
}

void CoreAnimationEffect::animationPushUp(ui::View& view) {
    transition(view, "push", Side::Top, kDuration, ui::AnimationCurve::EaseOut);
}

void CoreAnimationEffect::animationPushDown(ui::View& view) {
    transition(view, "push", Side::Bottom, kDuration, ui::AnimationCurve::EaseOut);
}

void CoreAnimationEffect::animationPushLeft(ui::View& view) {
    transition(view, "push", Side::Left, kDuration, ui::AnimationCurve::EaseOut);
}

void CoreAnimationEffect::animationPushRight(ui::View& view) {
    transition(view, "push", Side::Right, kDuration, ui::AnimationCurve::EaseOut);
}

void CoreAnimationEffect::animationMoveUp(ui::View& view, double duration) {
    transition(view, "moveIn", Side::Top, duration, ui::AnimationCurve::EaseInOut);
}

void CoreAnimationEffect::animationMoveDown(ui::View& view, double duration) {
    (void)duration;
    transition(view, "reveal", Side::Bottom, kMoveDownDuration, ui::AnimationCurve::EaseInOut);
}

void CoreAnimationEffect::animationMoveLeft(ui::View& view) {
    transition(view, "moveIn", Side::Left, kDuration, ui::AnimationCurve::EaseOut);
}

void CoreAnimationEffect::animationMoveRight(ui::View& view) {
    transition(view, "moveIn", Side::Right, kDuration, ui::AnimationCurve::EaseOut);
}

void CoreAnimationEffect::animationRotateAndScaleEffects(ui::View& view) {
    ui::Animation::animate(
        kDuration, [&] { view.setTransform(ui::Transform::scale(0.001, 0.001)); },
        core::bindWeak(&view, [](ui::View& target) {
            ui::Animation::animate(kDuration,
                                   [&] { target.setTransform(ui::Transform::scale(1, 1)); });
        }));
}

void CoreAnimationEffect::animationRotateAndScaleDownUp(ui::View& view) {
    DownUpSpin::start(view);
}
