/*
 * Shows at most one stream-failure alert at a time. raise() checks the switch on the caller's
 * thread and posts showNow to the main run loop, which checks the switch again and does nothing
 * while the alert it last showed is still visible. Only a weak pointer to that alert is kept, so
 * current() and that check see it only while it exists and is visible.
 */
#include "platform/media/StreamFailureAlert.hpp"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Bundle.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/AlertView.hpp"

namespace media {

namespace {

std::atomic<bool> enabled{true};

void registerStateReset() {
    // The function-local static registers resetForTesting once, on the first call from shown() or
    // setEnabled(), before any state it resets is used.
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "media::StreamFailureAlert", &StreamFailureAlert::resetForTesting);
}

// Main run loop only.
std::weak_ptr<ui::AlertView>& shown() {
    registerStateReset();
    static std::weak_ptr<ui::AlertView> alert;
    return alert;
}

void showNow() {
    // Checked again because setEnabled(false) may run between raise() and this posted call.
    if (!enabled) return;
    if (auto alert = shown().lock(); alert && alert->isVisible()) return;
    std::string ok = "OK";
    if (auto bundle = core::Bundle::main()) ok = bundle->localizedString("OK", "OK");
    auto alert = ui::create<ui::AlertView>(
        "播放停止", "网络出现故障,请重试一次.", std::weak_ptr<ui::AlertViewDelegate>(),
        std::optional<std::string>(std::move(ok)), std::vector<std::string>{});
    alert->show();
    // The window holds the alert while it is on screen; once dismissed it goes.
    shown() = alert;
}

}  // namespace

void StreamFailureAlert::raise() {
    // Returning here skips the post, so a disabled alert costs no main-loop turn.
    if (!enabled) return;
    core::RunLoop::main().post(showNow);
}

void StreamFailureAlert::setEnabled(bool on) {
    registerStateReset();
    enabled = on;
}

bool StreamFailureAlert::isEnabled() {
    return enabled;
}

std::shared_ptr<ui::AlertView> StreamFailureAlert::current() {
    auto alert = shown().lock();
    return alert && alert->isVisible() ? alert : nullptr;
}

void StreamFailureAlert::resetForTesting() {
    enabled = true;
    shown().reset();
}

}  // namespace media
