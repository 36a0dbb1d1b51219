/*
 * Answers a script's questions about the windows on screen by walking their view trees directly.
 * It finds a visible view by its text, tells whether anything animates, and produces a text dump
 * or a PNG of the whole screen. Searches go through windows from the last listed to the first and,
 * within a window, through subviews in reverse before their parent, so the first match is the one
 * drawn on top. The queries that search, dump or draw call layout() first, so they see positions
 * as the next frame would. Visibility combines hidden flags, presentation alpha and clipping by
 * ancestors up to the window.
 */
#include "app/runner/Screen.hpp"

#include <algorithm>
#include <system_error>

#include "platform/ui/Animation.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewDump.hpp"
#include "platform/ui/Window.hpp"

namespace runner {

namespace {

// As faint as the renderer still draws.
constexpr double kInvisibleAlpha = 0.01;

ui::Rect intersection(const ui::Rect& a, const ui::Rect& b) {
    double left = std::max(a.x(), b.x());
    double top = std::max(a.y(), b.y());
    double right = std::min(a.maxX(), b.maxX());
    double bottom = std::min(a.maxY(), b.maxY());
    // Clamping to zero makes disjoint rectangles give an empty rect. For (0,0,10,10) and
    // (20,0,10,10), left is 20 and right is 10, so the width is 0.
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

// The subtree of view in the reverse of drawing order (the topmost first): later subviews and
// their subtrees lie above earlier ones, and every view above its superview.
template <class Match>
ui::ViewPtr topmostWhere(const ui::ViewPtr& view, const Match& matches) {
    const auto& subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        // Children are tried before the view itself, so a matching subview beats a matching
        // parent.
        if (auto found = topmostWhere(*it, matches)) return found;
    }
    return matches(*view) ? view : nullptr;
}

template <class Match>
ui::ViewPtr topmostOnScreenWhere(const Match& matches) {
    auto windows = ui::Window::windows();
    // The last window listed is taken as the topmost, so it is searched first.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (auto found = topmostWhere(*it, matches)) return found;
    }
    return nullptr;
}

bool anyAnimating(const ui::View& view) {
    // Looks at every view in the subtree, hidden ones included, and stops at the first one
    // animating.
    if (ui::Animation::isAnimating(view)) return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const ui::ViewPtr& child) { return anyAnimating(*child); });
}

void collectWebViews(const ui::ViewPtr& view, std::vector<std::shared_ptr<ui::WebView>>& out) {
    // A hidden view prunes its whole subtree. A visible web view's own subviews are still visited.
    if (view->isHidden()) return;
    if (auto web = std::dynamic_pointer_cast<ui::WebView>(view); web && Screen::isVisible(*web)) {
        out.push_back(web);
    }
    for (const ui::ViewPtr& child : view->subviews()) collectWebViews(child, out);
}

}  // namespace

void Screen::layout() {
    for (const auto& window : ui::Window::windows()) window->layoutIfNeeded();
}

std::string Screen::shownText(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->text();
    if (auto* field = dynamic_cast<const ui::TextField*>(&view)) {
        // A secure field holding text shows nothing, so a password is never found by its text. An
        // empty one still shows its placeholder.
        if (field->text().empty()) return field->placeholder();
        return field->isSecureTextEntry() ? std::string() : field->text();
    }
    if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) return textView->text();
    return {};
}

bool Screen::isVisible(const ui::View& view) {
    std::shared_ptr<ui::Window> window = view.window();
    if (!window || !window->isVisible()) return false;
    // Starts from the view's own bounds, converted to the space given by a null target. Every
    // ancestor's rect is converted the same way, so the intersections compare like with like.
    ui::Rect shown = view.convertRectTo(view.bounds(), nullptr);
    const ui::View* current = &view;
    ui::ViewPtr keep;  // keeps the ancestor being looked at alive
    while (current) {
        if (current->isHidden() || current->presentationAlpha() < kInvisibleAlpha) return false;
        bool isWindow = current == window.get();
        // Only clipping ancestors and the window itself cut the area; a view that does not clip
        // lets a child show outside it.
        if (isWindow || current->clipsToBounds()) {
            shown = intersection(shown, current->convertRectTo(current->bounds(), nullptr));
        }
        // The walk stops at the view's own window, so anything above the window in the tree is
        // never consulted.
        if (isWindow) break;
        keep = current->superview();
        current = keep.get();
    }
    // A view clipped entirely away leaves a zero-size rect and counts as invisible even though
    // nothing hides it.
    return !shown.isEmpty();
}

