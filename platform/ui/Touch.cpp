#include "platform/ui/Event.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

// Window coordinates through the touch's window, so that windows away from the screen's origin
// convert correctly.
Point convert(const Touch& touch, Point windowPoint, const View* view) {
    std::shared_ptr<Window> window = touch.window.lock();
    if (!view) return windowPoint;
    return view->convertPointFrom(windowPoint, window.get());
}

}  // namespace

Point Touch::locationIn(const View* view) const {
    return convert(*this, windowLocation, view);
}

Point Touch::previousLocationIn(const View* view) const {
    return convert(*this, previousWindowLocation, view);
}

}  // namespace ui
