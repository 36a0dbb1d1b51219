#pragma once

// What the Escape key closes: a sheet, a menu or an alert over the screens, or a page that is a
// viewer (the picture viewer). A view takes it, or the view controller whose view it is; it
// closes as its own way out closes it (a tap beside a sheet, its close or cancel button, the
// viewer's back button).
class Escapable {
public:
    virtual ~Escapable() = default;

    // Closes as the user's own way out would; false when there is nothing to close now (already
    // closing, a menu not shown).
    virtual bool performEscape() = 0;

    // Closes what stands topmost on screen: the frontmost shown view, in the windows from the top,
    // that is Escapable (or whose view controller is) or that is one of the platform's alerts or
    // action sheets, which close through their cancel button (an alert of one button through
    // that one). What it finds there answers; nothing beneath it is tried, as nothing beneath a
    // sheet can be clicked. False when nothing closed.
    static bool closeTopmost();
};
