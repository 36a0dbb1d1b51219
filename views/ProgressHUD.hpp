#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class ProgressHUD;

// Told when a HUD has finished hiding, however it was hidden.
class ProgressHUDDelegate {
public:
    virtual ~ProgressHUDDelegate() = default;
    virtual void hudWasHidden(ProgressHUD& hud) = 0;
};

// What a HUD shows above its label; the values are the stored ones that callers pass as integers.
// Any other value shows nothing above the label.
enum class ProgressHUDMode : int { Indeterminate = 0, CustomView = 4, Text = 5 };

// A box in the middle of a view with a spinner, a custom view or nothing above a label and a
// details label, shown and hidden with a fade. It covers the view it is made over and lets the
// application's fonts in through ViewsHost.
class ProgressHUD : public ui::View {
public:
    using Completion = std::function<void()>;

    explicit ProgressHUD(ui::Rect frame = {});
    void init() override;

    // A HUD covering view's bounds, not yet added to it.
    static std::shared_ptr<ProgressHUD> createInView(const ui::ViewPtr& view);

    // --- Content ---
    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return detailsLabelText_; }
    void setDetailsLabelText(std::string text);
    const ui::ViewPtr& customView() const { return customView_; }
    void setCustomView(ui::ViewPtr view);
    // 0 to 1; kept for progress modes, which the application does not use.
    float progress() const { return progress_; }
    void setProgress(float progress) { progress_ = progress; }

    // --- Look ---
    const ui::Font& labelFont() const { return labelFont_; }
    void setLabelFont(ui::Font font);
    const ui::Color& labelColor() const { return labelColor_; }
    void setLabelColor(ui::Color color);
    const ui::Font& detailsLabelFont() const { return detailsLabelFont_; }
    void setDetailsLabelFont(ui::Font font);
    const ui::Color& detailsLabelColor() const { return detailsLabelColor_; }
    void setDetailsLabelColor(ui::Color color);
    const ui::Color& activityIndicatorColor() const { return activityIndicatorColor_; }
    void setActivityIndicatorColor(ui::Color color);
    // The box is black at this opacity unless it has a colour of its own.
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    const std::optional<ui::Color>& color() const { return color_; }
    void setColor(std::optional<ui::Color> color);
    // Of the box's centre from the HUD's centre, in points.
    double xOffset() const { return xOffset_; }
    void setXOffset(double offset);
    double yOffset() const { return yOffset_; }
    void setYOffset(double offset);
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool dim);
    // Between the box's edge and its content.
    double margin() const { return margin_; }
    void setMargin(double margin);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    ui::Size minSize() const { return minSize_; }
    void setMinSize(ui::Size size);
    bool isSquare() const { return square_; }
    void setSquare(bool square);

    // --- Showing and hiding ---
    // Seconds a show waits before the HUD appears (a hide within it means it never does).
    double graceTime() const { return graceTime_; }
    void setGraceTime(double seconds) { graceTime_ = seconds; }
    // Seconds a HUD stays at least once it has appeared; an earlier hide waits for them.
    double minShowTime() const { return minShowTime_; }
    void setMinShowTime(double seconds) { minShowTime_ = seconds; }
    bool removeFromSuperViewOnHide() const { return removeFromSuperViewOnHide_; }
    void setRemoveFromSuperViewOnHide(bool remove) { removeFromSuperViewOnHide_ = remove; }
    std::shared_ptr<ProgressHUDDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ProgressHUDDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // A show also cancels a hide that an earlier show scheduled, so an old timer never hides
    // what is shown now.
    void show(bool animated);
    void hide(bool animated);
    // Hides after delay seconds unless shown or hidden again before.
    void hide(bool animated, double delay);
    // Shows, runs task on a background thread, hides when it has ended and then runs completion
    // on the main run loop.
    void showWhileExecuting(std::function<void()> task, Completion completion, bool animated);

    // Whether the HUD is shown or on its way in (a grace time may still be running).
    bool isShowing() const { return state_ == State::Showing; }

    // --- Layout ---
    // The box, in the HUD's coordinates; laid out on demand.
    const ui::ViewPtr& box() const { return box_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::Label>& detailsLabel() const { return detailsLabel_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }
    void layoutSubviews() override;
    void draw(ui::GraphicsContext& context, ui::Rect rect) override;
    void dumpAttributes(std::vector<std::string>& out) const override;

    // Seconds of the fade in and out.
    static constexpr double kFadeDuration = 0.3;
    // Between the spinner or custom view, the label and the details label.
    static constexpr double kPadding = 4;

    // A delay in seconds as the run loop's duration: negative and NaN are none, and the longest
    // is capped so that no delay overflows the clock.
    static core::Duration delayOf(double seconds);

private:
    enum class State { Hidden, Showing, Hiding };

    void appear(bool animated);
    void disappear(bool animated);
    void finishHiding();
    void updateIndicators();

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    std::string labelText_;
    std::string detailsLabelText_;
    ui::ViewPtr customView_;
    float progress_ = 0;
    ui::Font labelFont_;
    ui::Color labelColor_ = ui::Color::whiteColor();
    ui::Font detailsLabelFont_;
    ui::Color detailsLabelColor_ = ui::Color::whiteColor();
    ui::Color activityIndicatorColor_ = ui::Color::whiteColor();
    double opacity_ = 0.8;
    std::optional<ui::Color> color_;
    double xOffset_ = 0;
    double yOffset_ = 0;
    bool dimBackground_ = false;
    double margin_ = 20;
    double cornerRadius_ = 10;
    ui::Size minSize_;
    bool square_ = false;
    double graceTime_ = 0;
    double minShowTime_ = 0;
    bool removeFromSuperViewOnHide_ = false;
    std::weak_ptr<ProgressHUDDelegate> delegate_;

    ui::ViewPtr box_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Label> detailsLabel_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;

    State state_ = State::Hidden;
    // Counts fades out, so that one interrupted by a later show does not finish hiding.
    std::uint64_t hideGeneration_ = 0;
    std::optional<core::TimePoint> shownAt_;
    core::Timer graceTimer_;
    core::Timer hideTimer_;
    Completion completion_;
};
