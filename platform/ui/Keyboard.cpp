/*
 * Holds the on-screen keyboard's state as one process-wide instance. It posts a will- notification
 * at once and a did- notification on a timer for each slide in or out. Handoff objects count up
 * and down in handoffs; while any is alive, hide only sets hideHeldBack, and the last handoff to
 * end carries that hide out. show clears hideHeldBack, so a show in between cancels the held-back
 * hide.
 */
#include "platform/ui/Keyboard.hpp"

#include <string>

#include "platform/core/NotificationCenter.hpp"
#include "platform/core/ProcessState.hpp"
#include "platform/ui/Device.hpp"

namespace ui {

namespace {

// handoffs is the number of living Handoff objects; hideHeldBack records a hide asked for while
// that number was above zero.
struct KeyboardState {
    bool onScreen = true;
    bool visible = false;
    int handoffs = 0;
    bool hideHeldBack = false;
    // The did- notification of the slide in progress; a new slide replaces it.
    core::Timer didTimer;
};

// On its first call this registers resetForTesting with ProcessState under "ui::Keyboard" before
// the state is built.
KeyboardState& state() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ui::Keyboard", &Keyboard::resetForTesting);
    static KeyboardState keyboard;
    return keyboard;
}

// Uses the four keys that frameFromUserInfo reads back.
core::Value frameValue(Rect r) {
    core::Dictionary d;
    d.set("x", r.x());
    d.set("y", r.y());
    d.set("width", r.width());
    d.set("height", r.height());
    return core::Value(std::move(d));
}

// The shown frame moved down by its own height, so its top sits on the screen's bottom edge. On a
// screen 667 high, y goes from 451 to 667.
Rect hiddenFrame() {
    Rect shown = Keyboard::shownFrame();
    return shown.offsetBy(0, shown.height());
}

void announce(std::string_view willName, std::string_view didName, Rect begin, Rect end) {
    core::Dictionary info;
    info.set(std::string(Keyboard::kFrameBeginUserInfoKey), frameValue(begin));
    info.set(std::string(Keyboard::kFrameEndUserInfoKey), frameValue(end));
    info.set(std::string(Keyboard::kAnimationDurationUserInfoKey), Keyboard::kSlideDuration);
    core::Value userInfo(std::move(info));
    std::string did(didName);
    // The did- notification carries the same user info once the slide is over.
    state().didTimer.startOnce(core::seconds(Keyboard::kSlideDuration), [did, userInfo] {
        core::NotificationCenter::defaultCenter().post(did, nullptr, userInfo);
    });
    core::NotificationCenter::defaultCenter().post(willName, nullptr, userInfo);
}

void hideNow() {
    KeyboardState& keyboard = state();
    // This is cleared even when nothing shows, so a stale held-back hide cannot fire later.
    keyboard.hideHeldBack = false;
    if (!keyboard.visible) return;
    keyboard.visible = false;
    announce(Keyboard::kWillHideNotification, Keyboard::kDidHideNotification,
             Keyboard::shownFrame(), hiddenFrame());
}

}  // namespace

bool Keyboard::isVisible() {
    return state().visible;
}

Rect Keyboard::shownFrame() {
    Size screen = Device::current().screenSize;
    // On a 375 by 667 screen this gives {0, 451, 375, 216}.
    return {0, screen.height - kHeight, screen.width, kHeight};
}

std::optional<Rect> Keyboard::frameFromUserInfo(const std::optional<core::Value>& userInfo,
                                                std::string_view key) {
    if (!userInfo) return std::nullopt;
    const core::Value& frame = (*userInfo)[key];
    auto x = frame["x"].toReal();
    auto y = frame["y"].toReal();
    auto w = frame["width"].toReal();
    auto h = frame["height"].toReal();
    // Nothing is returned when any of the four values is missing or is not a real number.
    if (!x || !y || !w || !h) return std::nullopt;
    return Rect{*x, *y, *w, *h};
}

void Keyboard::setOnScreen(bool onScreen) {
    // The hide comes before the flag is cleared. While the flag is off, show returns at once.
    if (!onScreen) hideNow();
    state().onScreen = onScreen;
}

bool Keyboard::isOnScreen() {
    return state().onScreen;
}

void Keyboard::show() {
    KeyboardState& keyboard = state();
    // Clearing this means a handoff that ends later will not hide the keyboard this show brought
    // up.
    keyboard.hideHeldBack = false;
    if (keyboard.visible || !keyboard.onScreen) return;
    keyboard.visible = true;
    announce(kWillShowNotification, kDidShowNotification, hiddenFrame(), shownFrame());
}

void Keyboard::hide() {
    KeyboardState& keyboard = state();
    if (keyboard.handoffs > 0) {
        keyboard.hideHeldBack = true;
        return;
    }
    hideNow();
}

Keyboard::Handoff::Handoff() {
    ++state().handoffs;
}

Keyboard::Handoff::~Handoff() {
    KeyboardState& keyboard = state();
    // Only the last handoff to end performs a hide that was held back.
    if (--keyboard.handoffs == 0 && keyboard.hideHeldBack) hideNow();
}

void Keyboard::resetForTesting() {
    KeyboardState& keyboard = state();
    // A pending did- notification is stopped so that it cannot post after the reset.
    keyboard.didTimer.stop();
    keyboard.onScreen = true;
    keyboard.visible = false;
    keyboard.handoffs = 0;
    keyboard.hideHeldBack = false;
}

}  // namespace ui
