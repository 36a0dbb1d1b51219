#include "platform/ui/TextField.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/Utf8.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

namespace {

// What a secure field shows: one bullet per character.
std::string masked(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        core::utf8::next(text, pos);
        out += "\u2022";
    }
    return out;
}

// Space kept between the border and the text.
double borderInset(TextField::BorderStyle style) {
    switch (style) {
        case TextField::BorderStyle::None:
            return 0;
        case TextField::BorderStyle::Line:
        case TextField::BorderStyle::Bezel:
            return 2;
        case TextField::BorderStyle::RoundedRect:
            return 7;
    }
    return 0;
}

Rect sideViewRect(const ViewPtr& view, Rect bounds, bool left) {
    Size size = view ? view->frame().size : Size{};
    double x = left ? bounds.x() : bounds.maxX() - size.width;
    return {x, bounds.y() + (bounds.height() - size.height) / 2, size.width, size.height};
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {
    setContentVerticalAlignment(VerticalAlignment::Top);
}

TextField::~TextField() {
    // A field that goes away while editing takes its keyboard with it.
    if (editing_) Keyboard::hide();
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

void TextField::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secureTextEntry_ = secure;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(ViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsLayout();
}

void TextField::setLeftView(ViewPtr view) {
    if (leftView_ && leftView_ != view && leftView_->superview().get() == this) {
        leftView_->removeFromSuperview();
    }
    leftView_ = std::move(view);
    setNeedsLayout();
}

void TextField::setLeftViewMode(ViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(ViewPtr view) {
    if (rightView_ && rightView_ != view && rightView_->superview().get() == this) {
        rightView_->removeFromSuperview();
    }
    rightView_ = std::move(view);
    setNeedsLayout();
}

void TextField::setRightViewMode(ViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
}

bool TextField::shows(ViewMode mode) const {
    switch (mode) {
        case ViewMode::Never:
            return false;
        case ViewMode::WhileEditing:
            return editing_;
        case ViewMode::UnlessEditing:
            return !editing_;
        case ViewMode::Always:
            return true;
    }
    return false;
}

bool TextField::isClearButtonShown() const {
    return hasText() && shows(clearButtonMode_);
}
bool TextField::isLeftViewShown() const {
    return leftView_ && shows(leftViewMode_);
}
// The clear button takes the right view's place while it shows.
bool TextField::isRightViewShown() const {
    return rightView_ && shows(rightViewMode_) && !isClearButtonShown();
}

Rect TextField::leftViewRectForBounds(Rect bounds) const {
    return sideViewRect(leftView_, bounds, true);
}

Rect TextField::rightViewRectForBounds(Rect bounds) const {
    return sideViewRect(rightView_, bounds, false);
}

Rect TextField::clearButtonRectForBounds(Rect bounds) const {
    double inset = std::max(5.0, borderInset(borderStyle_));
    return {bounds.maxX() - inset - kClearButtonSize,
            bounds.y() + (bounds.height() - kClearButtonSize) / 2, kClearButtonSize,
            kClearButtonSize};
}

Rect TextField::textRectForBounds(Rect bounds) const {
    double inset = borderInset(borderStyle_);
    double left = bounds.x() + inset;
    double right = bounds.maxX() - inset;
    if (isLeftViewShown()) left = std::max(left, leftViewRectForBounds(bounds).maxX());
    if (isClearButtonShown()) {
        right = std::min(right, clearButtonRectForBounds(bounds).x());
    } else if (isRightViewShown()) {
        right = std::min(right, rightViewRectForBounds(bounds).x());
    }
    return {left, bounds.y(), std::max(0.0, right - left), bounds.height()};
}

void TextField::layoutSubviews() {
    Control::layoutSubviews();
    auto place = [this](const ViewPtr& view, bool shown, Rect rect) {
        if (!view) return;
        if (!shown) {
            if (view->superview().get() == this) view->removeFromSuperview();
            return;
        }
        if (view->superview().get() != this) addSubview(view);
        view->setFrame(rect);
    };
    place(leftView_, isLeftViewShown(), leftViewRectForBounds(bounds()));
    place(rightView_, isRightViewShown(), rightViewRectForBounds(bounds()));
}

bool TextField::becomeFirstResponder() {
    if (editing_ && isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    // The delegate may drop its last reference to us; stay alive until the end.
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) {
        if (!delegate->textFieldShouldBeginEditing(*this)) return false;
    }
    Keyboard::Handoff handoff;
    if (!Control::becomeFirstResponder()) return false;
    editing_ = true;
    setNeedsLayout();
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(EditingDidBegin);
    if (editing_) Keyboard::show();
    return true;
}

bool TextField::resignFirstResponder() {
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    Control::resignFirstResponder();
    if (!editing_) return true;
    editing_ = false;
    setNeedsLayout();
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(EditingDidEnd);
    Keyboard::hide();
    return true;
}

void TextField::endTracking(const Touch& touch, const Event& event) {
    Control::endTracking(touch, event);
    if (isTouchInside()) becomeFirstResponder();
}

bool TextField::delegateAllows(TextRange range, std::string_view replacement) {
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) {
        if (!delegate->textFieldShouldChangeCharacters(*this, range, replacement)) return false;
    }
    return true;
}

void TextField::insertText(std::string_view text) {
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    if (text == "\n") {
        auto delegate = delegate_.lock();
        if (delegate && !delegate->textFieldShouldReturn(*this)) return;
        // As on the platform, a field with an end-on-exit action resigns by itself.
        bool endsOnExit = (allControlEvents() & EditingDidEndOnExit) != 0;
        sendActionsForControlEvents(EditingDidEndOnExit);
        if (endsOnExit) resignFirstResponder();
        return;
    }
    if (text.empty()) return;
    // One line only: line breaks in pasted text become spaces.
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    TextRange range{core::utf8::utf16Length(text_), 0};
    if (!delegateAllows(range, line)) return;
    text_ += line;
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    std::size_t start = lastCharacterStart(text_);
    std::size_t units = core::utf8::utf16Length(std::string_view(text_).substr(start));
    TextRange range{core::utf8::utf16Length(text_) - units, units};
    if (!delegateAllows(range, "")) return;
    text_.erase(start);
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
}

void TextField::draw(GraphicsContext& context, Rect) {
    Rect b = bounds();
    switch (borderStyle_) {
        case BorderStyle::None:
            break;
        case BorderStyle::Line:
            context.setStrokeColor(Color::black());
            context.strokeRect(b.insetBy(0.5, 0.5));
            break;
        case BorderStyle::Bezel:
            context.setStrokeColor(Color::gray());
            context.strokeRect(b.insetBy(0.5, 0.5));
            break;
        case BorderStyle::RoundedRect:
            context.setFillColor(Color::whiteColor());
            context.fillPath(Path::roundedRect(b, 5));
            context.setStrokeColor(Color::white(0.75));
            context.strokePath(Path::roundedRect(b.insetBy(0.5, 0.5), 5));
            break;
    }

    bool showingPlaceholder = text_.empty();
    if (showingPlaceholder && placeholder_.empty()) return;
    Rect area = showingPlaceholder ? placeholderRectForBounds(b)
                                   : (editing_ ? editingRectForBounds(b) : textRectForBounds(b));
    std::string shown =
        showingPlaceholder ? placeholder_ : (secureTextEntry_ ? masked(text_) : text_);
    double line = TextMeasurer::shared()
                      .boundingSize(shown, font_, {TextMeasurer::kNoLimit, TextMeasurer::kNoLimit})
                      .height;
    line = std::min(line, area.height());
    double y = area.y();
    switch (contentVerticalAlignment()) {
        case VerticalAlignment::Center:
        case VerticalAlignment::Fill:
            y += (area.height() - line) / 2;
            break;
        case VerticalAlignment::Top:
            break;
        case VerticalAlignment::Bottom:
            y += area.height() - line;
            break;
    }
    TextStyle style;
    style.font = font_;
    style.color = showingPlaceholder ? Color::white(0.7) : textColor_;
    style.alignment = textAlignment_;
    style.numberOfLines = 1;
    context.drawText(shown, {area.x(), y, area.width(), line}, style);
}

void TextField::dumpAttributes(std::vector<std::string>& out) const {
    Control::dumpAttributes(out);
    out.push_back("text=" + ViewDump::quoted(secureTextEntry_ ? masked(text_) : text_));
    if (!placeholder_.empty()) out.push_back("placeholder=" + ViewDump::quoted(placeholder_));
    if (secureTextEntry_) out.push_back("secure");
    if (editing_) out.push_back("editing");
    if (font_ != Font::systemFont(17)) out.push_back("font=" + ViewDump::font(font_));
    if (textColor_ != Color::black()) out.push_back("textColor=" + ViewDump::color(textColor_));
}

}  // namespace ui
