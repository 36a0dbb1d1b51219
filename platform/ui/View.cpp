/*
 * Keeps a tree of views in which each view owns its subviews through shared pointers and keeps a
 * raw parent_ pointer upward. A view's place is stored as a center, bounds and transform, and its
 * frame is derived from them. Adding, moving and removing subviews call the will and did hooks in
 * a fixed order, and a change of window walks the whole subtree. setNeedsDisplay and
 * setNeedsLayout set flags and ask a visible window's screen to redraw. Points convert through the
 * root of each tree, and unhandled touches go up the responder chain while the window holds the
 * first responder.
 */
#include "platform/ui/View.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "platform/ui/Event.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

// count must be at least 1. The corners (0,0), (2,-1) and (3,1) give {0, -1, 3, 2}.
Rect boundingBox(const Point* corners, int count) {
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Tells every view of the subtree that its window changed, a view before its subviews and the
// subviews from the last to the first. Recursive: view trees are shallow, and most subtrees that
// move are a single view, which should cost no list.
void didMoveToWindowInSubtree(View& root) {
    // A view hears of the change before its subviews.
    root.didMoveToWindow();
    // By index, so that a call-back that changes the tree cannot leave a dangling iterator.
    const auto& children = root.subviews();
    for (std::size_t i = children.size(); i-- > 0;) {
        // A call-back may shrink the list, so indexes past its end are skipped.
        if (i < children.size()) didMoveToWindowInSubtree(*children[i]);
    }
}

// The middle of the bounds, the point that the center of a view stands for in its own space.
Point boundsMiddle(const Rect& b) { return {b.x() + b.width() / 2, b.y() + b.height() / 2}; }

}  // namespace

// A frame of {10, 20, 100, 50} gives center (60, 45) and bounds {0, 0, 100, 50}, and an identity
// transform gives that frame back.
View::View(Rect frame) : center_(frame.center()), bounds_(0, 0, frame.width(), frame.height()) {}

View::~View() {
    for (const ViewPtr& child : subviews_) {
        // A child kept alive elsewhere would otherwise hold a raw parent_ to freed memory, which
        // isDescendantOf, window and markScreen follow.
        if (child->parent_ == this) child->parent_ = nullptr;
    }
}

// --- Geometry ---

Rect View::frame() const {
    // Untransformed, the frame is the bounds size centered on center_.
    if (transform_.isIdentity()) {
        return {center_.x - bounds_.width() / 2, center_.y - bounds_.height() / 2,
                bounds_.width(), bounds_.height()};
    }
    // Otherwise the bounds corners, centered on the origin, are transformed and boxed. A 100 by 50
    // view turned a quarter turn gives a 50 by 100 box around the center.
    double w = bounds_.width() / 2, h = bounds_.height() / 2;
    Point corners[4] = {transform_.apply({-w, -h}), transform_.apply({w, -h}),
                        transform_.apply({w, h}), transform_.apply({-w, h})};
    return boundingBox(corners, 4).offsetBy(center_.x, center_.y);
}

void View::setFrame(Rect frame) {
    // The bounds origin, the scroll offset, is kept; only the size follows the frame.
    Rect newBounds = bounds_;
    newBounds.size = frame.size;
    // Under a quarter turn the bounds lie across the frame, as the platform's layers have it, so
    // that a turned view still covers the frame it is given (a table turned to page sideways).
    const Transform& t = transform_;
    constexpr double kEpsilon = 1e-9;
    // A quarter turn leaves a and d at 0 and b and c at ±1: a 300 by 200 frame then gives 200 by
    // 300 bounds. Any other transform takes the frame's size as it is.
    if (std::abs(t.a) < kEpsilon && std::abs(t.d) < kEpsilon &&
        std::abs(std::abs(t.b) - 1) < kEpsilon && std::abs(std::abs(t.c) - 1) < kEpsilon) {
        newBounds.size = {frame.height(), frame.width()};
    }
    setBounds(newBounds);
    setCenter(frame.center());
}

void View::setBounds(Rect bounds) {
    if (bounds == bounds_) return;
    Rect old = bounds_;
    // Noted before assigning, so both the old and the new value are passed.
    noteChange(AnimatedProperty::Bounds, old, bounds);
    bounds_ = bounds;
    // Called after bounds_ is set, so it measures the change from the old size to the new one.
    if (old.size != bounds.size) resizeSubviews(old.size);
    // A new origin scrolls the content: subviews move on screen.
    setNeedsLayout();
    setNeedsDisplay();
}

