/*
 * Records, ends and displays the view animations made inside animate() blocks. animate() creates a
 * Group and lists it weakly in a registry by id. It pushes a Block onto a process-wide stack while
 * the caller's changes run, then posts a delayed task that ends the group. Each animatable setter
 * reaches View::noteChange, which reads the innermost Block, appends a RunningAnimation tagged
 * with the group id and counts it in the group's live. Replacing or removing an animation calls
 * interrupt, which lowers that count and at zero posts the completion with finished = false. The
 * presentation getters compute what is on screen from the main run loop's clock through
 * currentValue, ease and interpolate.
 */
#include "platform/ui/Animation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"

namespace ui {

namespace {

// One animate() call. The task that ends it owns it; the registry only looks it up, so a group
// whose run loop was thrown away (tests) simply disappears.
struct Group {
    // Taken from nextGroupId; it keys the registry and tags each RunningAnimation, which holds
    // only this number and never the group itself.
    std::uint64_t id = 0;
    Animation::Completion completion;
    int live = 0;  // animations recorded and neither ended nor interrupted
    // Starts true and only interrupt clears it; it is the argument the completion receives.
    bool finished = true;
    // Set by whichever of endGroup or the last interrupt comes first; after that both return
    // early, so the completion is started from one path only.
    bool done = false;
    // Each view that received an animation of this group, listed once (noteChange checks ownership
    // before adding). The pointers are weak so a finished group does not keep views alive.
    std::vector<std::weak_ptr<core::Object>> views;
};

// The settings of one animate() call that is still running its changes; noteChange reads only the
// innermost one, blocks.back().
struct Block {
    std::shared_ptr<Group> group;
    core::Duration duration;
    core::Duration delay;
    AnimationCurve curve;
};

std::vector<Block>& blockStack() {
    static std::vector<Block> stack;
    return stack;
}

std::unordered_map<std::uint64_t, std::weak_ptr<Group>>& registry() {
    static std::unordered_map<std::uint64_t, std::weak_ptr<Group>> groups;
    // Groups of a run loop that was thrown away would otherwise stay listed, expired.
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ui::Animation", [] { groups.clear(); });
    return groups;
}

// Pre-increment makes the first id 1, so the default id 0 of a Group never names a registered
// group.
std::uint64_t nextGroupId() {
    static std::uint64_t next = 0;
    return ++next;
}

// Erasing first means isAnyRunning and interrupt no longer see the group, whichever path started
// the completion.
void runCompletion(const std::shared_ptr<Group>& group) {
    registry().erase(group->id);
    if (!group->completion) return;
    auto completion = std::move(group->completion);
    completion(group->finished);
}

// The block's time is up: its animations leave their views and the completion runs.
void endGroup(const std::shared_ptr<Group>& group) {
    // interrupt may already have run out the group's live animations and posted its completion;
    // the delayed task then does nothing.
    if (group->done) return;
    group->done = true;
    for (const auto& weak : group->views) {
        // Only View::noteChange adds entries, through weak_from_this, so every locked pointer is a
        // View.
        auto view = std::static_pointer_cast<View>(weak.lock());
        if (!view) continue;
        auto& list = view->runningAnimations();
        // Only this group's entries go; animations of other, nested or later, groups on the same
        // view keep running.
        std::erase_if(list, [&](const View::RunningAnimation& a) { return a.group == group->id; });
        // What it shows now is its model's values.
        view->setNeedsDisplay();
    }
    runCompletion(group);
}

// One animation of the group stopped early. When it was the last, the completion runs at once
// (as a task, like every completion) with finished = false.
void interrupt(std::uint64_t groupId) {
    // A missing id means the group already completed (runCompletion erased it) or the registry was
    // reset, so there is nothing to count down.
    auto it = registry().find(groupId);
    if (it == registry().end()) return;
    auto group = it->second.lock();
    // The owning delayed task is gone, so no completion can run; the stale entry is only pruned.
    if (!group) {
        registry().erase(it);
        return;
    }
    if (group->done) return;
    group->finished = false;
    // Each recorded animation adds one to live. With live = 3, the first two interrupts leave 2
    // and then 1 and return here; the third reaches 0 and continues.
    if (--group->live > 0) return;
    group->done = true;
    // Posted rather than called because interrupt runs inside a setter or removeAll; the captured
    // shared_ptr keeps the group alive until the task runs.
    core::RunLoop::main().post([group] { runCompletion(group); });
}

double cubicBezier(double x1, double y1, double x2, double y2, double x) {
    // Solve for the curve parameter whose x is the given progress, then return its y.
    auto sample = [](double p1, double p2, double s) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // lo and hi bracket the parameter; the first guess is x itself, and ease has clamped x into
    // [0, 1].
    double lo = 0, hi = 1, s = x;
    for (int i = 0; i < 60; ++i) {
        double value = sample(x1, x2, s);
        if (std::abs(value - x) < 1e-9) break;
        if (value < x) {
            lo = s;
        } else {
            hi = s;
        }
        s = (lo + hi) / 2;
    }
    return sample(y1, y2, s);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Blends component by component. For example, lerp(10, 20, 0.25) = 12.5 for each coordinate, size
// or channel.
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double t) {
    // Values of different alternatives cannot be blended, so the end value shows at once.
    if (from.index() != to.index()) return to;
    if (auto* p = std::get_if<Point>(&from)) {
        auto q = std::get<Point>(to);
        return Point{lerp(p->x, q.x, t), lerp(p->y, q.y, t)};
    }
    if (auto* r = std::get_if<Rect>(&from)) {
        auto s = std::get<Rect>(to);
        return Rect{lerp(r->x(), s.x(), t), lerp(r->y(), s.y(), t), lerp(r->width(), s.width(), t),
                    lerp(r->height(), s.height(), t)};
    }
    if (auto* d = std::get_if<double>(&from)) return lerp(*d, std::get<double>(to), t);
    if (auto* m = std::get_if<Transform>(&from)) {
        auto n = std::get<Transform>(to);
        // The six matrix entries are blended directly, not decomposed into rotation and scale.
        return Transform{lerp(m->a, n.a, t), lerp(m->b, n.b, t),   lerp(m->c, n.c, t),
                         lerp(m->d, n.d, t), lerp(m->tx, n.tx, t), lerp(m->ty, n.ty, t)};
    }
    auto c = std::get<Color>(from);
    auto e = std::get<Color>(to);
    return Color{lerp(c.red, e.red, t), lerp(c.green, e.green, t), lerp(c.blue, e.blue, t),
                 lerp(c.alpha, e.alpha, t)};
}

// The value an animation puts on screen now; nullopt once its time is over.
std::optional<AnimatedValue> currentValue(const View::RunningAnimation& a) {
    // Before its start, which includes the block's delay, the animation holds the from value.
    auto now = core::RunLoop::main().now();
    if (now < a.start) return a.from;
    auto elapsed = now - a.start;
    // A duration of zero or less counts as already over; noteChange records only positive
    // durations.
    if (elapsed >= a.duration || a.duration.count() <= 0) return std::nullopt;
    // Linear progress. For example, with start at 1 s, a 2 s duration and now at 1.5 s, t = 0.5 /
    // 2 = 0.25.
    double t = std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(a.duration);
    // The curve is stored as an int in RunningAnimation and cast back here.
    return interpolate(a.from, a.to, Animation::ease(static_cast<AnimationCurve>(a.curve), t));
}

// noteChange erases or updates any existing entry for a property before adding one, so the first
// match is the one noteChange keeps.
const View::RunningAnimation* findAnimation(const View& view, AnimatedProperty property) {
    for (const auto& a : view.runningAnimations()) {
        if (a.property == property) return &a;
    }
    return nullptr;
}

// Falls back to the model value when the property has no animation, when its time is over but
// endGroup has not run yet, or when the value holds another alternative than T.
template <class T>
T presented(const View& view, AnimatedProperty property, const T& model) {
    const auto* a = findAnimation(view, property);
    if (!a) return model;
    auto value = currentValue(*a);
    if (!value) return model;
    if (auto* typed = std::get_if<T>(&*value)) return *typed;
    return model;
}

}  // namespace

void Animation::animate(double duration, const std::function<void()>& changes,
                        Completion completion, double delay, AnimationOptions options) {
    auto group = std::make_shared<Group>();
    group->id = nextGroupId();
    group->completion = std::move(completion);
    // Listed before the changes run so that interrupt can find this group as soon as a later set
    // replaces one of its animations.
    registry()[group->id] = group;

    // Negative times are treated as zero. A zero duration makes noteChange record nothing for this
    // block.
    duration = std::max(0.0, duration);
    delay = std::max(0.0, delay);
    // Nested calls push on top, so setters inside an inner block use the inner settings; the pop
    // below restores the outer block.
    blockStack().push_back({group, core::seconds(duration), core::seconds(delay), options.curve});
    if (changes) changes();
    blockStack().pop_back();

    // The delayed task owns the group. It fires after delay + duration even when the changes
    // recorded nothing, which ends the group with finished still true.
    core::RunLoop::main().postDelayed(core::seconds(delay + duration),
                                      [group] { endGroup(group); });
}

// Moved out and then cleared explicitly, since a moved-from vector's contents are unspecified; the
// view has no animations before any interrupt runs.
void Animation::removeAll(View& view) {
    auto list = std::move(view.runningAnimations());
    view.runningAnimations().clear();
    if (!list.empty()) view.setNeedsDisplay();
    // One interrupt per animation, matching the one live increment each received; two animations
    // of one group here count that group down twice.
    for (const auto& a : list) interrupt(a.group);
}

// Groups that are done, or that recorded no animation, do not count. Animations still in their
// delay do count.
bool Animation::isAnyRunning() {
    return std::any_of(registry().begin(), registry().end(), [](const auto& entry) {
        std::shared_ptr<Group> group = entry.second.lock();
        return group && !group->done && group->live > 0;
    });
}

bool Animation::isInsideAnimationBlock() {
    return !blockStack().empty();
}

double Animation::ease(AnimationCurve curve, double t) {
    // Progress outside [0, 1] is pinned, so the bisection always searches inside the curve.
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
        case AnimationCurve::Linear:
            return t;
        case AnimationCurve::EaseIn:
            return cubicBezier(0.42, 0, 1, 1, t);
        case AnimationCurve::EaseOut:
            return cubicBezier(0, 0, 0.58, 1, t);
        case AnimationCurve::EaseInOut:
            // EaseInOut, and any value outside the listed enumerators, takes the shared return
            // below.
            break;
    }
    return cubicBezier(0.42, 0, 0.58, 1, t);
}

