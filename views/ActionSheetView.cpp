/*
 * Builds an action sheet of rows: on show it is placed in a window of its own over a still picture
 * of the key window, slides up from the bottom, and slides back down when dismissed. The phase_
 * field orders a sheet's life: Made, Presenting while sliding in, Shown once in place, Dismissing
 * while sliding out, and Gone after the completion. Each dismissal step returns early from
 * Dismissing or Gone, so repeated taps and repeated dismissals do not repeat the call-backs. A row
 * tap goes through dismissWithClickedButton or dismissWithCancelButton to dismissAnimated and then
 * to dismissCompletionWithButtonAtIndex. The window on screen is held by one static reference,
 * which the completion clears only while it still holds that sheet's window.
 */
#include "views/ActionSheetView.hpp"

#include "platform/core/ProcessState.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Window.hpp"

namespace {

// Normal title colour of the cancel and destructive rows; rows added through addButtonWithTitle
// keep the button's own colour.
constexpr ui::Color kRowTitleColor = ui::Color::rgb255(63, 67, 69);
// Every touch event that can change a row's highlighted state, so rowHighlightChanged sees each
// change and can fade the row's background in or out.
constexpr unsigned kHighlightEvents = ui::Control::TouchDown | ui::Control::TouchDragEnter |
                                      ui::Control::TouchDragExit | ui::Control::TouchUpInside |
                                      ui::Control::TouchUpOutside | ui::Control::TouchCancel;

// The function-local static comes into being on first use, and the static bool's initialiser
// registers resetForTesting with the process-state reset on that first call and no other.
std::shared_ptr<ui::Window>& sheetWindowReference() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ActionSheetView", &ActionSheetView::resetForTesting);
    static std::shared_ptr<ui::Window> window;
    return window;
}

}  // namespace

ActionSheetView::ActionSheetView() = default;
ActionSheetView::~ActionSheetView() = default;

// The blur view covers the whole screen and starts transparent, so the slide-in animation in show
// fades it up to 1. The attribute map is seeded with empty attributes for six states, so
// buttonTextAttributesForState finds an entry for each of them.
void ActionSheetView::commonSetup() {
    blurRadius_ = 4.0;
    const ui::Size screen = screenSize();
    blurView_ = ui::create<ui::ImageView>(ui::Rect(0, 0, screen.width, screen.height));
    blurView_->setAlpha(0);
    setBackgroundColor(ui::Color::white(1, 0.95));
    highlightedButtonColor_ = ui::Color::white(0.93);
    separatorColor_ = ui::Color::white(0.8);
    layer().cornerRadius = 8;
    setClipsToBounds(true);
    buttonTitleAttributes_.clear();
    for (unsigned state : {0u, 1u, 2u, 4u, 0xff0000u, 0xff000000u}) {
        buttonTitleAttributes_[state] = {};
    }
}

// The cancel row stays outside buttons_, so its index is buttons_.size(). The destructive row is
// inserted before the other titles, so it takes index 0 and the others follow. Example:
// destructive "Delete" with others {"A","B"} gives Delete 0, A 1, B 2, and cancel 3.
std::shared_ptr<ActionSheetView> ActionSheetView::initWithDelegate(
    std::weak_ptr<ActionSheetViewDelegate> delegate, std::optional<std::string> cancelTitle,
    std::optional<std::string> destructiveTitle, const std::vector<std::string>& otherTitles) {
    auto sheet = ui::create<ActionSheetView>();
    sheet->commonSetup();
    sheet->delegate_ = std::move(delegate);
    sheet->setCancelButtonWithTitle(std::move(cancelTitle));
    sheet->setDestructiveButtonWithTitle(std::move(destructiveTitle));
    for (const std::string& title : otherTitles) sheet->addButtonWithTitle(title);
    return sheet;
}

// The delegate is left empty, so taps reach only blocks attached to rows.
std::shared_ptr<ActionSheetView> ActionSheetView::initWithFrame(ui::Rect frame) {
    (void)frame;
    auto sheet = ui::create<ActionSheetView>();
    sheet->commonSetup();
    sheet->setCancelButtonWithTitle("Cancel");
    return sheet;
}

