#pragma once

#include <optional>

#include "platform/ui/Color.hpp"
#include "platform/ui/Control.hpp"

namespace ui {

// An on/off switch. A tap flips it and sends ValueChanged; setting it from code sends nothing.
class Switch : public Control {
public:
    // The size the switch draws at, whatever its frame.
    static constexpr Size kSize{51, 31};

    explicit Switch(Rect frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on) { setOn(on, false); }
    // The thumb slides to its new side when animated; either way the value changes at once.
    void setOn(bool on, bool animated);

    // The track's colour while on (the platform's green when unset).
    const std::optional<Color>& onTintColor() const { return onTintColor_; }
    void setOnTintColor(std::optional<Color> color);
    const std::optional<Color>& thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(std::optional<Color> color);

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, Rect rect) override;
    void dumpAttributes(std::vector<std::string>& out) const override;

protected:
    void endTracking(const Touch& touch, const Event& event) override;

private:
    bool on_ = false;
    std::optional<Color> onTintColor_;
    std::optional<Color> thumbTintColor_;
};

}  // namespace ui
