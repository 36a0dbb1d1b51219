#pragma once

#include <filesystem>

#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/View.hpp"

namespace ui {

// Draws view trees with Cairo as the screen shows them: what is on screen while animations run
// (the presentation values), alpha, hidden views left out, background colour, the layer's corner
// radius, border, clipping and shape mask, transforms, and each view's own draw(). Nothing is laid
// out here; callers lay out first (layoutIfNeeded) when the tree may need it.
class Renderer {
public:
    Renderer() = delete;

    // The view's layer in its own coordinates (its bounds' origin at the context's origin), as the
    // platform's render-in-context does: the view's own position and transform are left out, its
    // alpha and hidden flag are not.
    static void render(View& view, GraphicsContext& context);
    // The view as on screen, its bounds fitted into rect of the context.
    static void drawHierarchy(View& view, GraphicsContext& context, Rect rect);

    // A snapshot of the view, the size of its bounds, at scale pixels a point (not positive: the
    // screen's); black where nothing is drawn when opaque, transparent otherwise.
    static ImagePtr renderImage(View& view, double scale = 0, bool opaque = false);
    // renderImage written as a PNG file; false when it cannot be written.
    static bool writePng(View& view, const std::filesystem::path& file, double scale = 0);

private:
    static void renderSubview(View& view, GraphicsContext& context);
    static void renderContent(View& view, GraphicsContext& context, Rect bounds);
};

}  // namespace ui