void View::setCenter(Point center) {
    if (center == center_) return;
    noteChange(AnimatedProperty::Center, center_, center);
    center_ = center;
    setNeedsDisplay();
}

void View::setTransform(const Transform& transform) {
    if (transform == transform_) return;
    noteChange(AnimatedProperty::Transform, transform_, transform);
    transform_ = transform;
    setNeedsDisplay();
}

// Each child's margins and size along an axis absorb the change by its autoresizing mask.
void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    double dw = bounds_.width() - oldSize.width;
    double dh = bounds_.height() - oldSize.height;
    if (dw == 0 && dh == 0) return;
    // The change is shared among the flexible parts in proportion to their sizes, or evenly when
    // they are all zero, as the platform does.
    auto distribute = [](double delta, bool flexA, double a, bool flexB, double b, bool flexC,
                         double c, double& outA, double& outB, double& outC) {
        outA = outB = outC = 0;
        // A change of 30 over a flexible left margin of 10 and width of 50 gives +5 and +25. With
        // both flexible sizes at zero, each gets 15. Nothing is flexible: no change.
        double total = (flexA ? a : 0) + (flexB ? b : 0) + (flexC ? c : 0);
        int count = int(flexA) + int(flexB) + int(flexC);
        if (count == 0) return;
        if (total > 0) {
            if (flexA) outA = delta * a / total;
            if (flexB) outB = delta * b / total;
            if (flexC) outC = delta * c / total;
        } else {
            if (flexA) outA = delta / count;
            if (flexB) outB = delta / count;
            if (flexC) outC = delta / count;
        }
    };
    for (const ViewPtr& child : subviews_) {
        unsigned mask = child->autoresizingMask_;
        if (mask == AutoresizingNone) continue;
        Rect f = child->frame();
        // The right and bottom margins are measured against the old size.
        double left = f.x(), right = oldSize.width - f.maxX();
        double top = f.y(), bottom = oldSize.height - f.maxY();
        double dLeft, dWidth, dRight, dTop, dHeight, dBottom;
        distribute(dw, mask & FlexibleLeftMargin, left, mask & FlexibleWidth, f.width(),
                   mask & FlexibleRightMargin, right, dLeft, dWidth, dRight);
        distribute(dh, mask & FlexibleTopMargin, top, mask & FlexibleHeight, f.height(),
                   mask & FlexibleBottomMargin, bottom, dTop, dHeight, dBottom);
        // Sizes are clamped at zero, and setFrame applies the quarter-turn swap for turned
        // children.
        child->setFrame({f.x() + dLeft, f.y() + dTop, std::max(0.0, f.width() + dWidth),
                         std::max(0.0, f.height() + dHeight)});
    }
}

// --- Tree ---

void View::addSubview(const ViewPtr& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const ViewPtr& view, std::size_t index) {
    // Null, the view itself, or an ancestor of this view would make a cycle, so each is ignored.
    if (!view || view.get() == this || isDescendantOf(*view)) return;
    ViewPtr self = core::sharedFrom(this);
    ViewPtr old = view->superview();
    if (old.get() == this) {
        // Already here: only the order changes.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t from = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The erase shifted later entries. With [A, B, C], moving A to index 3 gives index 2 and
        // [B, C, A].
        if (index > from) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        setNeedsDisplay();
        return;
    }
    // Compared before any link changes; the hooks run in this order: willMoveToSuperview, window
    // leave, removal from the old parent, link, didMoveToSuperview, didMoveToWindow walk, then
    // didAddSubview.
    std::shared_ptr<Window> oldWindow = view->window();
    std::shared_ptr<Window> newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWindowChange(newWindow.get());
    if (old) {
        old->willRemoveSubview(view.get());
        std::erase(old->subviews_, view);
        old->setNeedsLayout();
        old->setNeedsDisplay();
    }
    view->superview_ = self;
    view->parent_ = this;
    // An index past the end appends, putting the view in front.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->didMoveToSuperview();
    if (oldWindow != newWindow) didMoveToWindowInSubtree(*view);
    didAddSubview(view.get());
    setNeedsLayout();
    setNeedsDisplay();
}

