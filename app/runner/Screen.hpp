#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ImagePickerController.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/WebView.hpp"

namespace runner {

// What the windows on screen show, as a script sees it: texts to find, a text dump and a picture.
class Screen {
public:
    Screen() = delete;

    // Lays out every window on screen where needed, as drawing a frame would: what a script
    // finds, taps and sees is the laid-out screen.
    static void layout();

    // The text a view shows itself: a label's, a text field's (its placeholder while empty,
    // nothing while it hides what was typed), a text view's; empty for other views.
    static std::string shownText(const ui::View& view);

    // Whether some part of view can be seen: it and its ancestors are neither hidden nor
    // transparent, its window is on screen, and the views that clip it leave some of it.
    static bool isVisible(const ui::View& view);

    // Whether an animation moves view, or one of its superviews (its window among them).
    static bool isMoving(const ui::View& view);

    // Whether an animation runs anywhere in a window on screen.
    static bool isAnimating();

    // The web views that can be seen, in every window on screen.
    static std::vector<std::shared_ptr<ui::WebView>> visibleWebViews();

    // Whether what is typed now goes into a field that hides it (a password's).
    static bool typingIsHidden();

    // The topmost visible view showing text: one whose text is exactly text if there is any,
    // else one whose text contains it. Windows are searched from the top one down, and within a
    // window in the reverse of drawing order. nullptr when no visible view shows it.
    static ui::ViewPtr findShowing(std::string_view text);

    // The view dump of every window on screen, bottom to top, hidden views left out.
    static std::string dump();

    // The picture picker presented on screen (the camera or the album), if any.
    static std::shared_ptr<ui::ImagePickerController> imagePicker();

    // Every window on screen drawn into one picture of the device's screen, at its scale, as a
    // PNG file; false when it cannot be written.
    static bool writePng(const std::filesystem::path& file);
};

}  // namespace runner
