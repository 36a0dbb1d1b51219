#pragma once

#include <webkit2/webkit2.h>

#include "platform/ui/Geometry.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"

namespace ui::webkit {

// What a person does over one page, handed to the page's widget as GTK would deliver it from the
// window system. Points are the view's; the widget is scale pixels a point. Main thread only.
class PageInput {
public:
    void pointer(WebKitWebView* view, WebKitEngine::PointerEvent kind, Point location,
                 double scale);
    void wheel(WebKitWebView* view, Point location, Point notches, double scale);
    // Gives view the keyboard's focus first.
    void key(WebKitWebView* view, unsigned keyval, bool pressed, unsigned modifiers);
    // The pointer's button is down, as the page was told.
    bool buttonDown() const { return buttonDown_; }

private:
    static void deliver(WebKitWebView* view, GdkEvent* event);

    bool buttonDown_ = false;
};

}  // namespace ui::webkit
