#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.hpp"
#include "views/Escapable.hpp"

namespace ui {
class Button;
class Label;
class ViewController;
}  // namespace ui

// The application's own alert box: a white card with a title, a text, one or two coloured
// buttons and a close button. It drops into the middle of the top-most screen over a dimmed
// backdrop and falls out through the bottom edge when closed. The caller learns the outcome
// through blocks instead of a delegate.
class BlockAlertView : public ui::View, public Escapable {
public:
    using Block = std::function<void()>;

    static double alertWidth() { return 245.0; }
    static double alertHeight() { return 160.0; }

    // The entry and exit animations last this long, in seconds.
    static constexpr double kAnimationDuration = 0.35;
    // The box starts tilted by this angle (radians) as it drops in.
    static constexpr double kEntryTilt = -0.15915494309189535;
    // And leaves tilted by this much, anticlockwise after the left button, else clockwise.
    static constexpr double kExitTilt = 0.2122065907891938;

    // Built but not shown. Without a left title the box has only the right button, centred.
    // Missing texts leave their label or button title empty.
    static std::shared_ptr<BlockAlertView> initWithTitle(std::optional<std::string> title,
                                                         std::optional<std::string> content,
                                                         std::optional<std::string> leftTitle,
                                                         std::optional<std::string> rightTitle);

    // Drops the box into the screen that appRootViewController names; without a key window
    // nothing is attached.
    void show();
    // Plays the exit, then runs the dismiss block. Ignored while the box is already leaving, so
    // that a second tap during the exit runs no block twice.
    void dismissAlert();
    void leftBtnClicked(ui::Button& sender);
    void rightBtnClicked(ui::Button& sender);
    // As the close button; false while the box is already leaving.
    bool performEscape() override;

    // The root view controller of the key window, followed through what it presents to the last.
    static std::shared_ptr<ui::ViewController> appRootViewController();

    // Takes the place of the plain view's removal, however the box is reached: the backdrop goes
    // at once, the box falls out and is detached when the fall ends.
    void removeFromSuperview() override;
    void willMoveToSuperview(ui::View* newSuperview) override;
    void didMoveToSuperview() override;

    // True while the exit animation runs.
    bool isLeaving() const { return leaving_; }
    bool leftLeave() const { return leftLeave_; }

    const Block& leftBlock() const { return leftBlock_; }
    void setLeftBlock(Block block) { leftBlock_ = std::move(block); }
    const Block& rightBlock() const { return rightBlock_; }
    void setRightBlock(Block block) { rightBlock_ = std::move(block); }
    const Block& dismissBlock() const { return dismissBlock_; }
    void setDismissBlock(Block block) { dismissBlock_ = std::move(block); }

    const std::shared_ptr<ui::Label>& alertTitleLabel() const { return alertTitleLabel_; }
    const std::shared_ptr<ui::Label>& alertContentLabel() const { return alertContentLabel_; }
    const std::shared_ptr<ui::Button>& leftBtn() const { return leftBtn_; }
    const std::shared_ptr<ui::Button>& rightBtn() const { return rightBtn_; }
    const std::shared_ptr<ui::View>& backImageView() const { return backImageView_; }

    std::string className() const override { return "BlockAlertView"; }

private:
    // The view of the host screen, or the superview when there is no host screen.
    ui::ViewPtr hostView() const;

    bool leftLeave_ = false;
    bool leaving_ = false;
    Block leftBlock_;
    Block rightBlock_;
    Block dismissBlock_;
    std::shared_ptr<ui::Label> alertTitleLabel_;
    std::shared_ptr<ui::Label> alertContentLabel_;
    std::shared_ptr<ui::Button> leftBtn_;
    std::shared_ptr<ui::Button> rightBtn_;
    ui::ViewPtr backImageView_;
};
