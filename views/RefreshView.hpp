#pragma once

#include <memory>

#include "platform/core/RunLoop.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/View.hpp"
#include "views/RefreshViewDelegate.hpp"

// A header or footer showing only an arrow, which turns over when the pull is far enough and
// spins while refreshing.
class RefreshView : public ui::View, public RefreshViewDelegate {
public:
    // One turn of the spinning arrow, in seconds.
    static constexpr double kTurnSeconds = 0.3;

    explicit RefreshView(ui::Rect frame = {});
    void init() override;

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    void setImageView(std::shared_ptr<ui::ImageView> view) { imageView_ = std::move(view); }

    void resetLayoutSubViews() override;
    void canEngageRefresh() override;
    void didDisengageRefresh() override;
    void startRefreshing() override;
    void finishRefreshing() override;

    void layoutSubviews() override;

private:
    void spin();

    std::shared_ptr<ui::ImageView> imageView_;
    // Turns the arrow on every display frame while refreshing, for as long as it lasts.
    core::Timer spinTimer_;
    core::TimePoint spinStart_;
};
