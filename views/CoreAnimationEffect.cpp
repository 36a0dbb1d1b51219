#include "views/CoreAnimationEffect.hpp"

#include <memory>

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

// The flat stand-in for a turn about an axis in the view's plane.
void squeezeOpen(ui::View& view, bool horizontal, ui::AnimationCurve curve) {
    ui::Transform home = view.transform();
    view.setTransform(horizontal ? home.scaled(0, 1) : home.scaled(1, 0));
    ui::Animation::animate(CoreAnimationEffect::kDuration, [&] { view.setTransform(home); }, {}, 0,
                           {curve});
}

void transition(ui::View& view, std::string_view type, Side side, double duration,
                ui::AnimationCurve curve) {
    if (type == "push" || type == "moveIn" || type == "reveal") {
        slideIn(view, side, duration, curve);
    } else {
        fadeIn(view, duration, curve);
    }
}

bool isCollapsed(const ui::Transform& t) {
    return t.a * t.d - t.b * t.c == 0;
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
    squeezeOpen(view, true, ui::AnimationCurve::EaseInOut);
}

void CoreAnimationEffect::animationFlipFromRigh(ui::View& view) {
    squeezeOpen(view, true, ui::AnimationCurve::EaseInOut);
}

void CoreAnimationEffect::animationCurlUp(ui::View& view) {
    squeezeOpen(view, false, ui::AnimationCurve::EaseOut);
}

void CoreAnimationEffect::animationCurlDown(ui::View& view) {
    squeezeOpen(view, false, ui::AnimationCurve::EaseIn);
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
    std::weak_ptr<ui::View> weak = core::sharedFrom(&view);
    ui::Animation::animate(
        kDuration, [&] { view.setTransform(ui::Transform::scale(0.001, 0.001)); },
        [weak](bool) {
            auto target = weak.lock();
            if (!target) return;
            ui::Animation::animate(kDuration,
                                   [&] { target->setTransform(ui::Transform::scale(1, 1)); });
        });
}

void CoreAnimationEffect::animationRotateAndScaleDownUp(ui::View& view) {
    ui::Transform home = view.transform();
    if (isCollapsed(home)) return;
    std::weak_ptr<ui::View> weak = core::sharedFrom(&view);
    ui::AnimationOptions options{ui::AnimationCurve::EaseInOut};
    ui::Animation::animate(
        kDuration, [&] { view.setTransform(home.scaled(0, 0)); },
        [weak, home, options](bool) {
            auto target = weak.lock();
            if (!target) return;
            ui::Animation::animate(
                kDuration, [&] { target->setTransform(home); }, {}, 0, options);
        },
        0, options);
}
