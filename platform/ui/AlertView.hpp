#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Font.hpp"
#include "platform/ui/ButtonOverlay.hpp"

namespace ui {

class AlertView;
class Button;
class Label;

// Told which button of an alert was pressed, then that the alert has left the screen.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int index) = 0;
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alert, int index) {
        (void)alert;
        (void)index;
    }
};

// A modal box with a title, a message and a row of buttons, laid over the key window on a dimmed
// backdrop. The cancel button, when there is one, has index 0 and the other buttons follow in
// order. A tap on a button reports its index to the delegate once and then dismisses the alert;
// the delegate may dismiss it itself from the call-back. Fonts and the message's alignment are
// the caller's, so that the application can give the alert its own look: one alert at a time
// through the setters, or every alert through the process-wide appearance.
class AlertView : public ButtonOverlay {
public:
    static constexpr double kBoxWidth = 270;
    static constexpr double kButtonHeight = 44;

    using Appearance = std::function<void(AlertView& alert)>;
    // Run on every alert as the last step of building it, so that an application can give all
    // of its alerts a look that follows its settings of the moment. An empty function keeps the
    // look above.
    static void setAppearance(Appearance appearance);
    static void resetAppearanceForTesting();

    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles);
    ~AlertView() override;
    void init() override;

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }

    Font titleFont() const { return titleFont_; }
    void setTitleFont(Font font);
    Font messageFont() const { return messageFont_; }
    void setMessageFont(Font font);
    Font buttonFont() const { return buttonFont_; }
    void setButtonFont(Font font);
    TextAlignment messageAlignment() const { return messageAlignment_; }
    void setMessageAlignment(TextAlignment alignment);

    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // -1 when the alert has no cancel button.
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    int firstOtherButtonIndex() const { return otherCount_ > 0 ? (hasCancel_ ? 1 : 0) : -1; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }

    void layoutSubviews() override;
    std::string className() const override { return "AlertView"; }

private:
    void reportClicked(int index) override;
    void reportDismissed(int index) override;
    void applyButtonFont();

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    bool hasCancel_ = false;
    int otherCount_ = 0;
    Font titleFont_ = Font::systemFont(18);
    Font messageFont_ = Font::systemFont(15);
    Font buttonFont_ = Font::systemFont(15);
    TextAlignment messageAlignment_ = TextAlignment::Center;
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
};

}  // namespace ui
