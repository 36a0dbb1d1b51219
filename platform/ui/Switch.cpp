/*
 * Draws an on/off switch and flips it on a completed tap. The value lives only in on_. Every
 * setter marks the view for redisplay, and draw() derives the track colour and thumb position from
 * the current value on each frame. A tap that ends inside the control flips the value first and
 * only then sends ValueChanged, so targets read the new state.
 */
#include "platform/ui/Switch.hpp"

#include <algorithm>

#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

Switch::Switch(Rect frame) : Control(frame) {}

void Switch::setOn(bool on, bool animated) {
    // Drawing reads the value on the next frame; there is no thumb position to move separately.
    (void)animated;
    // Setting the same value returns early, so neither redisplay nor any action follows.
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(std::optional<Color> color) {
    onTintColor_ = color;
    setNeedsDisplay();
}

void Switch::setThumbTintColor(std::optional<Color> color) {
    thumbTintColor_ = color;
    setNeedsDisplay();
}

Size Switch::sizeThatFits(Size) const {
    return kSize;
}

// Control handles the tracking first, so isTouchInside() reflects where the finger lifted. A lift
// outside leaves the value as it was.
void Switch::endTracking(const Touch& touch, const Event& event) {
    Control::endTracking(touch, event);
    if (!isTouchInside()) return;
    setOn(!on_, true);
    sendActionsForControlEvents(ValueChanged);
}

void Switch::draw(GraphicsContext& context, Rect) {
    // The track always uses kSize from the origin, whatever the bounds, so a larger frame leaves
    // empty space.
    Rect track{0, 0, kSize.width, kSize.height};
    double radius = track.height() / 2;
    if (on_) {
        context.setFillColor(onTintColor_.value_or(Color::rgb255(76, 217, 100)));
        context.fillPath(Path::roundedRect(track, radius));
    } else {
        context.setFillColor(Color::whiteColor());
        context.fillPath(Path::roundedRect(track, radius));
        // The outline is inset by half of its 1.5-point width, so the whole stroke stays inside
        // the filled track.
        context.setStrokeColor(Color::white(0.9));
        context.setLineWidth(1.5);
        context.strokePath(Path::roundedRect(track.insetBy(0.75, 0.75), radius - 0.75));
    }
    // The thumb sits 2 points inside the track. With a track 31 high it is 27 across, at x = 2
    // when off and x = 51 - 2 - 27 = 22 when on.
    double thumb = track.height() - 4;
    double x = on_ ? track.maxX() - 2 - thumb : 2;
    context.setFillColor(thumbTintColor_.value_or(Color::whiteColor()));
    context.fillPath(Path::oval({x, 2, thumb, thumb}));
    context.setStrokeColor(Color::white(0.8));
    context.setLineWidth(0.5);
    context.strokePath(Path::oval({x, 2, thumb, thumb}));
}

void Switch::dumpAttributes(std::vector<std::string>& out) const {
    Control::dumpAttributes(out);
    out.push_back(on_ ? "on" : "off");
    // Tints appear in the dump only when set; an unset tint means the default colour.
    if (onTintColor_) out.push_back("onTint=" + ViewDump::color(*onTintColor_));
    if (thumbTintColor_) out.push_back("thumbTint=" + ViewDump::color(*thumbTintColor_));
}

}  // namespace ui
