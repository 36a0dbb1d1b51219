#include "views/ToastView.hpp"

#include <algorithm>
#include <optional>
#include <typeinfo>
#include <vector>

#include "platform/core/ProcessState.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Window.hpp"
#include "views/ViewsHost.hpp"

namespace {

using Queue = std::vector<std::shared_ptr<ToastView>>;

// Absent and empty differ: hideAlltoast empties the queue but leaves it until a fade-out
// discards it, and only without a queue does it look at the view's own subviews.
std::optional<Queue>& queue() {
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ToastView", &ToastView::resetForTesting);
    static std::optional<Queue> toasts;
    return toasts;
}

constexpr double kLabelWidth = 300;
constexpr double kHorizontalPadding = 10;
constexpr double kVerticalPadding = 5;

// Whether parent is of the class of view or of a class derived from it. C++ cannot ask whether
// one dynamic class derives from another, so this knows the two classes screens pass (a plain
// view, which every view derives from, and a window) and otherwise compares the exact class.
bool isOfClassOf(const ui::View& parent, const ui::View& view) {
    if (typeid(view) == typeid(ui::View)) return true;
    if (typeid(view) == typeid(ui::Window)) return dynamic_cast<const ui::Window*>(&parent);
    return typeid(parent) == typeid(view);
}

}  // namespace

ToastView::ToastView() = default;

std::shared_ptr<ToastView> ToastView::initWithText(std::string_view text) {
    auto toast = ui::create<ToastView>();
    toast->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.6));
    toast->layer().cornerRadius = 5;
    toast->setAutoresizingMask(ui::AutoresizingNone);
    toast->setAutoresizesSubviews(false);

    auto label = ui::create<ui::Label>(ui::Rect(0, 0, kLabelWidth, 0));
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ViewsHost::appFont(16));
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(std::string(text));
    label->sizeToFit();
    ui::Rect labelFrame = label->frame();
    label->setFrame(
        {kHorizontalPadding, kVerticalPadding, labelFrame.width(), labelFrame.height()});
    toast->addSubview(label);
    toast->textLabel_ = std::move(label);
    toast->setFrame({0, 0, labelFrame.width() + 2 * kHorizontalPadding,
                     labelFrame.height() + 2 * kVerticalPadding});
    return toast;
}

void ToastView::toastInView(const ui::ViewPtr& view, std::string_view text) {
    // Nowhere to show it (no window yet): queuing it would only hold up the toasts after it.
    if (!view) return;
    auto toast = initWithText(text);
    ui::Size label = toast->textLabel_->frame().size;
    ui::Size area = view->frame().size;
    // Centred across; its centre sits 5 points above the view's middle.
    toast->setFrame({(area.width - label.width - 2 * kHorizontalPadding) / 2,
                     (area.height - label.height - 4 * kVerticalPadding) / 2,
                     label.width + 2 * kHorizontalPadding, label.height + 2 * kVerticalPadding});
    toast->setAlpha(0);
    if (!queue()) queue().emplace();
    queue()->push_back(std::move(toast));
    nextToastInView(view);
}

void ToastView::nextToastInView(const ui::ViewPtr& view) {
    if (!queue() || queue()->empty()) return;
    std::shared_ptr<ToastView> head = queue()->front();
    if (view) view->addSubview(head);
    ui::Animation::animate(kFadeInDuration, [&] { head->setAlpha(1); });
    // The pending fade-out keeps the toast alive until it has run.
    core::RunLoop::main().postDelayed(core::seconds(kShowDuration),
                                      [head] { head->fadeToastOut(); });
}

void ToastView::fadeToastOut() {
    auto self = core::sharedFrom(this);
    ui::Animation::animate(
        kFadeOutDuration, [&] { setAlpha(0); },
        [self](bool) {
            ui::ViewPtr parent = self->superview();
            self->removeFromSuperview();
            auto& toasts = queue();
            if (!toasts) return;
            std::erase(*toasts, self);
            if (toasts->empty()) {
                toasts.reset();
                return;
            }
            nextToastInView(parent);
        });
}

void ToastView::hideAlltoast(const ui::ViewPtr& view) {
    auto& toasts = queue();
    if (!toasts) {
        if (!view) return;
        std::vector<ui::ViewPtr> subviews = view->subviews();
        for (const auto& subview : subviews) {
            if (std::dynamic_pointer_cast<ToastView>(subview)) subview->removeFromSuperview();
        }
        return;
    }
    for (const auto& toast : *toasts) {
        ui::ViewPtr parent = toast->superview();
        if (parent && view && isOfClassOf(*parent, *view)) toast->removeFromSuperview();
    }
    toasts->clear();
}

void ToastView::showAlone(const ui::ViewPtr& view, std::string_view text) {
    hideAlltoast(view);
    toastInView(view, text);
}

bool ToastView::hasQueue() {
    return queue().has_value();
}

std::size_t ToastView::queuedCount() {
    return queue() ? queue()->size() : 0;
}

void ToastView::resetForTesting() {
    queue().reset();
}