ui::Size ActionSheetView::screenSize() {
    return ui::Device::current().screenSize;
}

// Any earlier cancel row is first removed from the view. A null title leaves the sheet without a
// cancel row, though cancelButtonIndex still answers buttons_.size(). The row is kCancelRowHeight
// tall and is wired to dismissWithCancelButton.
void ActionSheetView::setCancelButtonWithTitle(std::optional<std::string> title) {
    if (cancelButton_) {
        cancelButton_->removeFromSuperview();
        cancelButton_.reset();
    }
    if (!title) return;
    auto row = ui::create<ui::Button>(ui::Rect(0, 0, screenSize().width, kCancelRowHeight),
                                      ui::Button::Type::System);
    row->setTitleColor(kRowTitleColor, ui::Control::Normal);
    row->setTitleColor(ui::Color::black(), ui::Control::Highlighted);
    row->titleLabel()->setFont(ui::Font::named("UKIJ CJK", 19));
    row->setTitle(std::move(title), ui::Control::Normal);
    row->addTarget(core::sharedFrom(this), &ActionSheetView::dismissWithCancelButton,
                   ui::Control::TouchUpInside);
    cancelButton_ = row;
    addSubview(row);
}

// A null title changes nothing. Each call with a title puts a new row at the front of both
// buttons_ and buttonTitles_, which moves every row added earlier down by one index.
void ActionSheetView::setDestructiveButtonWithTitle(std::optional<std::string> title) {
    if (!title) return;
    auto row = ui::create<ui::Button>(ui::Rect(0, 0, screenSize().width, kRowHeight),
                                      ui::Button::Type::System);
    row->titleLabel()->setFont(ui::Font::named("FZHTJW--GB1-0", 19));
    row->setTitleColor(kRowTitleColor, ui::Control::Normal);
    row->setTitleColor(ui::Color::black(), ui::Control::Highlighted);
    row->setTitle(*title, ui::Control::Normal);
    row->addTarget(core::sharedFrom(this), &ActionSheetView::dismissWithClickedButton,
                   ui::Control::TouchUpInside);
    destructiveButton_ = row;
    addSubview(row);
    buttons_.insert(buttons_.begin(), row);
    buttonTitles_.insert(buttonTitles_.begin(), std::move(*title));
}

// The index is the row count before the append. A null title is stored and shown as empty. The
// block is kept under that index only when it is non-empty.
std::int64_t ActionSheetView::addButtonWithTitle(std::optional<std::string> title, Block block) {
    const auto index = static_cast<std::int64_t>(buttons_.size());
    std::string text = title.value_or("");
    buttonTitles_.push_back(text);
    auto row = ui::create<ui::Button>(ui::Rect(0, 0, screenSize().width, kRowHeight),
                                      ui::Button::Type::System);
    row->titleLabel()->setFont(ui::Font::systemFont(19));
    row->setTitle(std::move(text), ui::Control::Normal);
    row->addTarget(core::sharedFrom(this), &ActionSheetView::dismissWithClickedButton,
                   ui::Control::TouchUpInside);
    addSubview(row);
    buttons_.push_back(row);
    if (block) actionBlockForButtonIndex_[index] = std::move(block);
    return index;
}

// The cancel index is checked first because it equals buttonTitles_.size(), which the range check
// below would reject.
std::string ActionSheetView::buttonTitleAtIndex(std::int64_t index) const {
    if (index == cancelButtonIndex()) {
        return cancelButton_ ? cancelButton_->title(ui::Control::Normal).value_or("") : "";
    }
    if (index < 0 || index >= static_cast<std::int64_t>(buttonTitles_.size())) return {};
    return buttonTitles_[static_cast<std::size_t>(index)];
}

// Rows are matched by address, not by title. A button that is not on this sheet answers kNotFound.
std::int64_t ActionSheetView::indexOfButton(const ui::Button& button) const {
    if (cancelButton_.get() == &button) return cancelButtonIndex();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].get() == &button) return static_cast<std::int64_t>(i);
    }
    return kNotFound;
}

