/*
 * Draws a centred box holding a spinner or custom view above a label and a wrapping details label,
 * and fades it in and out through the states Hidden, Showing and Hiding. show enters Showing at
 * once but may wait out a grace timer before appear raises the alpha; hide may wait on a second
 * timer for the minimum show time, then disappear fades out and finishHiding tells the delegate
 * and runs the stored completion. A generation counter, bumped by each show and each fade-out,
 * lets a stale fade's completion see that it no longer applies. layoutSubviews sizes the box from
 * its content.
 */
#include "views/ProgressHUD.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animation.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "views/ViewsHost.hpp"

namespace {

// About thirty years: longer than any delay a screen means, short enough for the clock's ticks.
constexpr double kLongestDelay = 1.0e9;

}  // namespace

ProgressHUD::ProgressHUD(ui::Rect frame) : ui::View(frame) {}

void ProgressHUD::init() {
    setBackgroundColor(ui::Color::clear());
    // Starts transparent, so the HUD stays invisible after being added until appear raises the
    // alpha.
    setAlpha(0);
    setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin |
                        ui::FlexibleBottomMargin);
    setContentMode(ui::ContentMode::Center);
    labelFont_ = ViewsHost::appFont(16);
    detailsLabelFont_ = ViewsHost::appFont(12);

    box_ = addNewSubview<ui::View>();

    label_ = ui::create<ui::Label>();
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setBackgroundColor(ui::Color::clear());
    label_->setFont(labelFont_);
    label_->setTextColor(labelColor_);
    box_->addSubview(label_);

    detailsLabel_ = ui::create<ui::Label>();
    detailsLabel_->setTextAlignment(ui::TextAlignment::Center);
    detailsLabel_->setBackgroundColor(ui::Color::clear());
    detailsLabel_->setNumberOfLines(0);
    detailsLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    detailsLabel_->setFont(detailsLabelFont_);
    detailsLabel_->setTextColor(detailsLabelColor_);
    box_->addSubview(detailsLabel_);

    indicator_ =
        ui::create<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
    indicator_->setColor(activityIndicatorColor_);
    // The spinner reaches the box through updateIndicators, since the mode starts as
    // Indeterminate.
    updateIndicators();
}

std::shared_ptr<ProgressHUD> ProgressHUD::createInView(const ui::ViewPtr& view) {
    return ui::create<ProgressHUD>(view ? view->bounds() : ui::Rect{});
}

core::Duration ProgressHUD::delayOf(double seconds) {
    // The negated test also catches NaN, which fails every comparison: -1, 0 and NaN all give
    // zero, and 5e9 becomes 1e9 seconds.
    if (!(seconds > 0)) return core::Duration::zero();
    return core::seconds(std::min(seconds, kLongestDelay));
}

// --- Content ---

void ProgressHUD::setMode(ProgressHUDMode mode) {
    mode_ = mode;
    updateIndicators();
}

void ProgressHUD::setLabelText(std::string text) {
    labelText_ = std::move(text);
    label_->setText(labelText_);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
    detailsLabelText_ = std::move(text);
    detailsLabel_->setText(detailsLabelText_);
    setNeedsLayout();
}

void ProgressHUD::setCustomView(ui::ViewPtr view) {
    // The old custom view leaves the box only if it is still there, so a view the caller has moved
    // elsewhere keeps its place.
    if (customView_ && customView_->superview() == box_) customView_->removeFromSuperview();
    customView_ = std::move(view);
    updateIndicators();
}

void ProgressHUD::updateIndicators() {
    // Only Indeterminate runs the spinner and only CustomView shows the custom view; Text and any
    // other value show neither.
    bool spinning = mode_ == ProgressHUDMode::Indeterminate;
    if (spinning) {
        // Already on top of the box, adding it again would change nothing.
        if (box_->subviews().empty() || box_->subviews().back() != indicator_) {
            box_->addSubview(indicator_);
        }
        indicator_->startAnimating();
    } else {
        indicator_->stopAnimating();
        indicator_->removeFromSuperview();
    }
    if (customView_) {
        if (mode_ == ProgressHUDMode::CustomView) {
            box_->addSubview(customView_);
        } else if (customView_->superview() == box_) {
            customView_->removeFromSuperview();
        }
    }
    setNeedsLayout();
}

// --- Look ---

void ProgressHUD::setLabelFont(ui::Font font) {
    labelFont_ = std::move(font);
    label_->setFont(labelFont_);
    setNeedsLayout();
}

void ProgressHUD::setLabelColor(ui::Color color) {
    // A colour changes no size, so no layout is asked for.
    labelColor_ = color;
    label_->setTextColor(color);
}

