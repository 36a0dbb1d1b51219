/*
 * Builds GDK pointer, scroll and key events for a web view and hands them straight to the widget
 * with gtk_widget_event, not through the window system. Coordinates are multiplied by scale. A
 * press made here leaves button 1 marked as down, so later motion carries the button mask, as a
 * drag does. Every event goes through deliver, which fills in the window, the send_event flag and
 * a device of the display's default seat, then frees the event.
 */
#include "platform/ui/gtk/PageInput.hpp"

#include <gtk/gtk.h>

namespace ui::webkit {

namespace {

// The time stamp of input handed to a page, in milliseconds as the window system's: WebKit
// counts double clicks by it.
guint32 eventTime() {
    // Microseconds to milliseconds, cut to 32 bits: 5,000,000 µs gives 5000.
    return static_cast<guint32>(g_get_monotonic_time() / 1000);
}

}  // namespace

void PageInput::pointer(WebKitWebView* view, WebKitEngine::PointerEvent kind, Point location,
                        double scale) {
    using PointerEvent = WebKitEngine::PointerEvent;
    GdkEventType type = kind == PointerEvent::Press     ? GDK_BUTTON_PRESS
                        : kind == PointerEvent::Release ? GDK_BUTTON_RELEASE
                                                        : GDK_MOTION_NOTIFY;
    GdkEvent* event = gdk_event_new(type);
    // For example, (10, 20) at scale 2 lands at (20, 40); the root coordinates are the same as the
    // window ones.
    const double x = location.x * scale;
    const double y = location.y * scale;
    const guint32 time = eventTime();
    if (type == GDK_MOTION_NOTIFY) {
        event->motion.x = event->motion.x_root = x;
        event->motion.y = event->motion.y_root = y;
        event->motion.time = time;
        if (buttonDown_) event->motion.state = GDK_BUTTON1_MASK;
    } else {
        event->button.x = event->button.x_root = x;
        event->button.y = event->button.y_root = y;
        event->button.time = time;
        event->button.button = 1;
        // A release's state holds the button it lets go of, as before the event.
        if (type == GDK_BUTTON_RELEASE) event->button.state = GDK_BUTTON1_MASK;
        // Any release clears the held button; only a press sets it.
        buttonDown_ = type == GDK_BUTTON_PRESS;
    }
    deliver(view, event);
}

void PageInput::wheel(WebKitWebView* view, Point location, Point notches, double scale) {
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.x = event->scroll.x_root = location.x * scale;
    event->scroll.y = event->scroll.y_root = location.y * scale;
    event->scroll.time = eventTime();
    // Smooth scrolling takes the notches as deltas, unscaled.
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_x = notches.x;
    event->scroll.delta_y = notches.y;
    deliver(view, event);
}

void PageInput::key(WebKitWebView* view, unsigned keyval, bool pressed, unsigned modifiers) {
    GtkWidget* widget = GTK_WIDGET(view);
    GdkEvent* event = gdk_event_new(pressed ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
    event->key.keyval = keyval;
    event->key.state = modifiers;
    event->key.time = eventTime();
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(
            gdk_keymap_get_for_display(gtk_widget_get_display(widget)), keyval, &keys, &count) &&
        count > 0) {
        // The first keymap entry gives the hardware key and group; with none they stay zero.
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    // The view takes focus before the key, as a key a person types reaches the focused widget.
    gtk_widget_grab_focus(widget);
    deliver(view, event);
}

// As GTK would deliver it to a widget on screen.
void PageInput::deliver(WebKitWebView* view, GdkEvent* event) {
    // The event holds its own reference on the window, which gdk_event_free releases.
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view))));
    event->any.send_event = TRUE;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(view)));
    // Key events take the seat's keyboard; pointer and scroll events take its pointer.
    gdk_event_set_device(event, event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE
                                    ? gdk_seat_get_keyboard(seat)
                                    : gdk_seat_get_pointer(seat));
    gtk_widget_event(GTK_WIDGET(view), event);
    gdk_event_free(event);
}

}  // namespace ui::webkit
