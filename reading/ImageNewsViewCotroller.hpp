#pragma once

#include <memory>

#include "frame/records/ChildrenModel.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "reading/ReadingTab.hpp"

// The picture tab: picture news in pages, each row an article's title over one, two or three of
// its pictures; a tap opens the picture viewer on the article. Its rows have no play buttons, but
// it owns the playlist while it is on screen and steps through it when a sound ends. While on
// screen it also plays the row of a button announced as "AudioButtonPressed" (the button as the
// sender, its tag the row), as a row's play button would.
class ImageNewsViewCotroller : public ReadingTab {
public:
    ImageNewsViewCotroller() : ReadingTab("API_PICTURE_LIST") {}

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Not owned; the tab shell sets none, so the items keep the kind 0.
    std::shared_ptr<ChildrenModel> childModel() const { return childModel_.lock(); }
    void setChildModel(const std::shared_ptr<ChildrenModel>& child) { childModel_ = child; }

private:
    ListSettings settings() override;
    NewsKind itemKind(ListEngine& list) override;
    std::shared_ptr<ui::TableViewCell> itemCell(ListEngine& list, ui::TableView& table,
                                                const std::shared_ptr<NewsModel>& item,
                                                std::int64_t index) override;
    std::optional<double> itemHeight(ListEngine& list, const NewsModel& item) override;
    void didSelectItem(ListEngine& list, const std::shared_ptr<NewsModel>& item,
                       ListRowKind kind) override;

    std::weak_ptr<ChildrenModel> childModel_;
    core::Subscription buttonObservation_;
};
