#pragma once

#include <optional>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/View.hpp"

namespace ui {

// A spinner showing that something is under way. It turns while animating, one step every
// twelfth of a second on the run loop's clock, asking for the display's frames meanwhile
// (View::setNeedsFrames), and by default hides while stopped.
class ActivityIndicatorView : public View {
public:
    // The platform's stored values.
    enum class Style { WhiteLarge = 0, White = 1, Gray = 2 };

    explicit ActivityIndicatorView(Rect frame = {});
    // Sized for the style (37 points square for the large one, 20 for the others).
    explicit ActivityIndicatorView(Style style);

    Style style() const { return style_; }
    void setStyle(Style style);
    // The spokes' colour; unset, white or grey as the style says.
    const std::optional<Color>& color() const { return color_; }
    void setColor(std::optional<Color> color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // Which of the twelve spokes is brightest now (0 while stopped).
    int phase() const;

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, Rect rect) override;
    void frameDue() override;
    void dumpAttributes(std::vector<std::string>& out) const override;

    static constexpr int kSpokes = 12;
    static constexpr double kStepSeconds = 1.0 / kSpokes;

private:
    static double sideOf(Style style) { return style == Style::WhiteLarge ? 37 : 20; }

    Style style_ = Style::White;
    std::optional<Color> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    core::TimePoint startedAt_;
    int phaseShown_ = 0;  // as of the last frame
};

}  // namespace ui
