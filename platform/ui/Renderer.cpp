#include "platform/ui/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// Views fainter than this are not drawn, as the screen leaves them out of hit testing too.
constexpr double kInvisibleAlpha = 0.01;

bool drawn(const View& view) {
    return !view.isHidden() && view.presentationAlpha() >= kInvisibleAlpha;
}

// The part of a view's own coordinates that its drawing can touch: its bounds and, unless it clips
// them, what its subviews draw. Nothing is drawn outside a view's bounds but its subviews.
Rect drawnExtent(const View& view, Rect bounds) {
    double minX = bounds.x(), minY = bounds.y(), maxX = bounds.maxX(), maxY = bounds.maxY();
    if (!view.layer().masksToBounds) {
        for (const ViewPtr& child : view.subviews()) {
            if (!drawn(*child)) continue;
            const Rect childBounds = child->presentationBounds();
            const Rect inChild = drawnExtent(*child, childBounds);
            // The child's coordinates as renderSubview places them in ours.
            const Point center = child->presentationCenter();
            const Transform& transform = child->presentationTransform();
            const double ox = childBounds.x() + childBounds.width() / 2;
            const double oy = childBounds.y() + childBounds.height() / 2;
            for (Point corner : {Point{inChild.x(), inChild.y()}, Point{inChild.maxX(), inChild.y()},
                                 Point{inChild.x(), inChild.maxY()},
                                 Point{inChild.maxX(), inChild.maxY()}}) {
                const Point p = transform.apply({corner.x - ox, corner.y - oy});
                minX = std::min(minX, center.x + p.x);
                minY = std::min(minY, center.y + p.y);
                maxX = std::max(maxX, center.x + p.x);
                maxY = std::max(maxY, center.y + p.y);
            }
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// A faint view draws into a layer of its own, composited with its alpha. The layer covers only
// what the view can draw (with a point to spare, so that the clip's edge never falls on a drawn
// pixel): a layer the size of the whole target costs a frame's worth of memory to clear and blend.
void beginLayer(const View& view, GraphicsContext& context, Rect bounds) {
    context.clipToRect(drawnExtent(view, bounds).insetBy(-1, -1));
    context.beginTransparencyLayer();
}

}  // namespace

void Renderer::render(View& view, GraphicsContext& context) {
    if (view.isHidden()) return;
    double alpha = view.presentationAlpha();
    if (alpha < kInvisibleAlpha) return;
    Rect bounds = view.presentationBounds();
    context.save();
    context.translate(-bounds.x(), -bounds.y());
    if (alpha < 1) beginLayer(view, context, bounds);
    renderContent(view, context, bounds);
    if (alpha < 1) context.endTransparencyLayer(alpha);
    context.restore();
}

void Renderer::drawHierarchy(View& view, GraphicsContext& context, Rect rect) {
    Rect bounds = view.presentationBounds();
    if (rect.isEmpty() || bounds.isEmpty()) return;
    context.save();
    context.translate(rect.x(), rect.y());
    context.scale(rect.width() / bounds.width(), rect.height() / bounds.height());
    render(view, context);
    context.restore();
}

ImagePtr Renderer::renderImage(View& view, double scale, bool opaque) {
    Rect bounds = view.presentationBounds();
    if (bounds.isEmpty()) return nullptr;
    GraphicsContext context(bounds.size, scale, opaque);
    render(view, context);
    return context.makeImage();
}

bool Renderer::writePng(View& view, const std::filesystem::path& file, double scale) {
    ImagePtr image = renderImage(view, scale);
    return image && image->writePng(file);
}

void Renderer::renderSubview(View& view, GraphicsContext& context) {
    if (view.isHidden()) return;
    double alpha = view.presentationAlpha();
    if (alpha < kInvisibleAlpha) return;
    Rect bounds = view.presentationBounds();
    Point center = view.presentationCenter();
    context.save();
    // The layer's geometry: its centre in the superview's coordinates, the transform about the
    // centre, then the bounds' origin at the top left corner.
    context.translate(center.x, center.y);
    context.concat(view.presentationTransform());
    context.translate(-bounds.width() / 2 - bounds.x(), -bounds.height() / 2 - bounds.y());
    if (alpha < 1) beginLayer(view, context, bounds);
    renderContent(view, context, bounds);
    if (alpha < 1) context.endTransparencyLayer(alpha);
    context.restore();
}

void Renderer::renderContent(View& view, GraphicsContext& context, Rect bounds) {
    // Read-only: the layer's mutable accessor marks the view for display.
    const Layer& layer = std::as_const(view).layer();
    view.clearNeedsDisplay();
    const Rect& box = bounds;
    double radius = std::max(0.0, layer.cornerRadius);

    context.save();
    if (layer.mask) context.clipToPath(*layer.mask);

    // The corner radius rounds the background and border always, the content only when the
    // layer clips.
    if (std::optional<Color> background = view.presentationBackgroundColor()) {
        if (background->alpha > 0) {
            context.setFillColor(*background);
            context.fillPath(Path::roundedRect(box, radius));
        }
    }

    context.save();
    if (layer.masksToBounds) context.clipToPath(Path::roundedRect(box, radius));

    // A view draws into its own backing store, which ends at its bounds.
    context.save();
    context.clipToRect(box);
    view.draw(context, box);
    context.restore();

    // Drawing may change the tree (a label laying out its text); walk a copy.
    std::vector<ViewPtr> children = view.subviews();
    for (const ViewPtr& child : children) renderSubview(*child, context);
    context.restore();

    if (layer.borderWidth > 0) {
        // The border lies inside the bounds, above the content.
        double width = std::min(layer.borderWidth, std::min(box.width(), box.height()) / 2);
        context.setStrokeColor(layer.borderColor);
        context.setLineWidth(width);
        context.strokePath(Path::roundedRect(box.insetBy(width / 2, width / 2),
                                             std::max(0.0, radius - width / 2)));
    }
    context.restore();
}

}  // namespace ui
