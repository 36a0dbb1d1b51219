#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

// A short message over a view: a dark rounded box with white text that fades in, stays three
// seconds and fades out. Toasts wait in one process-wide queue, so one is on screen at a time and
// the next follows when it has faded out.
class ToastView : public ui::View {
public:
    ToastView();

    // Queues a toast with text for view and shows the head of the queue there; nothing without
    // a view.
    static void toastInView(const ui::ViewPtr& view, std::string_view text);
    // Removes all toasts at once: with a queue, every queued toast whose parent is of view's
    // class (or derived from it) leaves its parent and the queue is emptied; without one, the
    // toasts among view's direct subviews leave it.
    static void hideAlltoast(const ui::ViewPtr& view);
    // The toast that replaces whatever was being said: hideAlltoast(view), then toastInView.
    static void showAlone(const ui::ViewPtr& view, std::string_view text);

    // A toast showing text, framed for its label alone (toastInView frames it against a view).
    static std::shared_ptr<ToastView> initWithText(std::string_view text);
    // Adds the head of the queue to view (nullptr: it stays where it is), fades it in and
    // schedules its fade-out.
    static void nextToastInView(const ui::ViewPtr& view);
    // Fades the toast out, removes it from its parent and the queue, and shows the next head in
    // the parent it had.
    void fadeToastOut();

    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

    // Seconds.
    static constexpr double kFadeInDuration = 0.5;
    static constexpr double kShowDuration = 3.0;  // from the start of the fade-in
    static constexpr double kFadeOutDuration = 0.1;

    // Whether the queue exists, and how many toasts it holds (tests).
    static bool hasQueue();
    static std::size_t queuedCount();
    // Drops the queue (tests).
    static void resetForTesting();

private:
    std::shared_ptr<ui::Label> textLabel_;
};
