#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Color.hpp"
#include "platform/ui/View.hpp"

// A plain view styled in one call: background, border and rounding.
class IMView : public ui::View {
public:
    using ui::View::View;

    // A border width or corner radius of 0 means no border or no rounding; a border colour is
    // only used with a border.
    static std::shared_ptr<IMView> initWithFrame(ui::Rect frame,
                                                 std::optional<ui::Color> backgroundColor,
                                                 double borderWidth, ui::Color borderColor,
                                                 double cornerRadius);

    // The border-and-rounding rule every configured view follows: a rounded layer also clips,
    // so that subviews and images do not poke out of the corners.
    static void applyBorder(ui::View& view, double borderWidth, ui::Color borderColor,
                            double cornerRadius);
};
