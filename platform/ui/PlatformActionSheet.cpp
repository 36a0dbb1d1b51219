/*
 * Builds an action sheet's views, orders its button titles, reports taps and lays the buttons out.
 * The constructors store the title and either a delegate or a callback, then fix the title order.
 * init makes the dimmed backdrop, the panel, the title label and the buttons, applies fonts and
 * runs the process-wide appearance last. layoutSubviews stacks the title and buttons from the
 * panel's top, then sets the panel's frame so that it sits a margin above the sheet's bottom.
 */
#include "platform/ui/PlatformActionSheet.hpp"

#include "platform/core/ProcessState.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

// On first call, registers resetAppearanceForTesting with ProcessState under the class name; the
// static initialiser makes this happen once. Every sheet shares the one appearance returned here.
PlatformActionSheet::Appearance& sharedAppearance() {
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "ui::PlatformActionSheet", &PlatformActionSheet::resetAppearanceForTesting);
    static PlatformActionSheet::Appearance appearance;
    return appearance;
}

}  // namespace

void PlatformActionSheet::setAppearance(Appearance appearance) {
    // Affects only sheets built later, since the appearance runs in init.
    sharedAppearance() = std::move(appearance);
}

void PlatformActionSheet::resetAppearanceForTesting() {
    // An empty function, which init skips.
    sharedAppearance() = nullptr;
}

PlatformActionSheet::PlatformActionSheet(std::optional<std::string> title,
                                         std::weak_ptr<PlatformActionSheetDelegate> delegate,
                                         std::optional<std::string> cancelButtonTitle,
                                         std::optional<std::string> destructiveButtonTitle,
                                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
    setButtonTitles(std::move(cancelButtonTitle), std::move(destructiveButtonTitle),
                    std::move(otherButtonTitles));
}

PlatformActionSheet::PlatformActionSheet(std::optional<std::string> title, Callback callback,
                                         std::optional<std::string> cancelButtonTitle,
                                         std::optional<std::string> destructiveButtonTitle,
                                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), callback_(std::move(callback)), reportsToCallback_(true) {
    setButtonTitles(std::move(cancelButtonTitle), std::move(destructiveButtonTitle),
                    std::move(otherButtonTitles));
}

// Destructive "Delete", others {"Copy", "Move"} and cancel "Cancel" give indices 0 to 3 in that
// order, with destructiveIndex_ 0 and cancelIndex_ 3. Without the destructive title, Copy is 0,
// Move 1 and Cancel 2.
void PlatformActionSheet::setButtonTitles(std::optional<std::string> cancelButtonTitle,
                                          std::optional<std::string> destructiveButtonTitle,
                                          std::vector<std::string> otherButtonTitles) {
    if (destructiveButtonTitle) {
        destructiveIndex_ = 0;
        buttonTitles_.push_back(std::move(*destructiveButtonTitle));
    }
    for (auto& other : otherButtonTitles) buttonTitles_.push_back(std::move(other));
    if (cancelButtonTitle) {
        cancelIndex_ = static_cast<int>(buttonTitles_.size());
        buttonTitles_.push_back(std::move(*cancelButtonTitle));
    }
}

PlatformActionSheet::~PlatformActionSheet() = default;

void PlatformActionSheet::init() {
    setBackgroundColor(Color{0, 0, 0, 0.4});
    panel_ = create<View>();
    addSubview(panel_);

    if (title_) {
        titleLabel_ = create<Label>();
        titleLabel_->setText(*title_);
        titleLabel_->setFont(titleFont_);
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setNumberOfLines(0);
        titleLabel_->setBackgroundColor(Color{0.97, 0.97, 0.97, 1});
        panel_->addSubview(titleLabel_);
    }

    for (const auto& button : makeButtons(*panel_)) {
        // The button tagged with the destructive index gets a red title.
        if (button->tag() == destructiveIndex_) {
            button->setTitleColor(Color::redColor(), Control::Normal);
        }
        button->setBackgroundColor(Color{0.97, 0.97, 0.97, 1});
    }
    // Fonts are set before the appearance runs, so the appearance's own setters override them.
    applyButtonFonts();
    // A copy, so that an appearance may replace itself while it runs.
    if (Appearance look = sharedAppearance()) look(*this);
}

void PlatformActionSheet::setTitleFont(Font font) {
    titleFont_ = std::move(font);
    if (titleLabel_) titleLabel_->setFont(titleFont_);
    setNeedsLayout();
}

void PlatformActionSheet::setButtonFont(Font font) {
    buttonFont_ = std::move(font);
    applyButtonFonts();
}

void PlatformActionSheet::setCancelButtonFont(Font font) {
    cancelButtonFont_ = std::move(font);
    applyButtonFonts();
}

void PlatformActionSheet::applyButtonFonts() {
    // The cancel button uses cancelButtonFont(), which falls back to buttonFont_ when no cancel
    // font was set.
    for (int index = 0; index < numberOfButtons(); ++index) {
        buttons_[static_cast<std::size_t>(index)]->titleLabel()->setFont(
            index == cancelIndex_ ? cancelButtonFont() : buttonFont_);
    }
}

void PlatformActionSheet::reportClicked(int index) {
    // A callback sheet never asks the delegate, even after setDelegate. With an empty callback,
    // taps go unreported.
    if (reportsToCallback_) {
        if (callback_) callback_(*this, index);
        return;
    }
    if (auto delegate = delegate_.lock()) delegate->actionSheetClickedButtonAtIndex(*this, index);
}

void PlatformActionSheet::reportDismissed(int index) {
    // Dismissal goes only to a delegate, so a callback sheet reports it to no one unless a
    // delegate was set.
    if (auto delegate = delegate_.lock()) delegate->actionSheetDidDismissWithButtonIndex(*this, index);
}

void PlatformActionSheet::layoutSubviews() {
    const double width = bounds().size.width - 2 * kMargin;
    double y = 0;
    if (titleLabel_) {
        // A height of 10000 leaves the wrapped title effectively unbounded. The label is padded by
        // a margin above and below.
        double height = titleLabel_->sizeThatFits(Size{width, 10000}).height + 2 * kMargin;
        titleLabel_->setFrame(Rect(0, y, width, height));
        y += height;
    }
    for (int index = 0; index < numberOfButtons(); ++index) {
        // The cancel button stands apart from the choices above it.
        if (index == cancelIndex_) y += kMargin;
        buttons_[static_cast<std::size_t>(index)]->setFrame(Rect(0, y, width, kButtonHeight));
        y += kButtonHeight;
    }
    // A 600-high sheet with a 60-high title, three buttons and a cancel button has y = 60 + 3 × 44
    // + 8 + 44 = 244. The panel is then framed at (8, 348) and is 244 high.
    panel_->setFrame(Rect(kMargin, bounds().size.height - y - kMargin, width, y));
}

}  // namespace ui
