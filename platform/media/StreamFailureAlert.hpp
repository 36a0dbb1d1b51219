#pragma once

#include <memory>

namespace ui {
class AlertView;
}

namespace media {

// The alert that tells the listener a stream broke off: title "播放停止", the message
// "网络出现故障,请重试一次." and one button titled with the main bundle's "OK" (or "OK" when its
// table lacks the key). Raising it hands the showing to the main run loop without waiting; only
// one such alert is on screen at a time, so a list that fails row after row does not pile them up.
class StreamFailureAlert {
public:
    StreamFailureAlert() = delete;

    static void raise();

    // On by default; tests that break streams on purpose may switch it off.
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // The alert on screen now, if any.
    static std::shared_ptr<ui::AlertView> current();

    // On again, and forgets the alert shown (tests).
    static void resetForTesting();
};

}  // namespace media