void View::insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not found puts the view in front.
    insertSubview(view, it == subviews_.end() ? subviews_.size()
                                              : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // One past the sibling; insertSubview moves the index down when the view already sat below it.
    insertSubview(view, it == subviews_.end()
                            ? subviews_.size()
                            : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const ViewPtr& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // The end of the list is drawn last and hit-tested first.
    std::rotate(it, it + 1, subviews_.end());
    setNeedsDisplay();
}

void View::sendSubviewToBack(const ViewPtr& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    std::rotate(subviews_.begin(), it, it + 1);
    setNeedsDisplay();
}

void View::removeFromSuperview() {
    ViewPtr parent = superview();
    if (!parent) return;
    ViewPtr self = core::sharedFrom(this);
    // When sharedFrom yields no owner, the view stays where it is.
    if (self) parent->detachSubview(self);
}

void View::detachSubview(const ViewPtr& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    std::shared_ptr<Window> oldWindow = window();
    view->willMoveToSuperview(nullptr);
    // The first responder in the subtree resigns and willMoveToWindow runs before the view is
    // unlinked.
    if (oldWindow) view->notifyWindowChange(nullptr);
    willRemoveSubview(view.get());
    // Keep the view alive through its own call-backs even if this was its last owner.
    ViewPtr keep = view;
    // Found again: the call-backs above may have changed the list, so the earlier iterator may be
    // stale.
    subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
    view->superview_.reset();
    view->parent_ = nullptr;
    view->didMoveToSuperview();
    if (oldWindow) didMoveToWindowInSubtree(*view);
    setNeedsLayout();
    setNeedsDisplay();
}

void View::notifyWindowChange(Window* newWindow) {
    // The first responder loses its place when its subtree leaves the window.
    if (std::shared_ptr<Window> current = window()) {
        if (ViewPtr responder = current->firstResponder()) {
            if (responder.get() == this || responder->isDescendantOf(*this)) {
                // Resigns while the subtree is still in the old window, before willMoveToWindow.
                responder->resignFirstResponder();
            }
        }
    }
    willMoveToWindowInSubtree(newWindow);
}

void View::willMoveToWindowInSubtree(Window* newWindow) {
    // A view that asks for frames asks the window it is in.
    if (needsFrames_) {
        // window() is still the old window here, because the tree is relinked only after this
        // walk.
        if (std::shared_ptr<Window> old = window()) old->removeFrameView(*this);
        if (newWindow) newWindow->addFrameView(*this);
    }
    // In the order of the walk that moves the subtree in (see didMoveToWindowInSubtree).
    willMoveToWindow(newWindow);
    for (std::size_t i = subviews_.size(); i-- > 0;) {
        if (i < subviews_.size()) subviews_[i]->willMoveToWindowInSubtree(newWindow);
    }
}

bool View::isDescendantOf(const View& ancestor) const {
    // A view counts as its own descendant.
    for (const View* v = this; v; v = v->parent_) {
        if (v == &ancestor) return true;
    }
    return false;
}

std::shared_ptr<Window> View::window() const {
    for (const View* v = this; v; v = v->parent_) {
        // The first view flagged as a window, this one included.
        if (v->isWindow_) {
            // Empty while the window is being destroyed, as its weak pointers are.
            ViewPtr owner = core::sharedFrom(const_cast<View*>(v));
            return std::static_pointer_cast<Window>(owner);
        }
    }
    return nullptr;
}

ViewPtr View::viewWithTag(std::int64_t tag) {
    // Depth first: this view, then each subview from the first to the last.
    if (tag_ == tag) return core::sharedFrom(this);
    for (const ViewPtr& child : subviews_) {
        if (ViewPtr found = child->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// --- Appearance ---

void View::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    setNeedsDisplay();
    // Showing again restores nothing; only hiding takes focus away.
    if (hidden) {
        // A hidden view cannot keep typing focus.
        if (std::shared_ptr<Window> w = window()) {
            if (ViewPtr responder = w->firstResponder()) {
                if (responder.get() == this || responder->isDescendantOf(*this)) {
                    responder->resignFirstResponder();
                }
            }
        }
    }
}

void View::setAlpha(double alpha) {
    // NaN becomes 0 and 1.5 becomes 1.
    alpha = std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    noteChange(AnimatedProperty::Alpha, alpha_, alpha);
    alpha_ = alpha;
    setNeedsDisplay();
}

void View::setBackgroundColor(std::optional<Color> color) {
    if (color == backgroundColor_) return;
    // Only a change between two colors is noted; setting or clearing a color happens at once.
    if (color && backgroundColor_) {
        noteChange(AnimatedProperty::BackgroundColor, *backgroundColor_, *color);
    }
    backgroundColor_ = color;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
    if (clips == layer_.masksToBounds) return;
    layer_.masksToBounds = clips;
    setNeedsDisplay();
}

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    setNeedsDisplay();
}

Layer& View::layer() {
    // A caller may change the layer through this reference, so it is redrawn.
    setNeedsDisplay();
    return layer_;
}

// --- Drawing ---

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    markScreen();
}

void View::markScreen() const {
    // Until the screen is drawn, a second mark tells it nothing new.
    if (Window::screenNeedsDisplay()) return;
    const View* root = this;
    while (root->parent_) root = root->parent_;
    // A view outside a visible window marks nothing; its needsDisplay_ remains for when it is
    // shown.
    if (root->isWindow_ && static_cast<const Window*>(root)->isVisible()) {
        Window::setScreenNeedsDisplay();
    }
}

void View::setNeedsFrames(bool needs) {
    if (needs == needsFrames_) return;
    needsFrames_ = needs;
    std::shared_ptr<Window> w = window();
    // Without a window, willMoveToWindowInSubtree registers the view when it joins one.
    if (!w) return;
    if (needs) {
        w->addFrameView(*this);
    } else {
        w->removeFrameView(*this);
    }
}

// --- Layout ---

void View::setNeedsLayout() {
    needsLayout_ = true;
    markScreen();
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before layoutSubviews, so a setNeedsLayout during layout holds for the next
        // pass. A parent lays out before its children.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Layout may add or remove subviews; walk a copy.
    std::vector<ViewPtr> children = subviews_;
    for (const ViewPtr& child : children) child->layoutIfNeeded();
}

void View::sizeToFit() {
    Rect f = frame();
    Size fitted = sizeThatFits(f.size);
    // The origin stays; only the size follows sizeThatFits.
    setFrame({f.x(), f.y(), fitted.width, fitted.height});
}

void View::draw(GraphicsContext&, Rect) {}

// --- Input ---

ViewPtr View::hitTest(Point point, const Event* event) {
    // Under 0.01 alpha a view counts as invisible and takes no touch. A subview outside its
    // parent's bounds is never reached.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    if (!pointInside(point, event)) return nullptr;
    // From the last subview, the frontmost, back.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const ViewPtr& child = *it;
        Point local = child->convertPointFrom(point, this);
        if (ViewPtr hit = child->hitTest(local, event)) return hit;
    }
    return core::sharedFrom(this);
}

