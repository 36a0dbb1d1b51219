#pragma once

namespace ui {

class DesktopWindow;

// The X server's keyboard, pressed through its XTest extension, so that a key takes the path a
// person's does: the server sends it to the window that has the keyboard, GTK delivers it to the
// desktop window. The device gives the desktop window the keyboard first when it does not have it,
// as a window manager does for the window clicked. Each call returns once the desktop window has
// handled the key (what it hands on to the screens is then a task waiting on the main run loop),
// or false when the key did not arrive within a generous limit. A key value the server's keyboard
// has no key for (a dead key, a Chinese character) is put on a spare key first, as a person's
// layout would have it; the device gives that key back when it goes.
class KeyboardDevice {
public:
    // Whether the display is an X server that takes XTest's events. Main thread.
    static bool available();

    // The window must outlive the device.
    explicit KeyboardDevice(DesktopWindow& window);
    ~KeyboardDevice();
    KeyboardDevice(const KeyboardDevice&) = delete;
    KeyboardDevice& operator=(const KeyboardDevice&) = delete;

    // Presses and lets go the key of GDK key value keyval, holding the modifiers (GDK's masks:
    // GDK_SHIFT_MASK, GDK_CONTROL_MASK, GDK_MOD1_MASK for Alt) down around it. False when the
    // server's keyboard has no such key and none is spare.
    bool press(unsigned keyval, unsigned modifiers = 0);

private:
    // The spare key, now for keyval; 0 when there is none.
    unsigned spareKeyFor(unsigned keyval);

    DesktopWindow& window_;
    unsigned spareKey_ = 0;  // the key code lent, and the key value it has now
    unsigned spareKeyval_ = 0;
};

}  // namespace ui
