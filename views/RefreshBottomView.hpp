#pragma once

#include <memory>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"
#include "views/RefreshViewDelegate.hpp"

// The default footer of a pulled-up list: a prompt while idle, a spinner with a loading text
// while loading. Its texts are the same in both languages. Its subviews hang from its top edge,
// the edge that the held-open list uncovers.
class RefreshBottomView : public ui::View, public RefreshViewDelegate {
public:
    explicit RefreshBottomView(ui::Rect frame = {});
    void init() override;

    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicatorView() const {
        return activityIndicatorView_;
    }
    void setActivityIndicatorView(std::shared_ptr<ui::ActivityIndicatorView> view) {
        activityIndicatorView_ = std::move(view);
    }
    const std::shared_ptr<ui::Label>& loadingLabel() const { return loadingLabel_; }
    void setLoadingLabel(std::shared_ptr<ui::Label> label) { loadingLabel_ = std::move(label); }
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
    std::shared_ptr<ui::Label> loadingLabel_;
    std::shared_ptr<ui::Label> promptLabel_;
};