// The height is rows × 50 + 60. Example: three rows on a 320×568 screen give a height of 210 and a
// frame of (10, 348, 300, 210). The rows stack from the top, and the cancel row sits below them.
void ActionSheetView::layoutSheet() {
    const ui::Size screen = screenSize();
    const auto rows = static_cast<float>(buttons_.size());
    const double height =
        static_cast<float>(kRowHeight) * rows + static_cast<float>(kCancelRowHeight);
    setFrame({10, screen.height - height - 10, screen.width - 20, height});
    const double width = screen.width - 20;
    for (std::size_t j = 0; j < buttons_.size(); ++j) {
        buttons_[j]->setFrame({0, kRowHeight * static_cast<double>(j), width, kRowHeight});
    }
    if (cancelButton_) {
        cancelButton_->setFrame(
            {0, kRowHeight * static_cast<double>(buttons_.size()), width, kCancelRowHeight});
    }
}

void ActionSheetView::layoutSubviews() {
    // While sliding, the sheet's own place belongs to the animation.
    if (phase_ == Phase::Made || phase_ == Phase::Shown) layoutSheet();
}

// One half-point line at the bottom edge of each row in buttons_: row k gets y = 49.5 + 50k, so
// the last line lies just above the cancel row. Each call makes new views.
std::vector<ui::ViewPtr> ActionSheetView::separators() const {
    std::vector<ui::ViewPtr> lines;
    for (std::size_t k = 0; k < buttons_.size(); ++k) {
        auto line = ui::create<ui::View>(
            ui::Rect(0, 49.5 + kRowHeight * static_cast<double>(k), bounds().width(), 0.5));
        line->setBackgroundColor(separatorColor_);
        lines.push_back(std::move(line));
    }
    return lines;
}

// The sheet is in a window from the moment show adds it to its own.
bool ActionSheetView::isVisible() const {
    return window() != nullptr;
}

std::shared_ptr<ui::Window> ActionSheetView::sheetWindow() {
    return sheetWindowReference();
}

// The stored window is hidden before the reference to it is dropped.
void ActionSheetView::resetForTesting() {
    if (auto window = sheetWindowReference()) window->resignVisible();
    sheetWindowReference().reset();
}

// Layout comes first so the sheet has its resting frame before it is moved off screen and animated
// back. WillPresent is sent before the slide and DidPresent from its completion.
void ActionSheetView::show() {
    const ui::Size screen = screenSize();
    auto window = ui::create<ui::Window>(ui::Rect(0, 0, screen.width, screen.height));
    window->setBackgroundColor(ui::Color::clear());
    window->setWindowLevel(0);
    window->setAlpha(1);

    layoutSheet();
    window->addSubview(blurView_);
    for (const auto& line : separators()) addSubview(line);
    window->addSubview(core::sharedFrom(this));

    // A still picture of the screen behind: it is neither blurred nor tinted.
    ui::GraphicsContext context(blurView_->bounds().size, 0, false);
    // Taken before the sheet's window is made key, so it is the application's window, which is
    // made key again below.
    auto keyWindow = ui::Window::keyWindow();
    if (keyWindow) ui::Renderer::drawHierarchy(*keyWindow, context, blurView_->frame());
    blurView_->setImage(context.makeImage());

    // Shown above the others without taking the key window from the application.
    window->makeKeyAndVisible();
    if (keyWindow) keyWindow->makeKeyWindow();

    phase_ = Phase::Presenting;
    // Example: a sheet 210 high on a 568-high screen rests with its top at 348. Dropping it by 220
    // puts its top at 568, the bottom edge, so it starts just out of sight.
    const double drop = bounds().height() + 10;
    setCenter({center().x, center().y + drop});
    if (auto d = delegate(); d && d->respondsTo(ActionSheetViewDelegate::Callback::WillPresent)) {
        d->willPresentActionSheet(*this);
    }
    ui::Animation::animate(
        kSlideDuration,
        [this, drop] {
            blurView_->setAlpha(1);
            setCenter({center().x, center().y - drop});
        },
        core::bindWeak(this, [](ActionSheetView& sheet) {
            // A dismissal begun during the slide has already moved the phase on, and then the rows
            // are never watched.
            if (sheet.phase_ == Phase::Presenting) {
                sheet.phase_ = Phase::Shown;
                sheet.startWatchingRows();
            }
            auto d = sheet.delegate();
            if (d && d->respondsTo(ActionSheetViewDelegate::Callback::DidPresent)) {
                d->didPresentActionSheet(sheet);
            }
        }));
    // The sheet keeps only a weak handle; the static reference is what holds the window, and a
    // later show replaces it.
    window_ = window;
    sheetWindowReference() = window;
}