// Called by every animatable setter of View with the model value before and after the change.
void View::noteChange(AnimatedProperty property, const AnimatedValue& from,
                      const AnimatedValue& to) {
    auto& blocks = blockStack();
    const Block* block = blocks.empty() ? nullptr : &blocks.back();
    // A zero-duration block counts as no block: the set replaces any running animation of the
    // property, and nothing new is recorded.
    bool animates = block && block->duration.count() > 0;
    // Most changes are plain assignments to a view that is not animating.
    if (!animates && animations_.empty()) return;

    AnimatedValue start = from;
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const RunningAnimation& a) { return a.property == property; });
    if (it != animations_.end()) {
        // The same block sets the property again: the existing animation keeps its start and now
        // runs to the latest value.
        if (animates && it->group == block->group->id) {
            // Set twice in one block: one animation to the last value.
            it->to = to;
            return;
        }
        if (animates) {
            // A later block starts from what is on screen now. If the old animation is already
            // over, the start stays the model value from before this change.
            if (auto value = currentValue(*it)) start = *value;
        }
        auto groupId = it->group;
        animations_.erase(it);
        // Erased before interrupt, so that removeAll or endGroup running later no longer find this
        // entry.
        interrupt(groupId);
    }
    // Reached after any old animation was already interrupted. A set to the value it already
    // starts from records nothing new.
    if (!animates || start == to) return;

    auto& group = *block->group;
    animations_.push_back(
        RunningAnimation{property, start, to, core::RunLoop::main().now() + block->delay,
                         block->duration, static_cast<int>(block->curve), group.id});
    ++group.live;
    auto self = weak_from_this();
    // owner_before compared in both directions tests whether the two pointers share ownership
    // without locking them, so the view is listed once however many properties it animates.
    bool known = std::any_of(group.views.begin(), group.views.end(), [&](const auto& weak) {
        return !weak.owner_before(self) && !self.owner_before(weak);
    });
    if (!known) group.views.push_back(self);
}

