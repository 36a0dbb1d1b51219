#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/Transform.hpp"

namespace ui {

class View;
class Window;
class GestureRecognizer;
class GraphicsContext;  // drawing target, see Renderer.hpp
struct Touch;
struct Event;

using ViewPtr = std::shared_ptr<View>;

// Makes an object in two phases: construction, then its virtual init(), so that subclasses take
// part in set-up. Every view and controller is made this way.
template <class T, class... Args>
std::shared_ptr<T> create(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    object->init();
    return object;
}

enum Autoresizing : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Left, Right };

// What the platform keeps on a view's layer: rounding, border, clipping, shape mask, shadow.
struct Layer {
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    bool masksToBounds = false;
    std::optional<Path> mask;  // only what lies inside the path is drawn
    double shadowOpacity = 0;
    double shadowRadius = 3;
    Size shadowOffset{0, -3};
    Color shadowColor = Color::black();
};

// The properties that animations move (see Animation.hpp).
enum class AnimatedProperty { Center, Bounds, Alpha, Transform, BackgroundColor };
using AnimatedValue = std::variant<Point, Rect, double, Transform, Color>;

// A rectangle on screen that draws itself and holds subviews. Subviews are owned; the superview
// is a weak reference. Geometry follows the platform: the frame is derived from the center, the
// bounds and the transform.
class View : public core::Object {
public:
    explicit View(Rect frame = {});
    ~View() override;

    virtual void init() {}