std::vector<std::shared_ptr<ui::Button>> ActionSheetView::watchedRows() const {
    std::vector<std::shared_ptr<ui::Button>> rows;
    if (cancelButton_) rows.push_back(cancelButton_);
    // The destructive row is element 0 of buttons_, so it is watched through them.
    rows.insert(rows.end(), buttons_.begin(), buttons_.end());
    return rows;
}

// The guard stops a second registration and any watching once a dismissal has begun. rowWatch_ is
// a fresh object whose address keys these targets, so stopWatchingRows removes exactly them.
void ActionSheetView::startWatchingRows() {
    if (rowWatch_ || phase_ == Phase::Dismissing || phase_ == Phase::Gone) return;
    rowWatch_ = std::make_shared<int>(0);
    for (const auto& row : watchedRows()) {
        row->addTarget(rowWatch_, core::bindWeak(this, &ActionSheetView::rowHighlightChanged),
                       kHighlightEvents);
    }
}

void ActionSheetView::stopWatchingRows() {
    if (!rowWatch_) return;
    for (const auto& row : watchedRows()) row->removeTarget(rowWatch_.get());
    rowWatch_.reset();
}

// Returning when the colour already matches means repeated events, such as a drag entering a row
// that is already highlighted, start no new animation.
void ActionSheetView::rowHighlightChanged(ui::Control& row) {
    const std::optional<ui::Color> target =
        row.isHighlighted() ? highlightedButtonColor_ : ui::Color::clear();
    if (row.backgroundColor() == target) return;
    ui::Animation::animate(kHighlightDuration, [&row, target] { row.setBackgroundColor(target); });
}

// Sent only while the delegate is still alive and answers Clicked.
void ActionSheetView::sendClicked(std::int64_t index) {
    auto d = delegate();
    if (d && d->respondsTo(ActionSheetViewDelegate::Callback::Clicked)) {
        d->actionSheetClickedButtonAtIndex(*this, index);
    }
}

// A row with a block runs it instead of the delegate's Clicked. An unknown button goes on with
// kNotFound as its index.
void ActionSheetView::dismissWithClickedButton(ui::Button& button) {
    // A second tap while the sheet slides out would run the row's block again.
    if (phase_ == Phase::Dismissing || phase_ == Phase::Gone) return;
    const std::int64_t index = indexOfButton(button);
    if (auto it = actionBlockForButtonIndex_.find(index); it != actionBlockForButtonIndex_.end()) {
        // Copied out of the map, so the callable stays alive even if running it changes the map.
        Block block = it->second;
        block();
    } else {
        sendClicked(index);
    }
    dismissWithClickedButtonIndex(index, true);
}

// Cancel is preferred. A delegate that does not answer it gets a Clicked call with the cancel
// index instead.
void ActionSheetView::dismissWithCancelButton(ui::Button& button) {
    (void)button;
    if (phase_ == Phase::Dismissing || phase_ == Phase::Gone) return;
    auto d = delegate();
    if (d && d->respondsTo(ActionSheetViewDelegate::Callback::Cancel)) {
        d->actionSheetCancel(*this);
    } else {
        sendClicked(cancelButtonIndex());
    }
    dismissAnimated(true, cancelButtonIndex());
}

// Declines while a dismissal is under way, when there is no cancel row, and when the cancel row is
// a choice.
bool ActionSheetView::performEscape() {
    if (phase_ == Phase::Dismissing || phase_ == Phase::Gone || !cancelButton_ ||
        cancelRowIsAChoice_) {
        return false;
    }
    dismissWithCancelButton(*cancelButton_);
    return true;
}

