/*
 * Draws the default header through the engine's RefreshViewDelegate calls. canEngageRefresh turns
 * the arrow over and shows the release prompt, startRefreshing hides the arrow and starts the
 * indicator, and the disengage and finish calls both return to the idle look through resetViews.
 * The prompt texts come from ViewsHost by key.
 */
#include "views/RefreshTopView.hpp"

#include <numbers>

#include "platform/ui/Animation.hpp"
#include "platform/ui/Image.hpp"
#include "views/ViewsHost.hpp"

namespace {

constexpr double kAnimationSeconds = 0.25;

}  // namespace

RefreshTopView::RefreshTopView(ui::Rect frame) : ui::View(frame) {}

void RefreshTopView::init() {
    ui::View::init();
    setBackgroundColor(ui::Color::rgb255(237, 237, 237, 237.0 / 255));

    activityIndicatorView_ =
        ui::create<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    activityIndicatorView_->setColor(ui::Color::black());
    activityIndicatorView_->setHidesWhenStopped(true);
    addSubview(activityIndicatorView_);

    imageView_ = addNewSubview<ui::ImageView>(ui::Image::named("pull_refresh.png"));

    promptLabel_ = ui::create<ui::Label>();
    promptLabel_->setFont(ui::Font::named("UKIJ CJK", 13));
    promptLabel_->setBackgroundColor(ui::Color::clear());
    addSubview(promptLabel_);

    // Laid out once here with the first offsets; the engine's later re-frames go through
    // resetLayoutSubViews instead.
    layoutSubviews();
    resetViews();
}

void RefreshTopView::layoutSubviews() {
    ui::Rect b = bounds();
    double centerX = b.width() / 2;
    double bottom = b.height();
    // Each subview's right edge sits this far left of the centre; the prompt starts textLeft
    // points right of it.
    double indicatorRight = relaidOut_ ? 40 : 5;
    double arrowRight = relaidOut_ ? 40 : 8;
    double textLeft = relaidOut_ ? -25 : 0;
    // Vertical positions count up from the bottom edge, so in a 110-point header the indicator,
    // arrow and prompt all start at y = 65.
    activityIndicatorView_->setFrame({centerX - indicatorRight - 35, bottom - 10 - 35, 35, 35});
    imageView_->setFrame({centerX - arrowRight - 32, bottom - 13 - 32, 32, 32});
    promptLabel_->setFrame(
        {centerX + textLeft, bottom - 13 - 32, b.width() - (centerX + textLeft), 32});
}

void RefreshTopView::resetLayoutSubViews() {
    relaidOut_ = true;
    layoutSubviews();
}

void RefreshTopView::resetViews() {
    imageView_->setHidden(false);
    // The arrow eases back upright, undoing a turn that canEngageRefresh made.
    ui::Animation::animate(kAnimationSeconds,
                           [this] { imageView_->setTransform(ui::Transform::identity()); });
    if (activityIndicatorView_->isAnimating()) activityIndicatorView_->stopAnimating();
    promptLabel_->setText(ViewsHost::text("LABLE_TEXT_PULL_DOWN_REFRESH"));
}

void RefreshTopView::canEngageRefresh() {
    promptLabel_->setText(ViewsHost::text("LABLE_TEXT_REALSE_REFRESH"));
    ui::Animation::animate(kAnimationSeconds, [this] {
        imageView_->setTransform(ui::Transform::rotation(std::numbers::pi));
    });
}

void RefreshTopView::didDisengageRefresh() {
    resetViews();
}

void RefreshTopView::finishRefreshing() {
    resetViews();
}

void RefreshTopView::startRefreshing() {
    // The arrow is hidden and its turn is undone, so it is upright when resetViews shows it again.
    imageView_->setHidden(true);
    ui::Animation::animate(kAnimationSeconds,
                           [this] { imageView_->setTransform(ui::Transform::identity()); });
    activityIndicatorView_->startAnimating();
    promptLabel_->setText(ViewsHost::text("LABLE_TEXT_LOADING"));
}
