#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/gtk/DesktopWindow.hpp"
#include "platform/ui/gtk/KeyboardDevice.hpp"
#include "platform/ui/gtk/PointerDevice.hpp"
#include "tests/web/WebTestSupport.hpp"

namespace webtest {

// The application's window, the phone's size, in the desktop window on the test's display: shown
// and driven as a person drives it, through the X server's pointer and keyboard (XTest), with what
// the person sees read back from the window's pixels. The desktop window is made at set-up and
// shown by show() (a root screen) or present() (views added to the window directly).
class WindowTest : public WebEngineTest {
protected:
    // A pixel as the X server holds it: red, green and blue in 0..255.
    using Pixel = std::array<int, 3>;

    void SetUp() override;
    // The devices, the desktop window and the window go, in that order: each uses the next.
    void TearDown() override;

    // Shows root in the window with the desktop's services, as the application does, and then
    // present()s it; configure, if given, sets the desktop window up further before it shows.
    void show(const ui::ViewControllerPtr& root,
              const std::function<void(ui::DesktopWindow&)>& configure = {});
    // Shows the desktop window, waits until the X server shows it too (a click before that lands
    // on the desktop behind), and makes the pointer and keyboard that drive it.
    void present();

    // Clicks at location through the X server, then settles.
    void click(ui::Point location);
    // Presses the key of GDK key value keyval with GDK's modifiers held, then settles.
    void press(unsigned keyval, unsigned modifiers = 0);
    // Runs the loop to rest and moves its clock on by settleTime_, so that the animations the
    // input started end, then redraws (as after each turn of the running application's loop).
    void settle();
    // Lets the window draw what the views changed, and GTK handle what it has pending.
    void redraw();
    // Lets the display's next frames draw what the views changed, waiting for one at most limit
    // on the wall clock (a frame that nothing asks for never comes), and GTK handle what it has
    // pending.
    void drawFrames(std::chrono::milliseconds limit);

    // The window's pixels in rect, row by row, as the X server holds them.
    std::vector<Pixel> seen(ui::Rect rect);
    // How many of rect's pixels pass test, and which share of them (0 when none can be read).
    int countSeen(ui::Rect rect, const std::function<bool(const Pixel&)>& test);
    double shareSeen(ui::Rect rect, const std::function<bool(const Pixel&)>& test);
    // No channel above 0.45: text, lines and the dark grounds laid over a page.
    static bool isDark(const Pixel& pixel);
    int darkPixels(ui::Rect rect) { return countSeen(rect, isDark); }

    // Until page has loaded and its picture shows its text near its top, as a reader first sees
    // an article; false if it does not within the guard.
    bool waitForText(ui::WebView& page);

    // How far settle() moves the clock: a second, two of a caret's half periods, so that it shows
    // as it did after the last key.
    core::Duration settleTime_ = core::seconds(1);
    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<ui::DesktopWindow> host_;
    std::unique_ptr<ui::PointerDevice> pointer_;
    std::unique_ptr<ui::KeyboardDevice> keyboard_;
};

}  // namespace webtest
