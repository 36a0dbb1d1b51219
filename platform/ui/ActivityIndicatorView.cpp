/*
 * Draws a twelve-spoke spinner whose brightest spoke is worked out from the run loop's clock
 * rather than stored. startAnimating records the start time and asks for display frames. Each
 * frameDue redraws only when phase() has moved on to a new spoke. stopAnimating stops the frames
 * and hides the view when hidesWhenStopped is set.
 */
#include "platform/ui/ActivityIndicatorView.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

// The view starts hidden because it starts stopped and hides-when-stopped is on by default;
// touches pass through it.
ActivityIndicatorView::ActivityIndicatorView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setHidden(true);
}

// The frame is sized from the style before style_ is set, because the constructor it delegates to
// leaves the default style.
ActivityIndicatorView::ActivityIndicatorView(Style style)
    : ActivityIndicatorView(Rect{0, 0, sideOf(style), sideOf(style)}) {
    style_ = style;
}

void ActivityIndicatorView::setStyle(Style style) {
    style_ = style;
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(std::optional<Color> color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While the spinner turns the view stays shown, and the new setting takes effect at the next
    // stop.
    if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    if (animating_) return;
    animating_ = true;
    startedAt_ = core::RunLoop::main().now();
    setHidden(false);
    setNeedsDisplay();
    // This matches what phase() returns at the start, so the first frameDue redraws only once a
    // step has passed.
    phaseShown_ = 0;
    setNeedsFrames(true);
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
    setNeedsFrames(false);
}

void ActivityIndicatorView::frameDue() {
    int shown = phase();
    // A display frame that falls between steps costs nothing, so the view redraws at most twelve
    // times a second.
    if (shown == phaseShown_) return;
    phaseShown_ = shown;
    setNeedsDisplay();
}

int ActivityIndicatorView::phase() const {
    if (!animating_) return 0;
    // Read from the clock when drawn, so a spinner costs no task while nobody looks at it.
    double elapsed =
        std::chrono::duration<double>(core::RunLoop::main().now() - startedAt_).count();
    // This also catches a clock reading at or before the start time, and NaN.
    if (!(elapsed > 0)) return 0;
    // Counts the whole steps since the start and wraps them to the spoke count: 1.25 s is 15
    // steps, which gives spoke 3.
    return static_cast<int>(std::fmod(std::floor(elapsed / kStepSeconds), kSpokes));
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return {sideOf(style_), sideOf(style_)};
}

void ActivityIndicatorView::draw(GraphicsContext& context, Rect) {
    Color base = color_.value_or(style_ == Style::Gray ? Color::gray() : Color::whiteColor());
    Rect b = bounds();
    // The spokes fit the smaller side, and an empty view draws nothing. For the large style, a
    // radius of 18.5 gives spokes 8.325 long and 2.96 wide.
    double radius = std::min(b.width(), b.height()) / 2;
    if (!(radius > 0)) return;
    Point c = b.center();
    double length = radius * 0.45;
    double width = std::max(1.0, radius * 0.16);
    int bright = phase();
    context.setLineWidth(width);
    for (int i = 0; i < kSpokes; ++i) {
        // The brightest spoke leads; the ones behind it fade.
        int behind = (bright - i + kSpokes) % kSpokes;
        context.setStrokeColor(base.withAlpha(base.alpha * (1.0 - behind * 0.07)));
        // Spoke 0 points along negative y from the centre, and each following spoke is turned 30°
        // further.
        double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        double inner = radius - length;
        Path spoke;
        spoke.elements = {
            Path::MoveTo{{c.x + inner * std::cos(angle), c.y + inner * std::sin(angle)}},
            Path::LineTo{{c.x + (radius - width / 2) * std::cos(angle),
                          c.y + (radius - width / 2) * std::sin(angle)}}};
        context.strokePath(spoke);
    }
}

void ActivityIndicatorView::dumpAttributes(std::vector<std::string>& out) const {
    View::dumpAttributes(out);
    out.push_back(animating_ ? "animating" : "stopped");
    if (color_) out.push_back("color=" + ViewDump::color(*color_));
}

}  // namespace ui
