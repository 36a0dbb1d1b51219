#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/View.hpp"
#include "views/Escapable.hpp"

namespace ui {
class Button;
class Control;
class ImageView;
class Window;
}  // namespace ui

class ActionSheetView;

// The call-backs a sheet sends. Every one is optional: a delegate says which it answers through
// respondsTo (all by default); one that leaves out Cancel gets the cancel row as a click.
class ActionSheetViewDelegate {
public:
    enum class Callback { Clicked, Cancel, WillPresent, DidPresent, WillDismiss, DidDismiss };

    virtual ~ActionSheetViewDelegate() = default;
    virtual bool respondsTo(Callback callback) const {
        (void)callback;
        return true;
    }
    virtual void actionSheetClickedButtonAtIndex(ActionSheetView& sheet, std::int64_t index) {
        (void)sheet;
        (void)index;
    }
    virtual void actionSheetCancel(ActionSheetView& sheet) { (void)sheet; }
    virtual void willPresentActionSheet(ActionSheetView& sheet) { (void)sheet; }
    virtual void didPresentActionSheet(ActionSheetView& sheet) { (void)sheet; }
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheetView& sheet, std::int64_t index) {
        (void)sheet;
        (void)index;
    }
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheetView& sheet, std::int64_t index) {
        (void)sheet;
        (void)index;
    }
};

// A sheet of rows that slides up from the bottom of the screen in a window of its own, over a
// still picture of the screen taken when it is shown: an optional destructive row at the top,
// further rows, and a taller cancel row at the bottom. Rows report to the delegate, or to a
// block attached to the row.
class ActionSheetView : public ui::View, public Escapable {
public:
    using Block = std::function<void()>;

    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();
    static constexpr double kSlideDuration = 0.2;
    static constexpr double kHighlightDuration = 0.2;
    static constexpr double kRowHeight = 50;
    static constexpr double kCancelRowHeight = 60;

    ActionSheetView();
    ~ActionSheetView() override;

    // The sheet with a cancel row, an optional destructive row and further rows in order.
    static std::shared_ptr<ActionSheetView> initWithDelegate(
        std::weak_ptr<ActionSheetViewDelegate> delegate, std::optional<std::string> cancelTitle,
        std::optional<std::string> destructiveTitle,
        const std::vector<std::string>& otherTitles = {});
    // The frame is ignored; the sheet gets a cancel row titled "Cancel".
    static std::shared_ptr<ActionSheetView> initWithFrame(ui::Rect frame);

    // Adds a row below the others and answers its index; a block, when given, runs instead of
    // the delegate when the row is tapped.
    std::int64_t addButtonWithTitle(std::optional<std::string> title, Block block = {});
    // The cancel row's title for the cancel index, else that row's; empty when out of range.
    std::string buttonTitleAtIndex(std::int64_t index) const;
    void setDestructiveButtonWithTitle(std::optional<std::string> title);
    void setCancelButtonWithTitle(std::optional<std::string> title);

    void show();
    // Closes the sheet as if that row had been tapped, without the clicked call-back. Ignored
    // once a dismissal has begun.
    void dismissWithClickedButtonIndex(std::int64_t index, bool animated);
    std::int64_t indexOfButton(const ui::Button& button) const;

    // Row actions and dismissal steps.
    void dismissWithClickedButton(ui::Button& button);
    void dismissWithCancelButton(ui::Button& button);
    void dismissAnimated(bool animated, std::int64_t index);
    void dismissCompletionWithButtonAtIndex(std::int64_t index);
    // As a tap on the cancel row; false once a dismissal has begun, and on a sheet whose cancel
    // row is a choice.
    bool performEscape() override;
    // Whether the cancel row is one of the choices rather than a way out: a sheet whose rows are
    // all choices has to be answered, and Escape closes nothing on it.
    bool cancelRowIsAChoice() const { return cancelRowIsAChoice_; }
    void setCancelRowIsAChoice(bool choice) { cancelRowIsAChoice_ = choice; }

