#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"

// A label styled in one call. The caller chooses the alignment (right for the Uyghur layout).
class IMLabel : public ui::Label {
public:
    using ui::Label::Label;

    static std::shared_ptr<IMLabel> initWithFrame(ui::Rect frame, std::string text,
                                                  ui::TextAlignment textAlignment,
                                                  ui::Color textColor, ui::Font font,
                                                  std::optional<ui::Color> backgroundColor);
};
