#pragma once

#include <memory>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"
#include "views/RefreshViewDelegate.hpp"

// The default header of a pulled-down list: an arrow that turns over once the pull is far enough,
// a spinner while refreshing and a prompt in the current language. Its subviews hang from its
// bottom edge, the edge that the held-open list uncovers.
class RefreshTopView : public ui::View, public RefreshViewDelegate {
public:
    explicit RefreshTopView(ui::Rect frame = {});
    void init() override;

    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicatorView() const {
        return activityIndicatorView_;
    }
    void setActivityIndicatorView(std::shared_ptr<ui::ActivityIndicatorView> view) {
        activityIndicatorView_ = std::move(view);
    }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    void setImageView(std::shared_ptr<ui::ImageView> view) { imageView_ = std::move(view); }
    const std::shared_ptr<ui::Label>& promptLabel() const { return promptLabel_; }
    void setPromptLabel(std::shared_ptr<ui::Label> label) { promptLabel_ = std::move(label); }

    void resetLayoutSubViews() override;
    void canEngageRefresh() override;
    void didDisengageRefresh() override;
    void startRefreshing() override;
    void finishRefreshing() override;

    void layoutSubviews() override;

private:
    void resetViews();

    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> promptLabel_;
    // The header is laid out a little closer to its centre until the engine first re-frames it.
    bool relaidOut_ = false;
};