// The bounds origin is included, so a scrolled point tests against the visible part.
bool View::pointInside(Point point, const Event*) const { return bounds_.contains(point); }

namespace {

// A point in v's coordinates, in its superview's.
Point toSuperview(const View& v, Point p) {
    // Bounds {0, 0, 100, 50}, center (60, 45) and an identity transform take (0, 0) to (10, 20);
    // with bounds origin y 100, (0, 100) maps there too.
    Point d = sub(p, boundsMiddle(v.bounds()));
    return add(v.center(), v.transform().apply(d));
}

Point fromSuperview(const View& v, Point p) {
    // A transform that cannot be inverted acts as identity here.
    Point d = v.transform().inverted().apply(sub(p, v.center()));
    return add(d, boundsMiddle(v.bounds()));
}

// The point in the coordinates of the root of v's tree (the window for views on screen).
Point toRoot(const View& v, Point p) {
    const View* current = &v;
    ViewPtr parent = current->superview();
    while (parent) {
        p = toSuperview(*current, p);
        current = parent.get();
        parent = current->superview();
    }
    // The root itself (a window) may sit anywhere on the screen.
    return toSuperview(*current, p);
}

Point fromRoot(const View& v, Point p) {
    std::vector<const View*> chain{&v};
    for (ViewPtr parent = v.superview(); parent; parent = parent->superview()) {
        chain.push_back(parent.get());
    }
    // Applied from the root down to the view.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = fromSuperview(**it, p);
    return p;
}

}  // namespace

