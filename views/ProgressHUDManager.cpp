/*
 * Keeps one ProgressHUD over a weakly held base view, building it on the first message and
 * dropping it once it has hidden. Each show call sets the mode, text and optional custom view,
 * shows it animated and schedules its hide; with a completion the hide goes through
 * hideWithAfterDuration, which stores the completion for hudWasHidden to run. As the HUD's
 * delegate the manager takes the hidden HUD off its view, so the next message builds a fresh one.
 */
#include "views/ProgressHUDManager.hpp"

#include <cmath>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"

std::shared_ptr<ProgressHUDManager> ProgressHUDManager::initWithView(const ui::ViewPtr& view) {
    // A shared owner is needed, since hudWasHidden calls shared_from_this.
    auto manager = std::make_shared<ProgressHUDManager>();
    manager->baseView_ = view;
    return manager;
}

ProgressHUD* ProgressHUDManager::makeHUD() {
    if (HUD_) return HUD_.get();
    ui::ViewPtr base = baseView_.lock();
    // With the base view gone no HUD is made; a show call then changes nothing visible, though a
    // completion it carries still runs at once.
    if (!base) return nullptr;
    HUD_ = ProgressHUD::createInView(base);
    HUD_->setMode(ProgressHUDMode::Text);
    HUD_->setDelegate(core::sharedFrom(this));
    base->addSubview(HUD_);
    return HUD_.get();
}

void ProgressHUDManager::showMessage(std::string_view text, double duration,
                                     Completion completion) {
    showMessage(text, ProgressHUDMode::Text, duration, std::move(completion));
}

void ProgressHUDManager::showIndeterminateWithMessage(std::string_view text, double duration,
                                                      Completion completion) {
    showMessage(text, ProgressHUDMode::Indeterminate, duration, std::move(completion));
}

void ProgressHUDManager::showSuccessWithMessage(std::string_view text, double duration,
                                                Completion completion) {
    showWithImage(text, kSuccessImageName, duration, std::move(completion));
}

void ProgressHUDManager::showErrorWithMessage(std::string_view text, double duration,
                                              Completion completion) {
    showWithImage(text, kErrorImageName, duration, std::move(completion));
}

void ProgressHUDManager::showWithImage(std::string_view text, std::string_view imageName,
                                       double duration, Completion completion) {
    showMessage(text, ui::create<ui::ImageView>(ui::Image::named(imageName)), duration,
                std::move(completion));
}

void ProgressHUDManager::showMessage(std::string_view text, const ui::ViewPtr& customView,
                                     double duration, Completion completion) {
    // The custom view goes in before the mode turns to CustomView, so updateIndicators adds it to
    // the box.
    if (ProgressHUD* hud = makeHUD()) hud->setCustomView(customView);
    showMessage(text, ProgressHUDMode::CustomView, duration, std::move(completion));
}

void ProgressHUDManager::showMessage(std::string_view text, ProgressHUDMode mode, double duration,
                                     Completion completion) {
    ProgressHUD* hud = makeHUD();
    if (hud) {
        hud->setMode(mode);
        hud->setLabelText(std::string(text));
        hud->show(true);
    }
    if (completion) {
        hideWithAfterDuration(duration, std::move(completion));
        return;
    }
    // A show without a completion drops one stored by an earlier show.
    completionBlock_ = nullptr;
    // A negative or NaN duration leaves the HUD up until hide() is called.
    if (hud && duration >= 0) hud->hide(true, duration);
}

void ProgressHUDManager::showProgress(float value) {
    // Only stored; no mode the HUD shows draws progress.
    if (HUD_) HUD_->setProgress(value);
}

void ProgressHUDManager::hide() {
    if (HUD_) HUD_->hide(true);
}

void ProgressHUDManager::hideWithAfterDuration(double duration, Completion completion) {
    completionBlock_ = std::move(completion);
    if (!HUD_) {
        // Without a HUD the completion runs at once, as no hudWasHidden will come.
        Completion run = std::move(completionBlock_);
        completionBlock_ = nullptr;
        if (run) run();
        return;
    }
    // Only whole seconds count here: 1.9 shows for 1, anything below 1 not at all.
    double whole = duration >= 1 ? std::floor(duration) : 0;
    // Showing again stops any earlier hide timer, so the delay counts from now.
    HUD_->show(true);
    HUD_->hide(true, whole);
}

void ProgressHUDManager::hudWasHidden(ProgressHUD& hud) {
    // Hiding may drop the manager's last reference to itself through the completion.
    auto keepAlive = shared_from_this();
    // Cut loose from this manager and its view, so a later message builds a new HUD instead of
    // reusing this one.
    hud.setDelegate({});
    hud.removeFromSuperview();
    // Compared first, so that a HUD hidden after being replaced does not drop the current one.
    if (HUD_.get() == &hud) HUD_.reset();
    // It stays stored until the next show replaces or clears it.
    Completion completion = completionBlock_;
    if (completion) completion();
}