bool Screen::isMoving(const ui::View& view) {
    ui::ViewPtr keep;  // keeps the ancestor being looked at alive
    // Unlike isVisible, this walk does not stop at the window: it climbs until superview() gives
    // null.
    for (const ui::View* current = &view; current; current = keep.get()) {
        if (ui::Animation::isAnimating(*current)) return true;
        keep = current->superview();
    }
    return false;
}

bool Screen::isAnimating() {
    auto windows = ui::Window::windows();
    return std::any_of(windows.begin(), windows.end(),
                       [](const auto& window) { return anyAnimating(*window); });
}

std::vector<std::shared_ptr<ui::WebView>> Screen::visibleWebViews() {
    std::vector<std::shared_ptr<ui::WebView>> out;
    // Lays out first, so isVisible judges the web views by their current frames.
    layout();
    for (const auto& window : ui::Window::windows()) collectWebViews(window, out);
    return out;
}

bool Screen::typingIsHidden() {
    std::shared_ptr<ui::Window> window = ui::Window::keyWindow();
    ui::ViewPtr responder = window ? window->firstResponder() : nullptr;
    auto* field = dynamic_cast<const ui::TextField*>(responder.get());
    // Only the key window's first responder counts; a secure field focused in another window does
    // not.
    return field && field->isSecureTextEntry();
}

ui::ViewPtr Screen::findShowing(std::string_view text) {
    // An empty text would be found inside every view's text, so it finds nothing instead.
    if (text.empty()) return nullptr;
    layout();
    // Exact matches are tried across all windows before any partial one. Searching "Home" picks a
    // label reading exactly "Home" even when a "Home page" label lies above it.
    auto exact = topmostOnScreenWhere(
        [&](const ui::View& view) { return shownText(view) == text && isVisible(view); });
    if (exact) return exact;
    return topmostOnScreenWhere([&](const ui::View& view) {
        return shownText(view).find(text) != std::string::npos && isVisible(view);
    });
}

std::string Screen::dump() {
    std::string out;
    ui::ViewDump::Options options;
    options.skipHidden = true;
    layout();
    // Windows are appended in the order Window::windows() lists them, which is the reverse of the
    // order the searches use.
    for (const auto& window : ui::Window::windows()) out += ui::ViewDump::dump(*window, options);
    return out;
}

bool Screen::writePng(const std::filesystem::path& file) {
    const ui::Device& device = ui::Device::current();
    // An opaque context the size of the device's screen at its scale; each window is drawn at its
    // own frame within it.
    ui::GraphicsContext context(device.screenSize, device.scale, /*opaque=*/true);
    layout();
    for (const auto& window : ui::Window::windows()) {
        ui::Renderer::drawHierarchy(*window, context, window->frame());
    }
    ui::ImagePtr image = context.makeImage();
    if (!image) return false;
    std::error_code ec;
    // A failure to create the folder is kept in ec and not acted on; the result is the write's
    // alone.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return image->writePng(file);
}

}  // namespace runner

namespace runner {

std::shared_ptr<ui::ImagePickerController> Screen::imagePicker() {
    for (const auto& window : ui::Window::windows()) {
        // Follows each window's chain of presented controllers from its root, so a picker
        // presented on top of another presented screen is still found.
        for (auto controller = window->rootViewController(); controller;
             controller = controller->presentedViewController()) {
            if (auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(controller)) {
                return picker;
            }
        }
    }
    // A picker presented over a screen that is not a window's root.
    return ui::ImagePickerController::waiting();
}

}  // namespace runner
