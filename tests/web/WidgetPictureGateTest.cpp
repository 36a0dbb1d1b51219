// Which pictures drawn from a page's widget are the committed page's: never a blank, never the
// frame the page before left in the widget.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/gtk/WidgetPictureGate.hpp"

namespace widget_picture_gate_test {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A picture in one colour, with a dark block where words would be when worded.
Surface picture(int width, int height, bool worded, double shade = 1.0) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                    &cairo_surface_destroy);
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, shade, shade, shade);
    cairo_paint(cr);
    if (worded) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 4, 4, width / 2, 6);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return surface;
}

TEST(WidgetPictureGateTest, OnlyAPictureThatIsNeitherBlankNorThePageBeforeShowsThePage) {
    const Surface before = picture(64, 48, true);
    const Surface blank = picture(64, 48, false);
    const Surface grey = picture(64, 48, false, 0.5);
    const Surface page = picture(64, 48, true, 0.9);

    ui::webkit::WidgetPictureGate gate;
    gate.loadStarted(before.get());
    gate.committed();
    EXPECT_FALSE(gate.showsPage(blank.get()));
    EXPECT_FALSE(gate.showsPage(grey.get())) << "a page's background alone is a blank";
    EXPECT_FALSE(gate.showsPage(before.get())) << "the frame the page before left";
    EXPECT_FALSE(gate.pageShown());
    EXPECT_TRUE(gate.showsPage(page.get()));
    EXPECT_TRUE(gate.pageShown());
    // Once the page has shown, whatever it shows is its own, a blank or a look like the page
    // before included.
    EXPECT_TRUE(gate.showsPage(blank.get()));
    EXPECT_TRUE(gate.showsPage(before.get()));

    // The next load: the widget shows the page that just showed, which is not the next one.
    gate.loadStarted(page.get());
    gate.committed();
    EXPECT_FALSE(gate.pageShown());
    EXPECT_FALSE(gate.showsPage(page.get()));
    EXPECT_TRUE(gate.showsPage(before.get())) << "only the latest load's frame is the old one";
}

TEST(WidgetPictureGateTest, TheSameWordsAtAnotherSizeAreANewFrame) {
    const Surface before = picture(64, 48, true);
    const Surface wider = picture(80, 48, true);
    ui::webkit::WidgetPictureGate gate;
    gate.loadStarted(before.get());
    gate.committed();
    EXPECT_TRUE(gate.showsPage(wider.get()));

    // A widget not drawn at the start leaves only blanks out.
    ui::webkit::WidgetPictureGate undrawn;
    undrawn.loadStarted(nullptr);
    undrawn.committed();
    EXPECT_FALSE(undrawn.showsPage(picture(64, 48, false).get()));
    EXPECT_TRUE(undrawn.showsPage(before.get()));
}

}  // namespace widget_picture_gate_test