void ProgressHUD::setDetailsLabelFont(ui::Font font) {
    detailsLabelFont_ = std::move(font);
    detailsLabel_->setFont(detailsLabelFont_);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelColor(ui::Color color) {
    detailsLabelColor_ = color;
    detailsLabel_->setTextColor(color);
}

void ProgressHUD::setActivityIndicatorColor(ui::Color color) {
    activityIndicatorColor_ = color;
    indicator_->setColor(color);
}

void ProgressHUD::setOpacity(double opacity) {
    opacity_ = opacity;
    setNeedsLayout();
}

void ProgressHUD::setColor(std::optional<ui::Color> color) {
    color_ = color;
    setNeedsLayout();
}

void ProgressHUD::setXOffset(double offset) {
    xOffset_ = offset;
    setNeedsLayout();
}

void ProgressHUD::setYOffset(double offset) {
    yOffset_ = offset;
    setNeedsLayout();
}

void ProgressHUD::setDimBackground(bool dim) {
    dimBackground_ = dim;
    // The dimming is painted in draw rather than laid out, so this asks for a redraw.
    setNeedsDisplay();
}

void ProgressHUD::setMargin(double margin) {
    margin_ = margin;
    setNeedsLayout();
}

void ProgressHUD::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    setNeedsLayout();
}

void ProgressHUD::setMinSize(ui::Size size) {
    minSize_ = size;
    setNeedsLayout();
}

void ProgressHUD::setSquare(bool square) {
    square_ = square;
    setNeedsLayout();
}

// --- Showing and hiding ---

void ProgressHUD::show(bool animated) {
    // Both timers stop, so neither a pending grace appearance nor a hide scheduled earlier acts on
    // this show.
    hideTimer_.stop();
    graceTimer_.stop();
    state_ = State::Showing;
    // A fade-out still running must not finish hiding what is shown again.
    ++hideGeneration_;
    updateIndicators();
    layoutIfNeeded();
    // During a grace time the HUD is Showing but transparent; the timer appears only if no hide
    // has left Showing in between.
    if (graceTime_ > 0) {
        graceTimer_.startOnce(delayOf(graceTime_),
                              core::bindWeak(this, [animated](ProgressHUD& self) {
                                  if (self.state_ == State::Showing) self.appear(animated);
                              }));
        return;
    }
    appear(animated);
}