Point View::presentationCenter() const {
    return presented(*this, AnimatedProperty::Center, center_);
}

Rect View::presentationBounds() const {
    return presented(*this, AnimatedProperty::Bounds, bounds_);
}

Transform View::presentationTransform() const {
    return presented(*this, AnimatedProperty::Transform, transform_);
}

double View::presentationAlpha() const {
    return presented(*this, AnimatedProperty::Alpha, alpha_);
}

std::optional<Color> View::presentationBackgroundColor() const {
    // Without an animation the model's optional comes back unchanged, so a missing colour stays
    // missing; clear() stands in only as presented's fallback.
    if (!findAnimation(*this, AnimatedProperty::BackgroundColor)) return backgroundColor_;
    return presented(*this, AnimatedProperty::BackgroundColor,
                     backgroundColor_.value_or(Color::clear()));
}

Rect View::presentationFrame() const {
    // No running animation means the presentation values equal the model values.
    if (animations_.empty()) return frame();
    Point c = presentationCenter();
    Size size = presentationBounds().size;
    Transform t = presentationTransform();
    // The frame is the box around the transformed bounds, the transform applied about the center.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // Transforms the four corners of the bounds centred on the origin. With 100 by 50 bounds and a
    // transform that leaves points unchanged, the corners span ±50 and ±25, so the frame is
    // {c.x−50, c.y−25, 100, 50}.
    for (double sx : {-0.5, 0.5}) {
        for (double sy : {-0.5, 0.5}) {
            Point p = t.apply({sx * size.width, sy * size.height});
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    return Rect{c.x + minX, c.y + minY, maxX - minX, maxY - minY};
}

}  // namespace ui
