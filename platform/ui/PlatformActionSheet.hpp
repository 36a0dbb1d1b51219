#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Font.hpp"
#include "platform/ui/ButtonOverlay.hpp"

namespace ui {

class Button;
class Label;
class PlatformActionSheet;

// Told which button of a sheet was pressed, then that the sheet has left the screen.
class PlatformActionSheetDelegate {
public:
    virtual ~PlatformActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(PlatformActionSheet& sheet, int index) = 0;
    virtual void actionSheetDidDismissWithButtonIndex(PlatformActionSheet& sheet, int index) {
        (void)sheet;
        (void)index;
    }
};

// A list of buttons rising from the bottom of the key window over a dimmed backdrop, with an
// optional title above them. Indices run destructive button first, then the other buttons in
// order, then the cancel button, which sits apart at the bottom. A tap on a button reports its
// index to the delegate once and dismisses the sheet. Fonts are the caller's.
class PlatformActionSheet : public ButtonOverlay {
public:
    static constexpr double kButtonHeight = 44;
    static constexpr double kMargin = 8;

    PlatformActionSheet(std::optional<std::string> title,
                        std::weak_ptr<PlatformActionSheetDelegate> delegate,
                        std::optional<std::string> cancelButtonTitle,
                        std::optional<std::string> destructiveButtonTitle,
                        std::vector<std::string> otherButtonTitles);
    ~PlatformActionSheet() override;
    void init() override;

    const std::optional<std::string>& title() const { return title_; }

    Font titleFont() const { return titleFont_; }
    void setTitleFont(Font font);
    Font buttonFont() const { return buttonFont_; }
    void setButtonFont(Font font);

    std::shared_ptr<PlatformActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlatformActionSheetDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // -1 when the sheet has no such button.
    int cancelButtonIndex() const { return cancelIndex_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    // Null when the sheet has no title.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }

    void layoutSubviews() override;
    std::string className() const override { return "PlatformActionSheet"; }

private:
    void reportClicked(int index) override;
    void reportDismissed(int index) override;

    std::optional<std::string> title_;
    std::weak_ptr<PlatformActionSheetDelegate> delegate_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    Font titleFont_ = Font::systemFont(14);
    Font buttonFont_ = Font::systemFont(18);
    std::shared_ptr<View> panel_;
    std::shared_ptr<Label> titleLabel_;
};

}  // namespace ui
