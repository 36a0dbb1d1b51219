/*
 * Draws a minimal refresh view with one image. The arrow turns over when the pull can engage, a
 * loading image is spun by a per-frame timer while refreshing, and the upright arrow image comes
 * back on disengage or finish.
 */
#include "views/RefreshView.hpp"

#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/ui/Animation.hpp"
#include "platform/ui/Image.hpp"

namespace {

constexpr double kAnimationSeconds = 0.25;
constexpr double kFrameSeconds = 1.0 / 60.0;

}  // namespace

RefreshView::RefreshView(ui::Rect frame) : ui::View(frame) {}

void RefreshView::init() {
    ui::View::init();
    setBackgroundColor(ui::Color::rgb255(237, 237, 237, 237.0 / 255));
    imageView_ = addNewSubview<ui::ImageView>(ui::Image::named("pull_refresh.png"));
    resetLayoutSubViews();
}

void RefreshView::layoutSubviews() {
    ui::Rect b = bounds();
    imageView_->setBounds({0, 0, 32, 32});
    // The 32-point image is centred 24 points above the bottom edge, leaving 8 points below it. In
    // a 320 by 110 view its centre is (160, 86).
    imageView_->setCenter({b.width() / 2, b.height() - 8 - 16});
}

void RefreshView::resetLayoutSubViews() {
    layoutSubviews();
}

void RefreshView::canEngageRefresh() {
    ui::Animation::animate(kAnimationSeconds, [this] {
        imageView_->setTransform(ui::Transform::rotation(std::numbers::pi));
    });
}

void RefreshView::didDisengageRefresh() {
    ui::Animation::animate(kAnimationSeconds,
                           [this] { imageView_->setTransform(ui::Transform::identity()); });
    imageView_->setImage(ui::Image::named("pull_refresh.png"));
}

void RefreshView::startRefreshing() {
    imageView_->setImage(ui::Image::named("pull_loading@2x.png"));
    // Each tick computes the angle from this start time, so late or skipped frames do not slow the
    // turning.
    spinStart_ = core::RunLoop::main().now();
    spinTimer_.startRepeating(core::seconds(kFrameSeconds),
                              core::bindWeak(this, &RefreshView::spin));
}

void RefreshView::spin() {
    double elapsed =
        std::chrono::duration<double>(core::RunLoop::main().now() - spinStart_).count();
    // Each turn adds to the last, so the arrow keeps turning the same way.
    double turns = std::fmod(elapsed / kTurnSeconds, 1.0);
    imageView_->setTransform(ui::Transform::rotation(2 * std::numbers::pi * turns));
}

void RefreshView::finishRefreshing() {
    // The timer stops first, so later ticks no longer set an angle over the reset transform.
    spinTimer_.stop();
    imageView_->setTransform(ui::Transform::identity());
    imageView_->setImage(ui::Image::named("pull_refresh.png"));
}
