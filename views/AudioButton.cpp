#include "views/AudioButton.hpp"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/ui/GraphicsContext.hpp"

namespace {

constexpr double kRingInset = 3;
// How often the loading image is turned on, a little under the screen's frame rate.
constexpr core::Duration kSpinStep = core::seconds(1.0 / 30);

}  // namespace

AudioButton::AudioButton(ui::Rect frame) : Button(frame) {}

void AudioButton::init() {
    Button::init();
    setAlpha(1);
    setHidden(false);
    setBackgroundColor(ui::Color::clear());
    image_ = ui::Image::named("play.png");
}

void AudioButton::setProgress(double progress) {
    progress_ = progress;
    setNeedsDisplay();
}

void AudioButton::setColourR(double r, double g, double b, double a) {
    r_ = r;
    g_ = g;
    b_ = b;
    a_ = a;
    setNeedsDisplay();
}

void AudioButton::setImage(ui::ImagePtr image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void AudioButton::draw(ui::GraphicsContext& context, ui::Rect rect) {
    if (image_) context.drawImage(*image_, rect);

    const ui::Rect box = frame();
    const double side = std::trunc(std::min(box.width(), box.height()));
    // Centred along the longer side, flush at 0 on the shorter one.
    const double offset = std::trunc((std::trunc(std::max(box.width(), box.height())) - side) / 2);
    const bool wide = box.width() > box.height();
    outerCircleRect_ = ui::Rect(wide ? offset : 0, wide ? 0 : offset, side, side);
    innerCircleRect_ =
        ui::Rect(outerCircleRect_.x() + kRingInset, outerCircleRect_.y() + kRingInset,
                 side - 2 * kRingInset, side - 2 * kRingInset);
    if (progress_ <= 0) return;

    const ui::Point c = outerCircleRect_.center();
    const double start = -std::numbers::pi / 2;
    const double end = start + std::min(progress_, 1.0) * 2 * std::numbers::pi;
    ui::Path sector;
    sector.elements = {
        ui::Path::MoveTo{{c.x, c.y - (side / 2 - 1)}},
        ui::Path::ArcTo{c, side / 2 - 1, start, end, true},
        ui::Path::ArcTo{c, side / 2 - 9, end, start, false},
        ui::Path::Close{},
    };
    context.save();
    context.clipToPath(sector);

    cairo_t* cr = context.cairo();
    cairo_pattern_t* gradient =
        cairo_pattern_create_radial(c.x, c.y, side / 2, c.x, c.y, (side - 2 * kRingInset) / 2);
    // The gradient spans only the outer 3 points of the 8-point ring; the rest of the ring takes
    // the colour of its nearer end.
    cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
    // The middle stop is lighter, not more opaque: a clear colour (while spinning) must leave no
    // ring at all.
    auto lift = [](double component) { return std::min(component + 0.5, 1.0); };
    cairo_pattern_add_color_stop_rgba(gradient, 0, r_, g_, b_, a_);
    cairo_pattern_add_color_stop_rgba(gradient, 0.5, lift(r_), lift(g_), lift(b_), a_);
    cairo_pattern_add_color_stop_rgba(gradient, 1, r_, g_, b_, a_);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);

    context.setStrokeColor(colour());
    context.strokePath(ui::Path::oval(outerCircleRect_));
    context.strokePath(ui::Path::oval(innerCircleRect_));
    context.restore();
}

void AudioButton::startSpin() {
    if (!loadingView_) {
        const ui::Rect bounds = this->bounds();
        loadingView_ = ui::create<ui::ImageView>(ui::Rect(kRingInset, kRingInset,
                                                          bounds.width() - 2 * kRingInset,
                                                          bounds.height() - 2 * kRingInset));
        loadingView_->setImage(ui::Image::named("loading"));
        addSubview(loadingView_);
    }
    loadingView_->setHidden(false);
    setColourR(0, 0, 0, 0);
    turnStart_ = core::RunLoop::main().now();
    loadingView_->setTransform(ui::Transform::identity());
    // A finished turn calls startSpin again from the running timer, which keeps going.
    if (!spinTimer_.isRunning()) spinTimer_.startRepeating(kSpinStep, [this] { turn(); });
}

void AudioButton::turn() {
    double elapsed =
        std::chrono::duration<double>(core::RunLoop::main().now() - turnStart_).count();
    if (elapsed >= kSpinPeriod) {
        startSpin();
        return;
    }
    loadingView_->setTransform(
        ui::Transform::rotation(2 * std::numbers::pi * elapsed / kSpinPeriod));
}

void AudioButton::stopSpin() {
    spinTimer_.stop();
    if (loadingView_) {
        loadingView_->setTransform(ui::Transform::identity());
        loadingView_->setHidden(true);
    }
    setColourR(0.1, 1.0, 0.1, 1.0);
}
