#pragma once

#include <functional>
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
// index once, to the delegate or to the callback the sheet was made with, and dismisses the
// sheet. Fonts are the caller's: one sheet at a time through the setters, or every sheet through
// the process-wide appearance.
class PlatformActionSheet : public ButtonOverlay {
public:
    static constexpr double kButtonHeight = 44;
    static constexpr double kMargin = 8;

    using Appearance = std::function<void(PlatformActionSheet& sheet)>;
    // Run on every sheet as the last step of building it, so that an application can give all of
    // its sheets one look; a font the caller sets afterwards wins. An empty function keeps the
    // look above.
    static void setAppearance(Appearance appearance);
    static void resetAppearanceForTesting();

    PlatformActionSheet(std::optional<std::string> title,
                        std::weak_ptr<PlatformActionSheetDelegate> delegate,
                        std::optional<std::string> cancelButtonTitle,
                        std::optional<std::string> destructiveButtonTitle,
                        std::vector<std::string> otherButtonTitles);

    // Told the index of the tapped button, before the sheet leaves.
    using Callback = std::function<void(PlatformActionSheet& sheet, int buttonIndex)>;
    // A sheet that reports to callback instead of a delegate. The sheet keeps the callback while
    // it lives, so a callback that refers to its caller captures it weakly.
    PlatformActionSheet(std::optional<std::string> title, Callback callback,
                        std::optional<std::string> cancelButtonTitle,
                        std::optional<std::string> destructiveButtonTitle,
                        std::vector<std::string> otherButtonTitles);
    ~PlatformActionSheet() override;
    void init() override;

    const std::optional<std::string>& title() const { return title_; }

    Font titleFont() const { return titleFont_; }
    void setTitleFont(Font font);
    // Every button's font, the cancel button's too unless it has a font of its own.
    Font buttonFont() const { return buttonFont_; }
    void setButtonFont(Font font);
    Font cancelButtonFont() const { return cancelButtonFont_.value_or(buttonFont_); }
    void setCancelButtonFont(Font font);

    std::shared_ptr<PlatformActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlatformActionSheetDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Made with a callback rather than a delegate.
    bool reportsToCallback() const { return reportsToCallback_; }

    // -1 when the sheet has no such button.
    int cancelButtonIndex() const { return cancelIndex_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    // Null when the sheet has no title.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }

    void layoutSubviews() override;
    std::string className() const override { return "PlatformActionSheet"; }

private:
    // The button titles in index order, for both constructors.
    void setButtonTitles(std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles);
    void reportClicked(int index) override;
    void reportDismissed(int index) override;
    void applyButtonFonts();

    std::optional<std::string> title_;
    std::weak_ptr<PlatformActionSheetDelegate> delegate_;
    Callback callback_;
    bool reportsToCallback_ = false;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    Font titleFont_ = Font::systemFont(14);
    Font buttonFont_ = Font::systemFont(18);
    std::optional<Font> cancelButtonFont_;
    std::shared_ptr<View> panel_;
    std::shared_ptr<Label> titleLabel_;
};

}  // namespace ui