    std::int64_t numberOfButtons() const { return static_cast<std::int64_t>(buttons_.size()) + 1; }
    std::int64_t cancelButtonIndex() const { return static_cast<std::int64_t>(buttons_.size()); }
    std::int64_t destructiveButtonIndex() const { return destructiveButton_ ? 0 : kNotFound; }
    static ui::Size screenSize();
    // Fresh lines under every row, one list per call.
    std::vector<ui::ViewPtr> separators() const;
    bool isVisible() const;
    // Whether the rows' highlighted state is being watched now.
    bool isWatchingRows() const { return rowWatch_ != nullptr; }

    // Text attributes of the rows by control state.
    void setButtonTextAttributes(const ui::TextAttributes& attributes, unsigned state);
    void setCancelButtonTextAttributes(const ui::TextAttributes& attributes, unsigned state);
    void setDestructiveButtonTextAttributes(const ui::TextAttributes& attributes, unsigned state);
    ui::TextAttributes buttonTextAttributesForState(unsigned state) const;
    ui::TextAttributes cancelButtonTextAttributesForState(unsigned state) const;
    ui::TextAttributes destructiveButtonTextAttributesForState(unsigned state) const;

    std::shared_ptr<ActionSheetViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    double blurRadius() const { return blurRadius_; }
    void setBlurRadius(double radius) { blurRadius_ = radius; }
    const std::optional<ui::Color>& blurTintColor() const { return blurTintColor_; }
    void setBlurTintColor(std::optional<ui::Color> color) { blurTintColor_ = color; }
    const ui::Color& separatorColor() const { return separatorColor_; }
    // None means clear.
    void setSeparatorColor(std::optional<ui::Color> color) {
        separatorColor_ = color.value_or(ui::Color::clear());
    }
    const ui::Color& highlightedButtonColor() const { return highlightedButtonColor_; }
    void setHighlightedButtonColor(ui::Color color) { highlightedButtonColor_ = color; }
    const std::shared_ptr<ui::Button>& destructiveButton() const { return destructiveButton_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::ImageView>& blurView() const { return blurView_; }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ui::ViewPtr view) { backgroundView_ = std::move(view); }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
    const std::map<unsigned, ui::TextAttributes>& buttonTitleAttributes() const {
        return buttonTitleAttributes_;
    }
    const std::map<std::int64_t, Block>& actionBlockForButtonIndex() const {
        return actionBlockForButtonIndex_;
    }

    // The window of the sheet on screen, from show until its dismissal has ended.
    static std::shared_ptr<ui::Window> sheetWindow();
    static void resetForTesting();

    void layoutSubviews() override;
    std::string className() const override { return "ActionSheetView"; }

private:
    enum class Phase { Made, Presenting, Shown, Dismissing, Gone };

    void commonSetup();
    // Places the sheet at its resting place above the bottom edge, and the rows within it.
    void layoutSheet();
    void startWatchingRows();
    void stopWatchingRows();
    void rowHighlightChanged(ui::Control& row);
    std::vector<std::shared_ptr<ui::Button>> watchedRows() const;
    void sendClicked(std::int64_t index);

    std::weak_ptr<ActionSheetViewDelegate> delegate_;
    double blurRadius_ = 4.0;
    std::optional<ui::Color> blurTintColor_;
    ui::Color separatorColor_ = ui::Color::white(0.8);
    ui::Color highlightedButtonColor_ = ui::Color::white(0.93);
    std::shared_ptr<ui::Button> destructiveButton_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::ImageView> blurView_;
    ui::ViewPtr backgroundView_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::vector<std::string> buttonTitles_;
    std::map<unsigned, ui::TextAttributes> buttonTitleAttributes_;
    std::map<std::int64_t, Block> actionBlockForButtonIndex_;
    std::weak_ptr<ui::Window> window_;
    // The key under which the rows' highlight actions are registered; null while not watching.
    std::shared_ptr<int> rowWatch_;
    bool cancelRowIsAChoice_ = false;
    Phase phase_ = Phase::Made;
};
