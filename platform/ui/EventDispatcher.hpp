#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Event.hpp"
#include "platform/ui/Geometry.hpp"

namespace ui {

class GestureRecognizer;
class View;
class Window;

// Delivers fingers on the screen to windows, recognisers and views, the way the platform does:
//
// - A touch that begins goes to the topmost window on screen that hit-tests it; the view hit
//   keeps the touch until it lifts.
// - The recognisers of the hit view and of its ancestors (deepest first) see each touch before
//   the view does, unless their delegate refuses the touch. A tap recogniser (one tap, one
//   finger) above an enabled control does not see touches that land on the control, so a button
//   beats its ancestors' taps.
// - When a recogniser recognises, the other recognisers of its touches fail (unless a delegate
//   lets them recognise together) and, if it cancels touches in view, the hit view gets
//   touchesCancelled and nothing more of those touches.
//
// Time stamps come from the main run loop's clock.
class EventDispatcher {
public:
    // One finger's change as the screen reports it. Locations are in screen points.
    struct TouchReport {
        std::uint64_t id = 0;
        TouchPhase phase = TouchPhase::Began;
        Point location;
        int tapCount = 1;
    };

    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Delivers the changes of one moment. A touch that begins with an id already down, or that
    // moves or ends with an id not down, is ignored.
    void dispatch(const std::vector<TouchReport>& changes);
    // Cancels every touch still down.
    void cancelAllTouches();

    std::size_t activeTouchCount() const { return touches_.size(); }

private:
    struct ActiveTouch {
        Touch touch;
        std::weak_ptr<View> view;
        std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
        bool viewStarted = false;    // the view got touchesBegan
        bool viewCancelled = false;  // a recogniser took the touch away from the view
    };

    // Finds the window and the view; false when nothing on screen takes the touch.
    bool beginTouch(const TouchReport& report, ActiveTouch& active) const;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(const View& hit,
                                                                   const Touch& touch) const;
    void deliverToRecognizers(const std::vector<std::uint64_t>& changed, const Event& event);
    void recognized(GestureRecognizer& winner, const Event& event);
    void cancelInView(std::uint64_t touchId, const Event& event);
    void deliverToViews(const std::vector<std::uint64_t>& changed, const Event& event);
    Event makeEvent() const;

    std::map<std::uint64_t, ActiveTouch> touches_;
};

}  // namespace ui
