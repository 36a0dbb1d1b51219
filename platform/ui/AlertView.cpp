/*
 * Builds and lays out a modal alert: a centred light box holding a title, a message and buttons,
 * over a translucent black backdrop. The constructor puts the cancel title first. init creates the
 * labels, has makeButtons build the buttons, applies the stored fonts, and then runs the
 * process-wide appearance last so it can override them. The font setters work before or after
 * init, and taps reach the delegate through reportClicked and reportDismissed while it still
 * exists.
 */
#include "platform/ui/AlertView.hpp"

#include <algorithm>

#include "platform/core/ProcessState.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

constexpr double kPadding = 16;

AlertView::Appearance& sharedAppearance() {
    // Registers the reset with ProcessState once, on the first use of the appearance, so
    // process-wide resets clear it too.
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ui::AlertView", &AlertView::resetAppearanceForTesting);
    static AlertView::Appearance appearance;
    return appearance;
}

}  // namespace

void AlertView::setAppearance(Appearance appearance) {
    sharedAppearance() = std::move(appearance);
}

void AlertView::resetAppearanceForTesting() {
    // Stores an empty function, so init runs no appearance afterwards.
    sharedAppearance() = nullptr;
}

AlertView::AlertView(std::string title, std::string message,
                     std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
    hasCancel_ = cancelButtonTitle.has_value();
    // The cancel title goes first so it takes index 0 and the others follow from 1; without it the
    // others start at 0.
    if (cancelButtonTitle) buttonTitles_.push_back(std::move(*cancelButtonTitle));
    otherCount_ = static_cast<int>(otherButtonTitles.size());
    for (auto& other : otherButtonTitles) buttonTitles_.push_back(std::move(other));
}

AlertView::~AlertView() = default;

void AlertView::init() {
    setBackgroundColor(Color{0, 0, 0, 0.4});
    box_ = create<View>();
    box_->setBackgroundColor(Color{0.97, 0.97, 0.97, 1});
    addSubview(box_);

    titleLabel_ = create<Label>();
    titleLabel_->setText(title_);
    titleLabel_->setFont(titleFont_);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    box_->addSubview(titleLabel_);

    messageLabel_ = create<Label>();
    messageLabel_->setText(message_);
    messageLabel_->setFont(messageFont_);
    messageLabel_->setTextAlignment(messageAlignment_);
    messageLabel_->setNumberOfLines(0);
    box_->addSubview(messageLabel_);

    makeButtons(*box_);
    // This must come after makeButtons, because applyButtonFont only touches buttons that already
    // exist.
    applyButtonFont();
    // A copy, so that an appearance may replace itself while it runs.
    if (Appearance look = sharedAppearance()) look(*this);
}

void AlertView::setTitleFont(Font font) {
    titleFont_ = std::move(font);
    // Before init there is no label yet; init applies the stored font when it creates the label.
    if (titleLabel_) titleLabel_->setFont(titleFont_);
    setNeedsLayout();
}

void AlertView::setMessageFont(Font font) {
    messageFont_ = std::move(font);
    if (messageLabel_) messageLabel_->setFont(messageFont_);
    setNeedsLayout();
}

void AlertView::setButtonFont(Font font) {
    buttonFont_ = std::move(font);
    applyButtonFont();
}

void AlertView::applyButtonFont() {
    for (auto& button : buttons_) button->titleLabel()->setFont(buttonFont_);
}

void AlertView::setMessageAlignment(TextAlignment alignment) {
    messageAlignment_ = alignment;
    if (messageLabel_) messageLabel_->setTextAlignment(alignment);
}

void AlertView::reportClicked(int index) {
    // If the delegate has been released, nothing is reported.
    if (auto delegate = delegate_.lock()) delegate->alertViewClickedButtonAtIndex(*this, index);
}

void AlertView::reportDismissed(int index) {
    if (auto delegate = delegate_.lock()) delegate->alertViewDidDismissWithButtonIndex(*this, index);
}

void AlertView::layoutSubviews() {
    const double inner = kBoxWidth - 2 * kPadding;
    double y = kPadding;
    // A height of 10000 leaves the label practically unbounded in height. An empty title takes no
    // height and no 4-point gap.
    double titleHeight = title_.empty() ? 0 : titleLabel_->sizeThatFits(Size{inner, 10000}).height;
    titleLabel_->setFrame(Rect(kPadding, y, inner, titleHeight));
    y += titleHeight + (title_.empty() ? 0 : 4);
    double messageHeight =
        message_.empty() ? 0 : messageLabel_->sizeThatFits(Size{inner, 10000}).height;
    messageLabel_->setFrame(Rect(kPadding, y, inner, messageHeight));
    // For example, a 22-point title and a 40-point message give 16 + 22 + 4 + 40 + 16, putting the
    // buttons at y = 98; two buttons then end the box at 142.
    y += messageHeight + kPadding;

    // Two buttons share a row, cancel on the left; any other count stacks them.
    if (buttons_.size() == 2) {
        buttons_[0]->setFrame(Rect(0, y, kBoxWidth / 2, kButtonHeight));
        buttons_[1]->setFrame(Rect(kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight));
        y += kButtonHeight;
    } else {
        for (auto& button : buttons_) {
            button->setFrame(Rect(0, y, kBoxWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    Rect area = bounds();
    // The box is centred on the backdrop and pinned to the top-left corner when the backdrop is
    // smaller than the box.
    box_->setFrame(Rect(std::max(0.0, (area.size.width - kBoxWidth) / 2),
                        std::max(0.0, (area.size.height - y) / 2), kBoxWidth, y));
}

}  // namespace ui
