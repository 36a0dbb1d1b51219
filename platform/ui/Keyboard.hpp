#pragma once

#include <optional>
#include <string_view>

#include "platform/core/RunLoop.hpp"
#include "platform/core/Value.hpp"
#include "platform/ui/Geometry.hpp"

namespace ui {

// The on-screen keyboard. It shows while a text field or text view is the first responder and
// announces itself on the default notification centre the way the platform does: the will-
// notifications at once, the did- notifications when its slide has ended on the run loop's clock.
// Each user info holds the frames (in screen coordinates) before and after the slide and the
// slide's duration in seconds. A desktop has no keyboard on its screen: there the text inputs
// take the keys without one, and nothing shows or is announced.
class Keyboard {
public:
    static constexpr std::string_view kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr std::string_view kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr std::string_view kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr std::string_view kDidHideNotification = "UIKeyboardDidHideNotification";
    // Frames are dictionaries with "x", "y", "width" and "height" (see frameFromUserInfo).
    static constexpr std::string_view kFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr std::string_view kFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr std::string_view kAnimationDurationUserInfoKey =
        "UIKeyboardAnimationDurationUserInfoKey";

    static constexpr double kHeight = 216;          // points, portrait phone keyboard
    static constexpr double kSlideDuration = 0.25;  // seconds

    // Whether the device has its keyboard on the screen (a phone's; the default), rather than on
    // the desk. Setting it off hides a keyboard that shows.
    static void setOnScreen(bool onScreen);
    static bool isOnScreen();

    static bool isVisible();
    // Where the keyboard is when it shows: along the bottom of the current device's screen.
    static Rect shownFrame();
    // Reads one of the frames of a keyboard notification's user info.
    static std::optional<Rect> frameFromUserInfo(const std::optional<core::Value>& userInfo,
                                                 std::string_view key);

    // Called by the text inputs as they become and stop being the first responder. Showing a
    // keyboard that shows, or hiding one that is hidden, announces nothing.
    static void show();
    static void hide();

    // While a handoff is alive, a hide is held back: a text input that takes over from another
    // keeps the keyboard up without announcing a hide and a show. The held-back hide happens when
    // the last handoff ends, unless a show came in between.
    class Handoff {
    public:
        Handoff();
        ~Handoff();
        Handoff(const Handoff&) = delete;
        Handoff& operator=(const Handoff&) = delete;
    };

    static void resetForTesting();
};

}  // namespace ui
