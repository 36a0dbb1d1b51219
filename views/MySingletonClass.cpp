/*
 * Keeps one progress HUD over the application window, using two function-local statics: the window
 * and the current HUD. Each show hides the previous HUD, builds a new one in the window and stores
 * it as current. The timed show also posts a delayed hide that acts only if that same HUD is still
 * current. On first use, the statics register a reset with the process state so that tests can
 * clear them.
 */
#include "views/MySingletonClass.hpp"

#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Window.hpp"
#include "views/ViewsHost.hpp"

namespace {

void registerStateReset() {
    // The static bool means registration runs once, on the first call from either accessor.
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("MySingletonClass", &MySingletonClass::resetForTesting);
}

std::shared_ptr<ui::Window>& window() {
    registerStateReset();
    static std::shared_ptr<ui::Window> taken;
    return taken;
}

std::shared_ptr<ProgressHUD>& current() {
    registerStateReset();
    static std::shared_ptr<ProgressHUD> hud;
    return hud;
}

}  // namespace

std::shared_ptr<ui::Window> MySingletonClass::sharedInstanceWindow() {
    // A null window is not kept, so the host is asked again on the next call.
    if (!window()) window() = ViewsHost::applicationWindow();
    return window();
}

void MySingletonClass::showHUD(std::string_view text, int mode,
                               const std::optional<std::string>& imageName, float yOffset,
                               float margin) {
    // Hiding first means a new HUD never stacks on top of an old one.
    hideHUD();
    auto target = sharedInstanceWindow();
    // With no window, nothing is shown and current stays empty after the hide.
    if (!target) return;
    auto hud = ProgressHUD::createInView(target);
    target->addSubview(hud);
    hud->setColor(ui::Color::black());
    hud->setLabelText(std::string(text));
    hud->setLabelFont(ViewsHost::appFont(14));
    // The int is cast straight to ProgressHUDMode.
    hud->setMode(static_cast<ProgressHUDMode>(mode));
    hud->setYOffset(yOffset);
    hud->setMargin(margin);
    // Without an imageName, no custom view is set.
    if (imageName) hud->setCustomView(ui::create<ui::ImageView>(ui::Image::named(*imageName)));
    hud->show(true);
    current() = std::move(hud);
}

void MySingletonClass::showHUD(std::string_view text, int mode,
                               const std::optional<std::string>& imageName, float yOffset,
                               float margin, float time) {
    showHUD(text, mode, imageName, yOffset, margin);
    // The timer belongs to the HUD it was started for: a HUD shown after it stays its own time.
    std::weak_ptr<ProgressHUD> shown = current();
    // The pointer is expired when no window was found; in that case no timer is posted.
    if (shown.expired()) return;
    core::RunLoop::main().postDelayed(ProgressHUD::delayOf(time),
                                      core::bindWeak(shown, [](ProgressHUD& hud) {
                                          // The HUD is compared by address with the current one,
                                          // so the timer of a replaced HUD does nothing.
                                          if (&hud == current().get()) hideHUD();
                                      }));
}

void MySingletonClass::hideHUD() {
    // current is already empty before the view leaves its superview.
    auto hud = std::move(current());
    current() = nullptr;
    if (hud) hud->removeFromSuperview();
}

std::shared_ptr<ProgressHUD> MySingletonClass::currentHUD() {
    return current();
}

// Clears both statics, so the next use asks the host for the window again. The HUD view itself is
// not removed.
void MySingletonClass::resetForTesting() {
    current() = nullptr;
    window() = nullptr;
}
