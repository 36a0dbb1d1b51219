/*
 * Keeps a button's titles, title colours, attributed titles, images and background images in
 * per-state tables, where lookup falls back from the current state to Normal. Each setter stores
 * its value, pushes what the current state shows into the title label and image view, and asks for
 * layout and display; the label and image view are made only when first needed. Layout takes the
 * bounds less the content insets and places image and title side by side, adding each view as a
 * subview while it has something to show and removing it otherwise. Drawing paints only the
 * background image, since the title and image draw as subviews.
 */
#include "platform/ui/Button.hpp"

#include <algorithm>
#include <utility>

#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

namespace {

// Title colour of a System button whose Normal state sets none; a Custom button falls back to
// white instead.
constexpr Color kTintColor = Color::rgb255(0, 122, 255);
// Point size of the default title font; dumpAttributes reports a font only when it differs from
// the system font at this size.
constexpr double kTitleFontSize = 15;

// Shrinks r by each edge, and a negative inset grows it. Sizes go below zero when the insets
// exceed r, which is why callers clamp with max(0, ...). Example: 100x40 at (0,0) with 10 on every
// side gives (10, 10, 80, 20).
Rect inset(Rect r, const EdgeInsets& in) {
    return {r.x() + in.left, r.y() + in.top, r.width() - in.left - in.right,
            r.height() - in.top - in.bottom};
}

}  // namespace

Button::Button(Rect frame, Type type)
    : Control(frame), type_(type), titleFont_(Font::systemFont(kTitleFontSize)) {}

// Made on first call with the stored title font, middle truncation and the current state's title;
// the members are mutable so that const callers such as measuring and layout can make it.
const std::shared_ptr<Label>& Button::titleLabel() const {
    if (!titleLabel_) {
        titleLabel_ = create<Label>();
        titleLabel_->setFont(titleFont_);
        titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
        showTitleIn(*titleLabel_);
    }
    return titleLabel_;
}

// Stored as well as passed on, so a label made later starts with this font and titleFont() can
// answer without making one.
void Button::setTitleFont(Font font) {
    if (titleLabel_) titleLabel_->setFont(font);
    titleFont_ = std::move(font);
    setNeedsLayout();
}

// A made label's font wins, since it may have been changed through titleLabel()->setFont without
// passing through here.
const Font& Button::titleFont() const {
    return titleLabel_ ? titleLabel_->font() : titleFont_;
}

// Made on first call, centred, holding the current state's image.
const std::shared_ptr<ImageView>& Button::imageView() const {
    if (!imageView_) {
        imageView_ = create<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        imageView_->setImage(currentImage());
    }
    return imageView_;
}

Button::~Button() = default;

// Refreshes content once the control is set up, so a new button is laid out and drawn for its
// starting state.
void Button::init() {
    Control::init();
    updateContent();
}

// Only an exact match counts before Normal; a combined state does not fall back to its parts.
// Example: with values for Normal and Selected only, state Highlighted|Selected gets Normal's
// value.
template <class T, std::size_t kInline>
const T* Button::lookup(const StateTable<T, kInline>& values, unsigned state) {
    const T* value = values.find(state);
    return value ? value : values.find(Normal);
}

std::optional<std::string> Button::title(unsigned state) const {
    // An attributed title stands for its characters where a plain title is asked for.
    if (const AttributedString* attributed = lookup(attributedTitles_, state)) {
        return attributed->string();
    }
    const std::string* t = lookup(titles_, state);
    return t ? std::optional<std::string>(*t) : std::nullopt;
}

// A nullopt title removes this state's own entry, so the state falls back to Normal's title.
void Button::setTitle(std::optional<std::string> title, unsigned state) {
    titles_.set(state, std::move(title));
    updateTitle();
}

std::optional<Color> Button::titleColor(unsigned state) const {
    const Color* c = lookup(titleColors_, state);
    return c ? std::optional<Color>(*c) : std::nullopt;
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    titleColors_.set(state, std::move(color));
    updateTitle();
}

std::optional<AttributedString> Button::attributedTitle(unsigned state) const {
    const AttributedString* t = lookup(attributedTitles_, state);
    return t ? std::optional<AttributedString>(*t) : std::nullopt;
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
    attributedTitles_.set(state, std::move(title));
    updateTitle();
}

ImagePtr Button::image(unsigned state) const {
    const ImagePtr* i = lookup(images_, state);
    return i ? *i : nullptr;
}

// A null image removes the state's entry rather than storing null, so that state then shows
// Normal's image.
void Button::setImage(ImagePtr image, unsigned state) {
    images_.set(state, image ? std::optional(std::move(image)) : std::nullopt);
    updateImage();
}

