/*
 * Finds the text inputs on the key window and moves keyboard focus among them in screen order.
 * collectInputs walks the view tree depth first. focusNextInput keeps the inputs that overlap the
 * window's rectangle, sorts them into rows, and steps round from the current first responder.
 */
#include "platform/ui/KeyInput.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/ui/LayoutDirection.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

// One input found by collectInputs, with its bounds converted by convertRectTo with a null target,
// the same conversion applied to the window's bounds.
struct Placed {
    ViewPtr view;
    Rect onScreen;
};

// The text inputs a person could click in view: shown, with every view above them shown.
void collectInputs(const ViewPtr& view, std::vector<Placed>& out) {
    // A hidden or nearly transparent view hides its whole subtree, so the walk stops here without
    // visiting its children.
    if (view->isHidden() || view->alpha() <= 0.01) return;
    if (dynamic_cast<KeyInput*>(view.get()) && view->canBecomeFirstResponder()) {
        out.push_back({view, view->convertRectTo(view->bounds(), nullptr)});
    }
    for (const ViewPtr& child : view->subviews()) collectInputs(child, out);
}

}  // namespace

// A secure NumberPad becomes Pin and any other secure keyboard becomes Password, so a secure
// PhonePad is a Password, not a Phone.
TextInputTraits::Purpose TextInputTraits::purposeFor(KeyboardType keyboard, bool secure) {
    const bool digits = keyboard == KeyboardType::NumberPad;
    if (secure) return digits ? Purpose::Pin : Purpose::Password;
    if (digits) return Purpose::Digits;
    if (keyboard == KeyboardType::PhonePad) return Purpose::Phone;
    return Purpose::FreeForm;
}

bool KeyInput::focusNextInput(bool backward) {
    std::shared_ptr<Window> window = Window::keyWindow();
    if (!window) return false;
    std::vector<Placed> inputs;
    collectInputs(window, inputs);
    const Rect screen = window->convertRectTo(window->bounds(), nullptr);
    // Drops inputs lying wholly outside the window's rectangle; one that overlaps it by any amount
    // stays.
    std::erase_if(inputs, [&](const Placed& p) {
        return p.onScreen.maxY() <= screen.y() || p.onScreen.y() >= screen.maxY() ||
               p.onScreen.maxX() <= screen.x() || p.onScreen.x() >= screen.maxX();
    });
    if (inputs.empty()) return false;
    const bool rightToLeft = layoutDirection() == WritingDirection::RightToLeft;
    // Inputs whose tops lie within a few points of each other share a row.
    std::stable_sort(inputs.begin(), inputs.end(), [rightToLeft](const Placed& a, const Placed& b) {
        // Tops 100 and 103 count as one row and are ordered by their edges; tops 100 and 110 are
        // two rows. Because the sort is stable, ties keep their tree order.
        if (std::abs(a.onScreen.y() - b.onScreen.y()) > 4) return a.onScreen.y() < b.onScreen.y();
        return rightToLeft ? a.onScreen.maxX() > b.onScreen.maxX()
                           : a.onScreen.x() < b.onScreen.x();
    });
    const ViewPtr current = window->firstResponder();
    const auto n = static_cast<long>(inputs.size());
    long at = -1;
    for (long i = 0; i < n; ++i) {
        if (inputs[static_cast<std::size_t>(i)].view == current) at = i;
    }
    // With no current input, forward tries 0, 1, 2 and backward tries n-1, n-2. Otherwise the
    // index wraps: with n=3, at=0 and backward, step 1 gives ((0-1)%3+3)%3 = 2.
    for (long step = 1; step <= n; ++step) {
        long next = at < 0 ? (backward ? n - step : step - 1)
                           : ((at + (backward ? -step : step)) % n + n) % n;
        const ViewPtr& candidate = inputs[static_cast<std::size_t>(next)].view;
        // Coming back round to the current input means every other input refused, so focus stays
        // put.
        if (candidate == current) return false;
        if (candidate->becomeFirstResponder()) return true;
    }
    return false;
}

}  // namespace ui