void ProgressHUD::appear(bool animated) {
    // hide measures the minimum show time from this moment; it stays empty until the HUD first
    // appears after a hide.
    shownAt_ = core::RunLoop::main().now();
    if (animated) {
        ui::Animation::animate(kFadeDuration, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressHUD::hide(bool animated) {
    // Hidden or already fading out: nothing happens, so repeated hides reach finishHiding once.
    if (state_ != State::Showing) return;
    hideTimer_.stop();
    graceTimer_.stop();
    // Example: minShowTime_ 2 with the HUD visible for 0.5 seconds puts the hide off by 1.5
    // seconds; a hide before the HUD has appeared finds shownAt_ empty and goes straight to
    // disappear.
    if (minShowTime_ > 0 && shownAt_) {
        core::Duration shown = core::RunLoop::main().now() - *shownAt_;
        core::Duration least = delayOf(minShowTime_);
        if (shown < least) {
            hideTimer_.startOnce(least - shown, core::bindWeak(this, [animated](ProgressHUD& self) {
                                     if (self.state_ == State::Showing) self.disappear(animated);
                                 }));
            return;
        }
    }
    disappear(animated);
}

void ProgressHUD::hide(bool animated, double delay) {
    // Goes through the full hide, so the minimum show time still applies after the delay; a show
    // stops this timer.
    hideTimer_.startOnce(delayOf(delay), core::bindWeak(this, [animated](ProgressHUD& self) {
                             self.hide(animated);
                         }));
}

void ProgressHUD::disappear(bool animated) {
    state_ = State::Hiding;
    shownAt_.reset();
    // Example: a fade-out takes generation 5, a show bumps it to 6 and the next fade takes 7, so
    // the first fade's completion sees 7, not 5, and leaves the hiding to the newer fade.
    std::uint64_t generation = ++hideGeneration_;
    if (!animated) {
        setAlpha(0);
        // Without a fade, hiding finishes, delegate and completion included, before disappear
        // returns.
        finishHiding();
        return;
    }
    ui::Animation::animate(
        kFadeDuration, [this] { setAlpha(0); },
        core::bindWeak(this, [generation](ProgressHUD& self) {
            if (self.state_ == State::Hiding && self.hideGeneration_ == generation) {
                self.finishHiding();
            }
        }));
}

void ProgressHUD::finishHiding() {
    // The delegate may let go of the last reference to this HUD.
    auto keepAlive = core::sharedFrom(this);
    state_ = State::Hidden;
    indicator_->stopAnimating();
    if (removeFromSuperViewOnHide_) removeFromSuperview();
    // The delegate is told after the optional removal and before the completion runs.
    if (auto delegate = delegate_.lock()) delegate->hudWasHidden(*this);
    // Moved out and cleared before it runs, so it runs once and a completion it stores by showing
    // again is kept.
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion();
}

void ProgressHUD::showWhileExecuting(std::function<void()> task, Completion completion,
                                     bool animated) {
    // Stored before show, so finishHiding, reached through the hide posted after the task, runs
    // it.
    completion_ = std::move(completion);
    show(animated);
    core::RunLoop* loop = &core::RunLoop::main();
    auto hide = core::bindWeak(this, [animated](ProgressHUD& self) { self.hide(animated); });
    // Only the task runs off the main thread; the hide is posted back to the main run loop rather
    // than called there.
    loop->runInBackground([task = std::move(task), hide, loop] {
        if (task) task();
        loop->post(hide);
    });
}

// --- Layout ---

void ProgressHUD::layoutSubviews() {
    ui::Rect area = bounds();
    // Example: a 320-point-wide HUD with margin 20 lets the labels grow to 240 points; bounds
    // narrower than four margins give 0.
    double maxWidth = std::max(0.0, area.width() - 4 * margin_);

    ui::ViewPtr top;
    if (mode_ == ProgressHUDMode::Indeterminate) top = indicator_;
    if (mode_ == ProgressHUDMode::CustomView) top = customView_;
    ui::Size topSize = top ? top->frame().size : ui::Size{};

    // The label keeps one line at its natural width, cut to maxWidth, while the details label
    // wraps at maxWidth; empty texts take no size.
    ui::Size labelSize = labelText_.empty() ? ui::Size{} : label_->sizeThatFits({});
    labelSize.width = std::min(labelSize.width, maxWidth);
    ui::Size detailsSize =
        detailsLabelText_.empty() ? ui::Size{} : detailsLabel_->sizeThatFits({maxWidth, 0});
    detailsSize.width = std::min(detailsSize.width, maxWidth);

    double width = std::max({topSize.width, labelSize.width, detailsSize.width});
    double height = topSize.height;
    // Padding goes only between pieces that are present: a 40-high spinner and a 20-high label
    // without details give 40 + 4 + 20 = 64.
    if (labelSize.height > 0 && height > 0) height += kPadding;
    height += labelSize.height;
    if (detailsSize.height > 0 && height > 0) height += kPadding;
    height += detailsSize.height;

    // Continuing, a 100-wide label makes the box 140 by 104; square makes it 140 by 140, and
    // minSize_ can only enlarge either side.
    ui::Size boxSize{width + 2 * margin_, height + 2 * margin_};
    if (square_) boxSize.width = boxSize.height = std::max(boxSize.width, boxSize.height);
    boxSize.width = std::max(boxSize.width, minSize_.width);
    boxSize.height = std::max(boxSize.height, minSize_.height);

    box_->setFrame({area.x() + (area.width() - boxSize.width) / 2 + xOffset_,
                    area.y() + (area.height() - boxSize.height) / 2 + yOffset_, boxSize.width,
                    boxSize.height});
    // A colour of its own replaces the black at opacity_ entirely.
    box_->setBackgroundColor(color_ ? *color_ : ui::Color::rgb(0, 0, 0, opacity_));
    box_->layer().cornerRadius = cornerRadius_;

    // The content is centred in the box, one piece under the other.
    double y = (boxSize.height - height) / 2;
    auto place = [&](const ui::ViewPtr& view, ui::Size size) {
        view->setFrame({(boxSize.width - size.width) / 2, y, size.width, size.height});
        // A piece of zero height still gets a frame but moves y by nothing, so it leaves no gap.
        if (size.height > 0) y += size.height + kPadding;
    };
    if (top) place(top, topSize);
    place(label_, labelSize);
    place(detailsLabel_, detailsSize);
}

void ProgressHUD::draw(ui::GraphicsContext& context, ui::Rect rect) {
    (void)rect;
    // The dimming covers the whole HUD, outside the box too.
    if (!dimBackground_) return;
    context.setFillColor(ui::Color::rgb(0, 0, 0, 0.5));
    context.fillRect(bounds());
}

void ProgressHUD::dumpAttributes(std::vector<std::string>& out) const {
    // The mode goes out as its stored integer, such as mode=4 for CustomView.
    out.push_back("mode=" + std::to_string(static_cast<int>(mode_)));
}
