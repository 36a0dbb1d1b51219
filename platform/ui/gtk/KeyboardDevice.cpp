#include "platform/ui/gtk/KeyboardDevice.hpp"

#include <gtk/gtk.h>

#include <utility>
#include <vector>

#include "platform/ui/gtk/DesktopWindow.hpp"
#include "platform/ui/gtk/GtkDisplay.hpp"
#include "platform/ui/gtk/PointerDevice.hpp"

// Last: Xlib defines macros (None, Status) that the view layer's own names would collide with.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace ui {

namespace {

// How long a key may take from the X server to the window's handler; running out means it went
// elsewhere.
constexpr guint kDeliveryLimitMs = 2000;

Display* xDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return GDK_DISPLAY_XDISPLAY(display);
}

void sendKey(Display* display, KeyCode code, bool down) {
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
}

}  // namespace

bool KeyboardDevice::available() {
    return PointerDevice::available();
}

KeyboardDevice::KeyboardDevice(DesktopWindow& window) : window_(window) {}

KeyboardDevice::~KeyboardDevice() {
    Display* display = xDisplay();
    if (!display || spareKey_ == 0) return;
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(display, static_cast<int>(spareKey_), 1, &none, 1);
    XSync(display, False);
}

unsigned KeyboardDevice::spareKeyFor(unsigned keyval) {
    Display* display = xDisplay();
    if (!display) return 0;
    if (spareKey_ == 0) {
        int low = 0;
        int high = 0;
        XDisplayKeycodes(display, &low, &high);
        int perKey = 0;
        KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perKey);
        if (!map) return 0;
        // The highest key with nothing on it, far from the keys a layout uses.
        for (int code = high; code >= low && spareKey_ == 0; --code) {
            bool empty = true;
            for (int level = 0; level < perKey; ++level) {
                if (map[(code - low) * perKey + level] != NoSymbol) empty = false;
            }
            if (empty) spareKey_ = static_cast<unsigned>(code);
        }
        XFree(map);
        if (spareKey_ == 0) return 0;
    }
    if (spareKeyval_ != keyval) {
        KeySym both[2] = {keyval, keyval};
        XChangeKeyboardMapping(display, static_cast<int>(spareKey_), 2, both, 1);
        XSync(display, False);
        spareKeyval_ = keyval;
        // GDK reads key values through its own copy of the map: wait until it has the new one.
        GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
        const bool known = GtkDisplay::handleEventsUntil(
            [&] {
                GdkKeymapKey* keys = nullptr;
                gint count = 0;
                bool found = false;
                if (gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count)) {
                    for (gint i = 0; i < count; ++i) {
                        if (keys[i].keycode == spareKey_) found = true;
                    }
                    g_free(keys);
                }
                return found;
            },
            kDeliveryLimitMs);
        if (!known) return 0;
    }
    return spareKey_;
}

bool KeyboardDevice::press(unsigned keyval, unsigned modifiers) {
    Display* display = xDisplay();
    GdkWindow* top = gtk_widget_get_window(window_.window());
    if (!display || !top) return false;
    KeyCode code = XKeysymToKeycode(display, keyval);
    if (code == 0) code = static_cast<KeyCode>(spareKeyFor(keyval));
    if (code == 0) return false;
    // A key value on the key's shifted level (a capital letter) takes Shift, as a person types it.
    if (XkbKeycodeToKeysym(display, code, 0, 0) != keyval &&
        XkbKeycodeToKeysym(display, code, 0, 1) == keyval) {
        modifiers |= GDK_SHIFT_MASK;
    }
    std::vector<KeyCode> held;
    const std::pair<unsigned, unsigned> modifierKeys[] = {{GDK_SHIFT_MASK, GDK_KEY_Shift_L},
                                                          {GDK_CONTROL_MASK, GDK_KEY_Control_L},
                                                          {GDK_MOD1_MASK, GDK_KEY_Alt_L}};
    for (const auto& [mask, sym] : modifierKeys) {
        if (!(modifiers & mask)) continue;
        const KeyCode modifier = XKeysymToKeycode(display, sym);
        if (modifier == 0) return false;
        held.push_back(modifier);
    }

    // The window takes the keyboard, as a window manager gives it to the window a person uses.
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const ::Window own = GDK_WINDOW_XID(top);
    if (focus != own) XSetInputFocus(display, own, RevertToParent, CurrentTime);

    // The window hears each key pressed, the modifiers too.
    const int expected = window_.keysHandled() + static_cast<int>(held.size()) + 1;
    for (KeyCode modifier : held) sendKey(display, modifier, true);
    sendKey(display, code, true);
    sendKey(display, code, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it) sendKey(display, *it, false);
    XSync(display, False);

    return GtkDisplay::handleEventsUntil([&] { return window_.keysHandled() >= expected; },
                                         kDeliveryLimitMs);
}

}  // namespace ui