void ActionSheetView::dismissWithClickedButtonIndex(std::int64_t index, bool animated) {
    dismissAnimated(animated, index);
}

void ActionSheetView::dismissAnimated(bool animated, std::int64_t index) {
    if (phase_ == Phase::Dismissing || phase_ == Phase::Gone) return;
    // Set before WillDismiss, so a delegate that asks for a dismissal from inside that call-back
    // is ignored.
    phase_ = Phase::Dismissing;
    auto d = delegate();
    if (d && d->respondsTo(ActionSheetViewDelegate::Callback::WillDismiss)) {
        d->actionSheetWillDismissWithButtonIndex(*this, index);
    }
    if (!animated) {
        dismissCompletionWithButtonAtIndex(index);
        return;
    }
    const double drop = bounds().height() + 10;
    // The completion holds the sheet: the caller and the sheet window may both have let go.
    auto self = core::sharedFrom(this);
    ui::Animation::animate(
        kSlideDuration,
        [this, drop] {
            blurView_->setAlpha(0);
            setCenter({center().x, center().y + drop});
        },
        [self, index](bool) { self->dismissCompletionWithButtonAtIndex(index); });
}

// Gone is set first, so a second completion returns at once. keepAlive holds the sheet while the
// DidDismiss call-back and the steps that follow it run.
void ActionSheetView::dismissCompletionWithButtonAtIndex(std::int64_t index) {
    if (phase_ == Phase::Gone) return;
    phase_ = Phase::Gone;
    auto keepAlive = core::sharedFrom(this);
    auto d = delegate();
    if (d && d->respondsTo(ActionSheetViewDelegate::Callback::DidDismiss)) {
        d->actionSheetDidDismissWithButtonIndex(*this, index);
    }
    auto window = window_.lock();
    if (window) window->resignVisible();
    stopWatchingRows();
    // Another sheet shown since owns the reference now; it is not ours to clear.
    if (window && sheetWindowReference() == window) sheetWindowReference().reset();
    window_.reset();
}

// The attributes are stored by state and applied to every row in buttons_, the destructive row
// among them, but not to the cancel row. Each row uses its title for that state, or empty when it
// has none.
void ActionSheetView::setButtonTextAttributes(const ui::TextAttributes& attributes,
                                              unsigned state) {
    buttonTitleAttributes_[state] = attributes;
    for (const auto& row : buttons_) {
        row->setAttributedTitle(ui::AttributedString(row->title(state).value_or(""), attributes),
                                state);
    }
}

void ActionSheetView::setCancelButtonTextAttributes(const ui::TextAttributes& attributes,
                                                    unsigned state) {
    if (!cancelButton_) return;
    cancelButton_->setAttributedTitle(
        ui::AttributedString(cancelButton_->title(state).value_or(""), attributes), state);
}

void ActionSheetView::setDestructiveButtonTextAttributes(const ui::TextAttributes& attributes,
                                                         unsigned state) {
    if (!destructiveButton_) return;
    destructiveButton_->setAttributedTitle(
        ui::AttributedString(destructiveButton_->title(state).value_or(""), attributes), state);
}

// A state that was never set answers empty attributes.
ui::TextAttributes ActionSheetView::buttonTextAttributesForState(unsigned state) const {
    auto it = buttonTitleAttributes_.find(state);
    return it == buttonTitleAttributes_.end() ? ui::TextAttributes{} : it->second;
}

// Reads the attributes at the first character of the cancel row's attributed title for that state;
// empty when no title is set.
ui::TextAttributes ActionSheetView::cancelButtonTextAttributesForState(unsigned state) const {
    if (!cancelButton_) return {};
    auto title = cancelButton_->attributedTitle(state);
    return title ? title->attributesAt(0) : ui::TextAttributes{};
}

ui::TextAttributes ActionSheetView::destructiveButtonTextAttributesForState(unsigned state) const {
    if (!destructiveButton_) return {};
    auto title = destructiveButton_->attributedTitle(state);
    return title ? title->attributesAt(0) : ui::TextAttributes{};
}