    // --- Geometry ---
    Rect frame() const;
    void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    void setBounds(Rect bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    const Transform& transform() const { return transform_; }
    void setTransform(const Transform& transform);

    // --- Tree ---
    ViewPtr superview() const { return superview_.lock(); }
    // Whether view is this view's superview, without taking a reference to it.
    bool isSubviewOf(const View& view) const { return parent_ == &view; }
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    // Adding a view that is already a subview moves it to the front; adding a view of another
    // superview moves it here. Adding a view to itself or to one of its own subviews is refused.
    void addSubview(const ViewPtr& view);
    // Makes a view (see create()) and adds it on top: `auto title = bar->addNewSubview<Label>(r);`.
    template <class T, class... Args>
    std::shared_ptr<T> addNewSubview(Args&&... args) {
        auto view = create<T>(std::forward<Args>(args)...);
        addSubview(view);
        return view;
    }
    void insertSubview(const ViewPtr& view, std::size_t index);
    // Makes room for count subviews in all, for a view that knows how many it is about to get.
    void reserveSubviews(std::size_t count) { subviews_.reserve(count); }
    void insertSubviewBelow(const ViewPtr& view, const ViewPtr& sibling);
    void insertSubviewAbove(const ViewPtr& view, const ViewPtr& sibling);
    void bringSubviewToFront(const ViewPtr& view);
    void sendSubviewToBack(const ViewPtr& view);
    // Virtual so that a view which animates its own exit does so whoever removes it.
    virtual void removeFromSuperview();
    bool isDescendantOf(const View& ancestor) const;
    // The window this view is in, if any.
    std::shared_ptr<Window> window() const;

    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    ViewPtr viewWithTag(std::int64_t tag);

    // --- Appearance ---
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color);
    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool clips);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // The layer is changed through this reference, so taking it marks the view for display.
    Layer& layer();
    const Layer& layer() const { return layer_; }

    // --- Layout ---
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    // Layout runs before the next drawing, so the screen is marked too (see setNeedsDisplay).
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view and its subtree where needed.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const { return bounds_.size.width > 0 ? bounds_.size : size; }
    void sizeToFit();

    // --- Drawing ---
    // What the view draws has changed: it is to be drawn again, and so is the screen when the
    // view is in a window that is shown (Window::screenNeedsDisplay). Every setter that changes
    // what a view draws, or where, calls it; a subclass calls it for what it draws itself.
    void setNeedsDisplay();
    // Marked and not drawn since (the renderer clears it).
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }
    // Custom drawing in the view's own coordinates, after the background and before subviews.
    virtual void draw(GraphicsContext& context, Rect rect);

    // --- Frames ---
    // A view whose picture changes with the clock alone (a sequence of pictures, a turning
    // spinner) asks for the display's frames while it shows one. While it is in a window,
    // frameDue() is called on every frame of the display that it is shown on
    // (Window::displayFrame), and marks the view for display when what it shows has moved on. No
    // task is posted for it, so a virtual clock's run ends as before.
    void setNeedsFrames(bool needs);
    bool needsFrames() const { return needsFrames_; }
    virtual void frameDue() {}

    // --- Animation: what is on screen while an animation runs (see Animation.hpp) ---
    Point presentationCenter() const;
    Rect presentationBounds() const;
    Rect presentationFrame() const;
    double presentationAlpha() const;
    Transform presentationTransform() const;
    std::optional<Color> presentationBackgroundColor() const;

    // --- Input ---
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on) { userInteractionEnabled_ = on; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool on) { multipleTouchEnabled_ = on; }
    // The deepest visible, interactive view under point (in this view's coordinates).
    virtual ViewPtr hitTest(Point point, const Event* event = nullptr);
    virtual bool pointInside(Point point, const Event* event = nullptr) const;
    Point convertPointTo(Point point, const View* view) const;  // nullptr: screen coordinates
    Point convertPointFrom(Point point, const View* view) const;
    Rect convertRectTo(Rect rect, const View* view) const;
    Rect convertRectFrom(Rect rect, const View* view) const;

    virtual void touchesBegan(const std::vector<Touch>& touches, const Event& event);
    virtual void touchesMoved(const std::vector<Touch>& touches, const Event& event);
    virtual void touchesEnded(const std::vector<Touch>& touches, const Event& event);
    virtual void touchesCancelled(const std::vector<Touch>& touches, const Event& event);

    // Attaching calls recognizer->setView(this view) and detaching setView({}): GestureRecognizer
    // must offer `void setView(const std::weak_ptr<View>&)`.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }

    // The next responder: the view controller whose view this is, else the superview.
    virtual std::shared_ptr<core::Object> nextResponder() const;
    // Set by the view controller that owns this view as its root view.
    void setViewDelegate(std::weak_ptr<core::Object> controller) { viewDelegate_ = std::move(controller); }
    std::shared_ptr<core::Object> viewDelegate() const { return viewDelegate_.lock(); }

    // First responder (text input).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Ends editing in this view's subtree (resigns the first responder there).
    bool endEditing(bool force);

    // --- Tree hooks for subclasses ---
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }

    // --- Dump (see ViewDump.hpp) ---
    // The class name shown in dumps: the C++ class name without the ui:: namespace.
    virtual std::string className() const;
    // What this view shows, as "name=value" items (text, image name, offset...).
    virtual void dumpAttributes(std::vector<std::string>& out) const;

    // Animation bookkeeping (Animation.cpp owns it).
    struct RunningAnimation {
        AnimatedProperty property;
        AnimatedValue from;
        AnimatedValue to;
        core::TimePoint start;
        core::Duration duration;
        int curve = 0;
        std::uint64_t group = 0;
    };
    std::vector<RunningAnimation>& runningAnimations() { return animations_; }
    const std::vector<RunningAnimation>& runningAnimations() const { return animations_; }

private:
    friend class Window;
    void resizeSubviews(Size oldSize);
    void detachSubview(const ViewPtr& view);
    void notifyWindowChange(Window* newWindow);
    void willMoveToWindowInSubtree(Window* newWindow);
    void noteChange(AnimatedProperty property, const AnimatedValue& from, const AnimatedValue& to);
    // Marks the screen when this view is in a window that is shown.
    void markScreen() const;

    Point center_;
    Rect bounds_;
    Transform transform_;
    std::weak_ptr<View> superview_;
    // The same superview as a plain pointer, cleared by the superview's destructor: walking up
    // to the window on every insertion must not lock a weak pointer at each level.
    View* parent_ = nullptr;
    // Set by Window, so finding the window needs no cast at each level.
    bool isWindow_ = false;
    std::vector<ViewPtr> subviews_;
    std::int64_t tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    std::optional<Color> backgroundColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    Layer layer_;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    bool needsFrames_ = false;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::weak_ptr<core::Object> viewDelegate_;
    std::vector<RunningAnimation> animations_;
};

}  // namespace ui
