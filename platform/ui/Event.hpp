#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Geometry.hpp"

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen. Locations are in window coordinates; locationIn converts.
struct Touch {
    std::uint64_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    Point windowLocation;
    Point previousWindowLocation;
    core::TimePoint timestamp;
    int tapCount = 1;
    std::weak_ptr<View> view;      // the view hit when the touch began
    std::weak_ptr<Window> window;

    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
};

struct Event {
    std::vector<Touch> allTouches;
    core::TimePoint timestamp;
};

}  // namespace ui
