#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.hpp"

namespace ui {

class Button;

// What the platform's alert view and action sheet share: a full-window overlay with a list of
// titled buttons. A tap reports its index once and then dismisses the overlay; the delegate may
// dismiss it itself from the call-back, and a dismissal is reported once.
class ButtonOverlay : public View {
public:
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    // An empty text for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    std::shared_ptr<Button> buttonAtIndex(int index) const;

    // Covers the key window; does nothing without one or while already shown.
    void show();
    bool isVisible() const { return visible_; }
    // Removes the overlay and reports it; repeated calls do nothing.
    void dismissWithClickedButtonIndex(int index);

protected:
    // The subclass's delegate call-backs.
    virtual void reportClicked(int index) = 0;
    virtual void reportDismissed(int index) = 0;
    void buttonTapped(int index);
    // Makes one button per title into container, in index order: titled, tagged with its index
    // and reporting its tap here. Returns them for the subclass to style.
    const std::vector<std::shared_ptr<Button>>& makeButtons(View& container);

    std::vector<std::string> buttonTitles_;
    std::vector<std::shared_ptr<Button>> buttons_;

private:
    bool visible_ = false;
    // Set from the first tap on, so that a second tap before the overlay leaves reports nothing.
    bool clicked_ = false;
};

}  // namespace ui
