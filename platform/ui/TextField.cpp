/*
 * Draws and edits one line of text. The field works out its text rectangle from the border inset,
 * the side views and the clear button that show in the current editing state. It draws either the
 * stored text, a bullet-masked copy of it, or the placeholder, and ends overlong text with an
 * ellipsis when not editing. While editing, drawing goes to the shared editor and keepCaretInView
 * adjusts scroll_ sideways. Delegate questions come before editing starts, text changes and
 * return-key handling, and control events follow the changes.
 */
#include "platform/ui/TextField.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/Utf8.hpp"
#include "platform/ui/Event.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/TextMeasurer.hpp"
#include "platform/ui/ViewDump.hpp"

namespace ui {

namespace {

// What a secure field shows: one bullet per character.
std::string masked(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // next steps pos over one whole UTF-8 character, so a two-byte "é" gives one bullet, not
        // two.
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

// A missing view gives a zero size. Left views sit flush at bounds.x() and right views flush at
// maxX(), each centred vertically in bounds.
Rect sideViewRect(const ViewPtr& view, Rect bounds, bool left) {
    Size size = view ? view->frame().size : Size{};
    double x = left ? bounds.x() : bounds.maxX() - size.width;
    return {x, bounds.y() + (bounds.height() - size.height) / 2, size.width, size.height};
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {
    // Top is the default vertical alignment, so textTop puts the line at the text area's top
    // unless this is changed.
    setContentVerticalAlignment(VerticalAlignment::Top);
}

TextField::~TextField() = default;

void TextField::setText(std::string text) {
    editor_.setText(std::move(text));
    // New text starts unscrolled. While editing, caretMoved lets the caret and scroll catch up
    // with it.
    scroll_ = 0;
    if (editing_) caretMoved();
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

TextInputTraits TextField::textInputTraits() const {
    TextInputTraits traits;
    traits.purpose = TextInputTraits::purposeFor(keyboardType_, secureTextEntry_);
    traits.autocorrection = autocorrectionType_;
    traits.autocapitalization = autocapitalizationType_;
    return traits;
}

void TextField::setClearButtonMode(ViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsLayout();
}

void TextField::setLeftView(ViewPtr view) {
    // The old view is removed only if it is still this field's subview, so a view placed elsewhere
    // by its owner is left alone.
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

// Editing start and end call setNeedsLayout, so views governed by these modes are added or removed
// on the next layout.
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
    // The button keeps at least 5 points from the right edge. For example, RoundedRect (inset 7)
    // in bounds 0–100 gives x = 100 − 7 − 19 = 74.
    double inset = std::max(5.0, borderInset(borderStyle_));
    return {bounds.maxX() - inset - kClearButtonSize,
            bounds.y() + (bounds.height() - kClearButtonSize) / 2, kClearButtonSize,
            kClearButtonSize};
}

Rect TextField::textRectForBounds(Rect bounds) const {
    double inset = borderInset(borderStyle_);
    double left = bounds.x() + inset;
    double right = bounds.maxX() - inset;
    // With a clear button at x 74 and a RoundedRect border, the text runs from 7 to 74. The right
    // side takes the clear button over the right view because both never show at once.
    if (isLeftViewShown()) left = std::max(left, leftViewRectForBounds(bounds).maxX());
    if (isClearButtonShown()) {
        right = std::min(right, clearButtonRectForBounds(bounds).x());
    } else if (isRightViewShown()) {
        right = std::min(right, rightViewRectForBounds(bounds).x());
    }
    // The width never goes negative when side views overlap in a narrow field.
    return {left, bounds.y(), std::max(0.0, right - left), bounds.height()};
}

void TextField::layoutSubviews() {
    Control::layoutSubviews();
    // Shown views are added as subviews and framed. Hidden ones are taken out only if this field
    // is still their superview.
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
    // The base responder change is passed in as a callback, so the delegate's shouldBeginEditing
    // can veto before the field becomes first responder.
    return startEditing([this] { return Control::becomeFirstResponder(); });
}

bool TextField::resignFirstResponder() {
    return stopEditing([this] { Control::resignFirstResponder(); });
}

bool TextField::shouldBeginEditing() {
    auto delegate = delegate_.lock();
    return !delegate || delegate->textFieldShouldBeginEditing(*this);
}

void TextField::didBeginEditing() {
    setNeedsLayout();
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(EditingDidBegin);
}

void TextField::didEndEditing() {
    // Ending editing drops the sideways scroll and parks the caret after the last byte of the
    // text.
    scroll_ = 0;
    editor_.setCaret(editor_.text().size());
    setNeedsLayout();
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(EditingDidEnd);
}

void TextField::endTracking(const Touch& touch, const Event& event) {
    Control::endTracking(touch, event);
    // A touch that ends outside the field does nothing.
    if (!isTouchInside()) return;
    const Point at = touch.locationIn(this);
    // The clear button only catches the touch while editing. Otherwise a touch on its spot starts
    // editing like any other.
    if (editing_ && isClearButtonShown() && clearButtonRectForBounds(bounds()).contains(at)) {
        clear();
        return;
    }
    if (!becomeFirstResponder()) return;
    const Rect area = textArea();
    // The touch is turned into editor coordinates. With a text area at x 7, scroll_ 30 and a touch
    // at x 20, the caret is sought at 20 − 7 + 30 = 43.
    placeCaretAt({at.x - area.x() + scroll_, at.y - area.y()}, area.width());
}

void TextField::clear() {
    if (!hasText()) return;
    // Holds a strong reference for the whole call, so the field outlives anything the text change
    // triggers.
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    editor_.select(0, editor_.text().size());
    replaceSelection("");
}

bool TextField::shouldChangeText(TextRange range, std::string_view replacement) {
    auto delegate = delegate_.lock();
    return !delegate || delegate->textFieldShouldChangeCharacters(*this, range, replacement);
}

void TextField::textDidChange() {
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
}

void TextField::insertText(std::string_view text) {
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    // Only a lone line feed counts as the return key. Longer text containing one falls through and
    // is flattened below.
    if (text == "\n") {
        auto delegate = delegate_.lock();
        if (delegate && !delegate->textFieldShouldReturn(*this)) return;
        // As on the platform, a field with an end-on-exit action resigns by itself.
        bool endsOnExit = (allControlEvents() & EditingDidEndOnExit) != 0;
        sendActionsForControlEvents(EditingDidEndOnExit);
        if (endsOnExit) resignFirstResponder();
        return;
    }
    // One line only: line breaks in pasted text become spaces.
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    EditableTextInput::insertText(line);
}

Rect TextField::editorBox() const {
    const Rect area = textArea();
    updateEditorStyle();
    const double line = editor_.lineHeight();
    // The editor's box starts scroll_ points left of the text area, which moves the text so the
    // caret stays visible.
    return {area.x() - scroll_, textTop(area, line), area.width(), line};
}

double TextField::textTop(Rect area, double line) const {
    // The line height is capped at the area's height, so centring or bottom alignment never puts
    // the line above the area. Center and Fill both centre.
    line = std::min(line, area.height());
    switch (contentVerticalAlignment()) {
        case VerticalAlignment::Center:
        case VerticalAlignment::Fill:
            return area.y() + (area.height() - line) / 2;
        case VerticalAlignment::Top:
            break;
        case VerticalAlignment::Bottom:
            return area.y() + area.height() - line;
    }
    return area.y();
}

Rect TextField::textArea() const {
    const Rect b = bounds();
    // While editing, the editing rectangle applies even to empty text. Otherwise an empty field
    // uses the placeholder rectangle.
    if (editing_) return editingRectForBounds(b);
    return editor_.text().empty() ? placeholderRectForBounds(b) : textRectForBounds(b);
}

void TextField::updateEditorStyle() const {
    EditableText::Style style;
    style.font = font_;
    style.alignment = textAlignment_;
    style.singleLine = true;
    style.masked = secureTextEntry_;
    editor_.setStyle(style);
}

void TextField::frameDue() {
    caretFrameDue();
}

void TextField::keepCaretInView() {
    updateEditorStyle();
    const Rect area = textArea();
    const double width = area.width();
    const Rect caret = editor_.caretRect(width);
    // Keep the caret in view, and no more of the field empty than must be.
    if (caret.x() - scroll_ < 0) scroll_ = caret.x();
    if (caret.maxX() - scroll_ > width) scroll_ = caret.maxX() - width;
    const Rect extent = editor_.textBounds(width);
    // Then scroll_ is clamped to the text's extent plus one caret width. If the text shrinks to
    // 0–50, the upper bound becomes max(100, 52) − 100 = 0, so no empty space is left on the
    // right.
    const double leftmost = std::min(0.0, extent.x() - caret.width());
    const double rightmost = std::max(width, extent.maxX() + caret.width());
    scroll_ = std::clamp(scroll_, leftmost, std::max(leftmost, rightmost - width));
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

    if (isClearButtonShown()) {
        // A grey disc with a white cross, as the platform's own.
        const Rect r = clearButtonRectForBounds(b);
        context.setFillColor(Color::white(0.7));
        context.fillPath(Path::oval(r.insetBy(1, 1)));
        context.setStrokeColor(Color::whiteColor());
        context.setLineWidth(1.5);
        const Rect cross = r.insetBy(r.width() * 0.33, r.height() * 0.33);
        Path strokes;
        strokes.elements = {Path::MoveTo{{cross.x(), cross.y()}},
                            Path::LineTo{{cross.maxX(), cross.maxY()}},
                            Path::MoveTo{{cross.maxX(), cross.y()}},
                            Path::LineTo{{cross.x(), cross.maxY()}}};
        context.strokePath(strokes);
    }

    const std::string& text = editor_.text();
    if (editing_) {
        // The text runs on past the edges, scrolled to the caret, and the caret shows.
        const Rect area = textArea();
        updateEditorStyle();
        const double line = editor_.lineHeight();
        const double top = textTop(area, line);
        // The grey placeholder shows while editing only when there is neither text nor pre-edit
        // input. It is drawn on the same line as the caret.
        if (text.empty() && editor_.preedit().empty() && !placeholder_.empty()) {
            TextStyle style;
            style.font = font_;
            style.color = Color::white(0.7);
            style.alignment = textAlignment_;
            style.numberOfLines = 1;
            const Rect shown = placeholderRectForBounds(b);
            context.drawText(placeholder_, {shown.x(), top, shown.width(), line}, style);
        }
        context.save();
        // The caret may stand just outside the text's area, at its edge.
        context.clipToRect(Rect(area.x() - 2, b.y(), area.width() + 4, b.height()));
        drawEditor(context, textColor_);
        context.restore();
        return;
    }

    bool showingPlaceholder = text.empty();
    // Empty text with no placeholder leaves only the border and clear button.
    if (showingPlaceholder && placeholder_.empty()) return;
    Rect area = showingPlaceholder ? placeholderRectForBounds(b) : textRectForBounds(b);
    std::string shown =
        showingPlaceholder ? placeholder_ : (secureTextEntry_ ? masked(text) : text);
    // The line's height comes from the text measured without limits, so text that does not fit is
    // ended with an ellipsis rather than wrapped.
    double line = TextMeasurer::shared()
                      .boundingSize(shown, font_, {TextMeasurer::kNoLimit, TextMeasurer::kNoLimit})
                      .height;
    line = std::min(line, area.height());
    double y = textTop(area, line);
    TextStyle style;
    style.font = font_;
    style.color = showingPlaceholder ? Color::white(0.7) : textColor_;
    style.alignment = textAlignment_;
    style.numberOfLines = 1;
    context.drawText(shown, {area.x(), y, area.width(), line}, style);
}

void TextField::dumpAttributes(std::vector<std::string>& out) const {
    Control::dumpAttributes(out);
    // A secure field's dump shows bullets, never its text. Font and colour are listed only when
    // they differ from their defaults.
    out.push_back("text=" + ViewDump::quoted(secureTextEntry_ ? masked(text()) : text()));
    if (!placeholder_.empty()) out.push_back("placeholder=" + ViewDump::quoted(placeholder_));
    if (secureTextEntry_) out.push_back("secure");
    if (editing_) out.push_back("editing");
    if (font_ != Font::systemFont(17)) out.push_back("font=" + ViewDump::font(font_));
    if (textColor_ != Color::black()) out.push_back("textColor=" + ViewDump::color(textColor_));
}

}  // namespace ui