ImagePtr Button::backgroundImage(unsigned state) const {
    const ImagePtr* i = lookup(backgroundImages_, state);
    return i ? *i : nullptr;
}

// Same rule as setImage; only a redraw is asked, since draw paints the background and no subview
// holds it.
void Button::setBackgroundImage(ImagePtr image, unsigned state) {
    backgroundImages_.set(state, image ? std::optional(std::move(image)) : std::nullopt);
    setNeedsDisplay();
}

// A colour set for the exact state is used as it is. Otherwise Normal's colour is used, else the
// type's default, and a highlighted System button shows it at a fifth of its alpha. Example: a
// highlighted System button with no colours gives the tint at alpha 0.2; with a colour set for
// Highlighted it gives that colour unfaded.
Color Button::currentTitleColor() const {
    unsigned s = state();
    if (const Color* exact = titleColors_.find(s)) return *exact;
    const Color* stated = titleColors_.find(Normal);
    Color normal = stated ? *stated : (type_ == Type::System ? kTintColor : Color::whiteColor());
    // A system button shows its press by fading the title it has.
    if (type_ == Type::System && (s & Highlighted)) return normal.withAlpha(normal.alpha * 0.2);
    return normal;
}

// The three inset setters only store and ask for layout; the rectangles are worked out again in
// layoutSubviews.
void Button::setContentEdgeInsets(EdgeInsets insets) {
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

// Each change of highlighted, enabled or selected reaches here from Control, so the shown title
// and image follow the state.
void Button::stateDidChange() {
    Control::stateDidChange();
    updateContent();
}

void Button::updateContent() {
    updateTitle();
    updateImage();
}

void Button::updateTitle() {
    // A label not made yet is given the title when it is made.
    if (titleLabel_) showTitleIn(*titleLabel_);
    setNeedsLayout();
    setNeedsDisplay();
}

// The title colour is set before the attributed text, so runs without a colour of their own take
// the button's colour through the label's text colour.
void Button::showTitleIn(Label& label) const {
    unsigned s = state();
    if (const AttributedString* attributed = lookup(attributedTitles_, s)) {
        label.setTextColor(currentTitleColor());
        label.setAttributedText(*attributed);
    } else {
        // Buttons are set up a property at a time: the title is copied only when it changes.
        const std::string* t = lookup(titles_, s);
        // Attributed text in the label forces a copy even when the characters match, so that the
        // plain title replaces it; a missing title shows as empty text.
        if (label.attributedText() || label.text() != (t ? *t : std::string_view())) {
            label.setText(t ? *t : std::string());
        }
        label.setTextColor(currentTitleColor());
    }
}

// Same lookup as showTitleIn, so layout can decide without making a label.
bool Button::hasTitleToShow() const {
    unsigned s = state();
    if (const AttributedString* attributed = lookup(attributedTitles_, s)) {
        return !attributed->string().empty();
    }
    const std::string* t = lookup(titles_, s);
    return t && !t->empty();
}

// Makes the image view only when there is an image to show; a view that already exists is given
// null when the state has none, which clears it.
void Button::updateImage() {
    ImagePtr image = currentImage();
    if (image || imageView_) imageView()->setImage(std::move(image));
    setNeedsLayout();
    setNeedsDisplay();
}

// Returns zero without making a label when none exists and the state has no title; otherwise it
// asks the label to fit a zero proposed size.
Size Button::titleSize() const {
    if (!titleLabel_ && !hasTitleToShow()) return {};
    const Label& label = *titleLabel();
    if (label.text().empty()) return {};
    return label.sizeThatFits({0, 0});
}

const Image* Button::shownImage() const {
    const ImagePtr* image = lookup(images_, state());
    return image ? image->get() : nullptr;
}

Size Button::imageSize() const {
    const Image* image = shownImage();
    return image ? image->size() : Size{};
}

// Fill is treated as Center for the block. Example: an area at x 10, 100 wide, with a block 40
// wide gives Left 10, Right 70, Center 40.
double Button::alignedX(Rect area, double width) const {
    switch (contentHorizontalAlignment()) {
        case HorizontalAlignment::Left:
            return area.x();
        case HorizontalAlignment::Right:
            return area.maxX() - width;
        case HorizontalAlignment::Center:
        case HorizontalAlignment::Fill:
            break;
    }
    return area.x() + (area.width() - width) / 2;
}

// Same as alignedX on the vertical axis, with Fill again treated as Center.
double Button::alignedY(Rect area, double height) const {
    switch (contentVerticalAlignment()) {
        case VerticalAlignment::Top:
            return area.y();
        case VerticalAlignment::Bottom:
            return area.maxY() - height;
        case VerticalAlignment::Center:
        case VerticalAlignment::Fill:
            break;
    }
    return area.y() + (area.height() - height) / 2;
}

Rect Button::contentRectForBounds(Rect bounds) const {
    return inset(bounds, contentEdgeInsets_);
}

// Empty when the image has no size. The image is clamped to the image-inset area and the title to
// what the image leaves, and the pair is aligned as one block with the image at its left. Example:
// an area from x 0, 100 wide, with an image 20 wide and a title 50 wide, centred, gives a 70-wide
// block starting at 15, so the image sits at x 15.
Rect Button::imageRectForContentRect(Rect contentRect) const {
    Size image = imageSize();
    if (image.width <= 0 && image.height <= 0) return {};
    Rect area = inset(contentRect, imageEdgeInsets_);
    double width = std::min(image.width, std::max(0.0, area.width()));
    double height = std::min(image.height, std::max(0.0, area.height()));
    double titleWidth = std::min(titleSize().width, std::max(0.0, area.width() - width));
    return {alignedX(area, width + titleWidth), alignedY(area, height), width, height};
}

// Mirrors imageRectForContentRect, then moves right by the image's width. Under Fill the title
// takes all the width the image leaves. Example: the same 100-wide area with an image 20 wide and
// a title 50 wide, centred, puts the title at x 35, 50 wide; under Fill it is at x 20, 80 wide.
Rect Button::titleRectForContentRect(Rect contentRect) const {
    Size title = titleSize();
    if (title.width <= 0 && title.height <= 0) return {};
    Rect area = inset(contentRect, titleEdgeInsets_);
    double imageWidth = std::min(imageSize().width, std::max(0.0, area.width()));
    double width = std::min(title.width, std::max(0.0, area.width() - imageWidth));
    if (contentHorizontalAlignment() == HorizontalAlignment::Fill) {
        width = std::max(0.0, area.width() - imageWidth);
    }
    double height = std::min(title.height, std::max(0.0, area.height()));
    return {alignedX(area, imageWidth + width) + imageWidth, alignedY(area, height), width, height};
}

// Ignores the proposed size. Example: a title 60x18, an image 20x20 and insets of 5 on each side
// give 90 by 30.
Size Button::sizeThatFits(Size) const {
    Size title = titleSize();
    Size image = imageSize();
    const EdgeInsets& in = contentEdgeInsets_;
    return {title.width + image.width + in.left + in.right,
            std::max(title.height, image.height) + in.top + in.bottom};
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    Rect content = contentRectForBounds(bounds());
    // Takes the image view and the label as they are held, so that placing one that is already
    // a subview shares no owner.
    auto place = [this](const auto& view, bool shown, Rect frame) {
        if (!shown) {
            if (view->isSubviewOf(*this)) view->removeFromSuperview();
            return;
        }
        if (!view->isSubviewOf(*this)) addSubview(view);
        view->setFrame(frame);
    };
    // The image view is made only when an image shows; one made earlier is taken out of the view
    // tree when the state has none.
    const bool hasImage = shownImage() != nullptr;
    if (hasImage || imageView_) place(imageView(), hasImage, imageRectForContentRect(content));
    // Buttons that were never laid out with a title have no label to place.
    if (titleLabel_ || hasTitleToShow()) {
        const std::shared_ptr<Label>& label = titleLabel();
        // The label stays a subview only while its text is not empty.
        place(label, !label->text().empty(), titleRectForContentRect(content));
    }
}

// Paints only the background image, in backgroundRectForBounds; the title and image draw
// themselves as subviews.
void Button::draw(GraphicsContext& context, Rect) {
    if (ImagePtr background = currentBackgroundImage()) {
        context.drawImage(*background, backgroundRectForBounds(bounds()));
    }
}

// Font and colour are reported only alongside a non-empty title, and the font only when it differs
// from the default.
void Button::dumpAttributes(std::vector<std::string>& out) const {
    Control::dumpAttributes(out);
    if (auto t = currentTitle(); t && !t->empty()) {
        out.push_back("title=" + ViewDump::quoted(*t));
        // The title's look is the button's: its label is a subview only once laid out.
        if (titleFont() != Font::systemFont(kTitleFontSize)) {
            out.push_back("font=" + ViewDump::font(titleFont()));
        }
        // The colour set for this state or for Normal; the type's default colour is not reported.
        if (auto colour = titleColor(state())) {
            out.push_back("titleColor=" + ViewDump::color(*colour));
        }
    }
    if (ImagePtr image = currentImage()) out.push_back("image=" + ViewDump::image(*image));
    if (ImagePtr background = currentBackgroundImage()) {
        out.push_back("background=" + ViewDump::image(*background));
    }
}

}  // namespace ui
