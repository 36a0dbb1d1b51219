#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"
#include "views/Escapable.hpp"

// Told which button of a share sheet was tapped.
class ShareSheetViewDelegate {
public:
    virtual ~ShareSheetViewDelegate() = default;
    // An icon, by its position among the icons.
    virtual void didClickOnImageIndex(std::int64_t index) = 0;
    // The cancel button; delegates that do not care keep this one.
    virtual void didClickOnCancelButton() {}
};

// A white panel sliding up from the bottom over a dimmed backdrop: an optional title, icon
// buttons three to a row with a caption under each, and an optional cancel button. A tapped button
// is reported and the sheet slides away; a tap on the backdrop, or Escape, slides it away
// unreported.
class ShareSheetView : public ui::View, public Escapable {
public:
    using View::View;

    // The sheet, covering the screen, with its panel already sliding up. Icons and captions come
    // only with a non-empty list of icon image names.
    static std::shared_ptr<ShareSheetView> initWithTitle(
        std::optional<std::string> title, std::weak_ptr<ShareSheetViewDelegate> delegate,
        std::optional<std::string> cancelButtonTitle,
        std::optional<std::vector<std::string>> shareButtonTitles,
        std::optional<std::vector<std::string>> shareButtonImagesName);

    // Puts the sheet in front in the root view of the application window's root screen, whatever
    // view is given: the class-level hide looks for it there.
    void showInView(const ui::ViewPtr& view);
    // Removes the first share sheet of that root view at once, unannounced.
    static void hide();

    // Slides the panel away and fades the sheet, then removes it.
    void tappedCancel();
    // A tap on the panel between its buttons leaves the sheet open.
    void tappedBackGroundView() {}
    // As a tap on the backdrop; false while the sheet already slides away.
    bool performEscape() override;
    // The action of every icon and of the cancel button.
    void didClickOnImageIndex(ui::Button& button);

    const ui::ViewPtr& backGroundView() const { return backGroundView_; }
    std::int64_t postionIndexNumber() const { return postionIndexNumber_; }
    bool isHadTitle() const { return isHadTitle_; }
    bool isHadShareButton() const { return isHadShareButton_; }
    bool isHadCancelButton() const { return isHadCancelButton_; }
    double shareSheetHeight() const { return shareSheetHeight_; }
    std::shared_ptr<ShareSheetViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ShareSheetViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::string& actionTitle() const { return actionTitle_; }
    void setActionTitle(std::string title) { actionTitle_ = std::move(title); }

    static constexpr double kAnimationDuration = 0.25;  // seconds, both ways

    std::string className() const override { return "ShareSheetView"; }

private:
    void creatButtonsWithTitle(const std::optional<std::string>& title,
                               const std::optional<std::string>& cancelButtonTitle,
                               const std::optional<std::vector<std::string>>& titles,
                               const std::optional<std::vector<std::string>>& imageNames);
    std::shared_ptr<ui::Label> creatTitleLabelWith(const std::string& title) const;
    std::shared_ptr<ui::Button> creatShareButtonWithColumn(int row, int column) const;
    std::shared_ptr<ui::Label> creatShareLabelWithColumn(int row, int column,
                                                         const std::string& caption) const;
    std::shared_ptr<ui::Button> creatCancelButtonWith(const std::string& title) const;
    // Left edge of an icon in column (1 to 3): three icons of 50 points and four equal gaps.
    double columnX(int column) const;

    ui::ViewPtr backGroundView_;
    std::int64_t postionIndexNumber_ = 0;
    bool isHadTitle_ = false;
    bool isHadShareButton_ = false;
    bool isHadCancelButton_ = false;
    double shareSheetHeight_ = 0;
    std::weak_ptr<ShareSheetViewDelegate> delegate_;
    std::string actionTitle_;
};