Point View::convertPointTo(Point point, const View* view) const {
    Point screen = toRoot(*this, point);
    // A null view means the root's coordinates.
    return view ? fromRoot(*view, screen) : screen;
}

Point View::convertPointFrom(Point point, const View* view) const {
    // Fast path for the common case of a direct superview.
    if (view && superview().get() == view) return fromSuperview(*this, point);
    Point screen = view ? toRoot(*view, point) : point;
    return fromRoot(*this, screen);
}

Rect View::convertRectTo(Rect rect, const View* view) const {
    Point corners[4] = {convertPointTo(rect.origin, view),
                        convertPointTo({rect.maxX(), rect.y()}, view),
                        convertPointTo({rect.maxX(), rect.maxY()}, view),
                        convertPointTo({rect.x(), rect.maxY()}, view)};
    // Each corner is converted and then boxed, so a turned rectangle grows to cover all four.
    return boundingBox(corners, 4);
}

Rect View::convertRectFrom(Rect rect, const View* view) const {
    Point corners[4] = {convertPointFrom(rect.origin, view),
                        convertPointFrom({rect.maxX(), rect.y()}, view),
                        convertPointFrom({rect.maxX(), rect.maxY()}, view),
                        convertPointFrom({rect.x(), rect.maxY()}, view)};
    return boundingBox(corners, 4);
}

std::shared_ptr<core::Object> View::nextResponder() const {
    // A view's controller, when set, comes before its superview.
    if (auto controller = viewDelegate_.lock()) return controller;
    return superview();
}

// Unhandled touches travel up the chain of views, as the platform's responders do.
void View::touchesBegan(const std::vector<Touch>& touches, const Event& event) {
    // A controller as next responder is not a View, so the touches stop there.
    if (auto next = std::dynamic_pointer_cast<View>(nextResponder())) next->touchesBegan(touches, event);
}
void View::touchesMoved(const std::vector<Touch>& touches, const Event& event) {
    if (auto next = std::dynamic_pointer_cast<View>(nextResponder())) next->touchesMoved(touches, event);
}
void View::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    if (auto next = std::dynamic_pointer_cast<View>(nextResponder())) next->touchesEnded(touches, event);
}
void View::touchesCancelled(const std::vector<Touch>& touches, const Event& event) {
    if (auto next = std::dynamic_pointer_cast<View>(nextResponder())) {
        next->touchesCancelled(touches, event);
    }
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // A null or already added recognizer is ignored.
    if (!recognizer) return;
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) !=
        gestureRecognizers_.end()) {
        return;
    }
    gestureRecognizers_.push_back(recognizer);
    recognizer->setView(core::sharedFrom(this));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    gestureRecognizers_.erase(it);
    recognizer->setView({});
}

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder() || hidden_) return false;
    std::shared_ptr<Window> w = window();
    if (!w) return false;
    ViewPtr self = core::sharedFrom(this);
    ViewPtr current = w->firstResponder();
    // Already the first responder: success with no hooks.
    if (current == self) return true;
    // The current responder may refuse to resign, which keeps it in place.
    if (current && !current->resignFirstResponder()) return false;
    w->setFirstResponder(self);
    return true;
}

bool View::resignFirstResponder() {
    std::shared_ptr<Window> w = window();
    // Clears the window's responder only when it is this view, and never refuses.
    if (w && w->firstResponder().get() == this) w->setFirstResponder(nullptr);
    return true;
}

bool View::isFirstResponder() const {
    std::shared_ptr<Window> w = window();
    return w && w->firstResponder().get() == this;
}

bool View::endEditing(bool force) {
    std::shared_ptr<Window> w = window();
    if (!w) return true;
    ViewPtr responder = w->firstResponder();
    // Nothing to end, in a window or out of one, counts as success.
    if (!responder || !(responder.get() == this || responder->isDescendantOf(*this))) return true;
    bool resigned = responder->resignFirstResponder();
    // With force, the window drops the responder even when it refused.
    if (!resigned && force) w->setFirstResponder(nullptr);
    return resigned || force;
}

// --- Dump ---

std::string View::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The mangled name is kept when demangling fails, and the buffer is freed either way.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // "ui::TextView" becomes "TextView".
    if (name.rfind("ui::", 0) == 0) name.erase(0, 4);
    return name;
}

void View::dumpAttributes(std::vector<std::string>&) const {}

}  // namespace ui
