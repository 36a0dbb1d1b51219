#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/Object.hpp"
#include "platform/ui/View.hpp"
#include "views/ProgressHUD.hpp"

// One HUD over a view that a screen gives: made at the first show, reused by later ones, and
// dropped once it has been hidden. Durations are seconds; a negative one keeps the HUD until it is
// hidden. A completion runs once the HUD has been hidden.
class ProgressHUDManager : public core::Object, public ProgressHUDDelegate {
public:
    using Completion = std::function<void()>;

    // Remembers view; no HUD is made yet.
    static std::shared_ptr<ProgressHUDManager> initWithView(const ui::ViewPtr& view);

    // The text alone.
    void showMessage(std::string_view text, double duration = -1, Completion completion = {});
    // A spinner above the text.
    void showIndeterminateWithMessage(std::string_view text, double duration = -1,
                                      Completion completion = {});
    // The check-mark image above the text.
    void showSuccessWithMessage(std::string_view text, double duration = -1,
                                Completion completion = {});
    // The error image above the text.
    void showErrorWithMessage(std::string_view text, double duration = -1,
                              Completion completion = {});
    // customView above the text.
    void showMessage(std::string_view text, const ui::ViewPtr& customView, double duration = -1,
                     Completion completion = {});
    // What mode says above the text: every other show ends here.
    void showMessage(std::string_view text, ProgressHUDMode mode, double duration = -1,
                     Completion completion = {});

    // Sets the progress of the current HUD, if any.
    void showProgress(float value);
    // Hides the current HUD with a fade, if any.
    void hide();
    // Keeps completion for when the HUD has been hidden and shows the HUD for duration cut to
    // whole seconds; without a HUD, runs completion at once.
    void hideWithAfterDuration(double duration, Completion completion);
    void hudWasHidden(ProgressHUD& hud) override;

    const std::shared_ptr<ProgressHUD>& HUD() const { return HUD_; }
    void setHUD(std::shared_ptr<ProgressHUD> hud) { HUD_ = std::move(hud); }
    ui::ViewPtr baseView() const { return baseView_.lock(); }
    const Completion& completionBlock() const { return completionBlock_; }
    void setCompletionBlock(Completion completion) { completionBlock_ = std::move(completion); }

    static constexpr const char* kSuccessImageName = "37x-Checkmark";
    static constexpr const char* kErrorImageName = "37x-Error.png";

private:
    // The HUD, made over baseView when there is none; nullptr once baseView has gone.
    ProgressHUD* makeHUD();
    void showWithImage(std::string_view text, std::string_view imageName, double duration,
                       Completion completion);

    std::shared_ptr<ProgressHUD> HUD_;
    std::weak_ptr<ui::View> baseView_;
    Completion completionBlock_;
};
