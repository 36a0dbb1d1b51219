/*
 * Builds and lays out a one-line field with an optional side icon. initWithFrame creates the field
 * with its language flag and hands it to configure. configure makes the icon container through
 * makeIconView, installs it as the left or right view, and sets the input traits. The container's
 * mask from outerCornersRounded rounds only its outer corners. The rect overrides shift the
 * platform's areas: the icon moves inward by 4 or 5 points, the text drops 1 point, and widths are
 * trimmed according to the language flag.
 */
#include "views/IMTextField.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "views/IMView.hpp"

namespace {

// This is also the radius applyBorder gets in configure, so the icon's outer corners match a
// bordered field's.
constexpr double kIconCornerRadius = 5;

// The bounds with the two corners on the outer side rounded, so that the icon's container
// follows the field's rounded border.
ui::Path outerCornersRounded(ui::Rect r, bool left) {
    // pi is taken as acos(-1); the arc angles are in radians.
    const double pi = std::acos(-1.0);
    // The radius never exceeds half the shorter side, so the two arcs on one side cannot overlap:
    // a container 8 points high gets radius 4, not 5.
    double radius = std::clamp(kIconCornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    ui::Path p;
    if (left) {
        // Left: the path starts just after the top-left corner, runs square down the right side,
        // then arcs round the bottom-left and top-left corners back to the start.
        p.elements = {
            ui::Path::MoveTo{{r.x() + radius, r.y()}},
            ui::Path::LineTo{{r.maxX(), r.y()}},
            ui::Path::LineTo{{r.maxX(), r.maxY()}},
            ui::Path::LineTo{{r.x() + radius, r.maxY()}},
            ui::Path::ArcTo{{r.x() + radius, r.maxY() - radius}, radius, pi / 2, pi, true},
            ui::Path::LineTo{{r.x(), r.y() + radius}},
            ui::Path::ArcTo{{r.x() + radius, r.y() + radius}, radius, pi, 3 * pi / 2, true},
            ui::Path::Close{},
        };
    } else {
        // Right: the left side stays square, and the path arcs round the top-right corner and then
        // the bottom-right corner.
        p.elements = {
            ui::Path::MoveTo{{r.x(), r.y()}},
            ui::Path::LineTo{{r.maxX() - radius, r.y()}},
            ui::Path::ArcTo{{r.maxX() - radius, r.y() + radius}, radius, -pi / 2, 0, true},
            ui::Path::LineTo{{r.maxX(), r.maxY() - radius}},
            ui::Path::ArcTo{{r.maxX() - radius, r.maxY() - radius}, radius, 0, pi / 2, true},
            ui::Path::LineTo{{r.x(), r.maxY()}},
            ui::Path::Close{},
        };
    }
    return p;
}

}  // namespace

// The language flag is fixed at construction because the rect overrides read it on every layout.
IMTextField::IMTextField(ui::Rect frame, bool languageIsZh)
    : ui::TextField(frame), languageIsZh_(languageIsZh) {}

std::shared_ptr<IMTextField> IMTextField::initWithFrame(
    ui::Rect frame, std::weak_ptr<ui::TextFieldDelegate> delegate, BorderStyle borderStyle,
    ui::KeyboardType keyboardType, ui::ReturnKeyType returnKeyType, bool secureTextEntry,
    bool needLeftView, bool needRightView, std::string placeholder, ui::Color textColor,
    ui::Font font, const std::string& icon, std::optional<ui::Color> borderColor, bool languageZh) {
    // The icon is sized from the frame's size at creation, so a field resized afterwards keeps the
    // icon's first size.
    auto field = ui::create<IMTextField>(frame, languageZh);
    configure(*field, frame.size, std::move(delegate), borderStyle, keyboardType, returnKeyType,
              secureTextEntry, needLeftView, needRightView, std::move(placeholder), textColor,
              std::move(font), icon, borderColor, languageZh);
    return field;
}

void IMTextField::configure(ui::TextField& field, ui::Size frameSize,
                            std::weak_ptr<ui::TextFieldDelegate> delegate, BorderStyle borderStyle,
                            ui::KeyboardType keyboardType, ui::ReturnKeyType returnKeyType,
                            bool secureTextEntry, bool needLeftView, bool needRightView,
                            std::string placeholder, ui::Color textColor, ui::Font font,
                            const std::string& icon, std::optional<ui::Color> borderColor,
                            bool languageZh) {
    // At most one icon is set. If both flags are set, the left icon wins and needRightView is
    // ignored. If neither is set, no side view is made and icon goes unused.
    if (needLeftView) {
        field.setLeftView(makeIconView(frameSize, icon, true));
        field.setLeftViewMode(ViewMode::Always);
    } else if (needRightView) {
        field.setRightView(makeIconView(frameSize, icon, false));
        field.setRightViewMode(ViewMode::Always);
    }
    field.setDelegate(std::move(delegate));
    field.setBorderStyle(borderStyle);
    field.setKeyboardType(keyboardType);
    field.setReturnKeyType(returnKeyType);
    field.setSecureTextEntry(secureTextEntry);
    field.setPlaceholder(std::move(placeholder));
    field.setFont(std::move(font));
    field.setTextColor(textColor);
    field.setContentVerticalAlignment(VerticalAlignment::Center);
    field.setAutocorrectionType(ui::AutocorrectionType::No);
    field.setAutocapitalizationType(ui::AutocapitalizationType::None);
    // The clear button appears only while editing.
    field.setClearButtonMode(ViewMode::WhileEditing);
    // When languageZh is true the text aligns left; when false, the Uyghur layout, it aligns
    // right.
    field.setTextAlignment(languageZh ? ui::TextAlignment::Left : ui::TextAlignment::Right);
    // Without a border colour, no layer border or rounding is applied.
    if (borderColor) IMView::applyBorder(field, 1, *borderColor, 5);
}

// Example for a 200-by-40 field, so h is 40: the left container is (0,1,33,38), the right one is
// (159,1,39,38), and the image inside either is (10,10,21,20).
ui::ViewPtr IMTextField::makeIconView(ui::Size fieldSize, const std::string& icon, bool left) {
    double w = fieldSize.width;
    double h = fieldSize.height;
    // The left container is 6 points narrower: the field's inset already gives it room.
    ui::Rect frame = left ? ui::Rect(0, 1, h - 7, h - 2) : ui::Rect(w - h - 1, 1, h - 1, h - 2);
    auto container = ui::create<ui::View>(frame);
    container->setBackgroundColor(ui::Color::clear());
    // The image is one point wider than tall and sits a quarter of the height in from the
    // container's top-left in both layouts.
    auto image = ui::create<ui::ImageView>(ui::Rect(h / 4, h / 4, h / 2 + 1, h / 2));
    image->setImage(ui::Image::named(icon));
    container->addSubview(image);
    // The mask is computed once from the bounds at creation and does not follow later resizing of
    // the container.
    container->layer().mask = outerCornersRounded(container->bounds(), left);
    return container;
}

// The icon sits 4 points right of the platform's place, in from the field's left edge.
ui::Rect IMTextField::leftViewRectForBounds(ui::Rect bounds) const {
    ui::Rect r = ui::TextField::leftViewRectForBounds(bounds);
    return {r.x() + 4, r.y(), r.width(), r.height()};
}

// The icon sits 5 points left of the platform's place, in from the right edge.
ui::Rect IMTextField::rightViewRectForBounds(ui::Rect bounds) const {
    ui::Rect r = ui::TextField::rightViewRectForBounds(bounds);
    return {r.x() - 5, r.y(), r.width(), r.height()};
}

// This starts from the platform's text area, not from this class's textRectForBounds, so the
// placeholder gets the 1-point drop but not the Chinese 6-point trim.
ui::Rect IMTextField::placeholderRectForBounds(ui::Rect bounds) const {
    ui::Rect r = ui::TextField::textRectForBounds(bounds);
    return {r.x(), r.y() + 1, r.width(), r.height()};
}

// In Chinese the area is 6 points narrower at its right end; in Uyghur it keeps the full width.
// Both are 1 point lower.
ui::Rect IMTextField::textRectForBounds(ui::Rect bounds) const {
    ui::Rect r = ui::TextField::textRectForBounds(bounds);
    return {r.x(), r.y() + 1, r.width() - (languageIsZh_ ? 6 : 0), r.height()};
}

// This also starts from the platform's text area. For an area starting at 0 and 200 wide, editing
// spans 5 to 203 in Chinese (2 points narrower) and 5 to 195 otherwise (10 narrower).
ui::Rect IMTextField::editingRectForBounds(ui::Rect bounds) const {
    ui::Rect r = ui::TextField::textRectForBounds(bounds);
    return {r.x() + 5, r.y() + 1, r.width() - (languageIsZh_ ? 2 : 10), r.height()};
}
