/*
 * Draws the default footer through the engine's RefreshViewDelegate calls. The idle, disengage and
 * finish states all show the prompt through resetViews. canEngageRefresh changes only the prompt's
 * text, and startRefreshing swaps the prompt for the loading label and the orange spinner.
 */
#include "views/RefreshBottomView.hpp"

RefreshBottomView::RefreshBottomView(ui::Rect frame) : ui::View(frame) {}

void RefreshBottomView::init() {
    ui::View::init();
    setBackgroundColor(ui::Color::rgb255(237, 237, 237, 237.0 / 255));

    activityIndicatorView_ =
        ui::create<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    activityIndicatorView_->setColor(ui::Color::rgb(1, 0.5, 0));  // orange
    activityIndicatorView_->setHidesWhenStopped(true);
    addSubview(activityIndicatorView_);

    loadingLabel_ = ui::create<ui::Label>();
    loadingLabel_->setFont(ui::Font::systemFont(13));
    loadingLabel_->setBackgroundColor(ui::Color::clear());
    addSubview(loadingLabel_);

    promptLabel_ = ui::create<ui::Label>();
    promptLabel_->setFont(ui::Font::systemFont(13));
    promptLabel_->setBackgroundColor(ui::Color::clear());
    promptLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(promptLabel_);

    resetViews();
    resetLayoutSubViews();
}

void RefreshBottomView::layoutSubviews() {
    ui::Rect b = bounds();
    double centerX = b.width() / 2;
    // Laid out from the top edge. In a 320-wide footer the spinner ends 5 points left of the
    // centre (x = 120), the loading text starts at the centre (x = 160), and the prompt fills the
    // top 45 points across the whole width.
    activityIndicatorView_->setFrame({centerX - 5 - 35, 13, 35, 35});
    loadingLabel_->setFrame({centerX, 13, b.width() - centerX, 32});
    promptLabel_->setFrame({0, 0, b.width(), 45});
}

void RefreshBottomView::resetLayoutSubViews() {
    layoutSubviews();
}

void RefreshBottomView::resetViews() {
    promptLabel_->setHidden(false);
    promptLabel_->setText("上拉加载更多");
    loadingLabel_->setHidden(true);
    loadingLabel_->setText("正在加载...");
    // Stops the spinner only when it is running, so calls made while idle leave it untouched.
    if (activityIndicatorView_->isAnimating()) activityIndicatorView_->stopAnimating();
}

void RefreshBottomView::canEngageRefresh() {
    // Only the text changes: the prompt stays visible and the loading parts stay hidden.
    promptLabel_->setText("松开即可加载");
}

void RefreshBottomView::didDisengageRefresh() {
    resetViews();
}

void RefreshBottomView::finishRefreshing() {
    resetViews();
}

void RefreshBottomView::startRefreshing() {
    // The prompt and the loading label overlap at the top of the footer, so one is hidden whenever
    // the other shows.
    promptLabel_->setHidden(true);
    loadingLabel_->setHidden(false);
    activityIndicatorView_->startAnimating();
}
