#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>

namespace ui::webkit {

// Whether a picture is one colour throughout: what a page shows before anything of it is drawn
// (WebKit's background, or the widget's while WebKit holds its first paint back).
bool isBlankPicture(cairo_surface_t* surface);

// Tells which of the pictures drawn from a page's widget show the page committed last. Until
// WebKit's first frame of the new page reaches the widget, it shows a blank or what the page
// before left in it (a page taken again from an engine that went keeps its last page's frame),
// and on a busy machine that frame can arrive well after the commit: neither is the new page's.
// Main thread only.
class WidgetPictureGate {
public:
    // A load began; shown is what the widget shows now, left by the page before.
    void loadStarted(cairo_surface_t* shown);
    // The load was committed: the widget has yet to show its page.
    void committed();
    // Whether picture, drawn from the widget since the commit, shows the committed page: it is
    // neither blank nor what the page before left. Once one has, every later one does.
    bool showsPage(cairo_surface_t* picture);
    bool pageShown() const { return shown_; }

private:
    std::optional<std::uint64_t> before_;
    bool shown_ = false;
};

}  // namespace ui::webkit
