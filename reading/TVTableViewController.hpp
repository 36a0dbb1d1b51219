#pragma once

#include <cstdint>
#include <memory>

#include "frame/records/ChildrenModel.hpp"
#include "reading/ReadingTab.hpp"

// The video tab: video items in pages under the headline, data and type rows. A tap stops any
// sound that plays and opens the item in an article page titled "TV". The shell gives it no
// channel, so its items keep the kind 0.
class TVTableViewController : public ReadingTab {
public:
    TVTableViewController() : ReadingTab("API_TV_LIST") {}

    void viewDidLoad() override;

    // Not owned: the top navigation that the tab shell keeps alive holds it.
    std::shared_ptr<ChildrenModel> childModel() const { return childModel_.lock(); }
    void setChildModel(const std::shared_ptr<ChildrenModel>& child) { childModel_ = child; }
    // The child's index among its top channel's children; kept, not otherwise used.
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

private:
    ListSettings settings() override;
    NewsKind itemKind(ListEngine& list) override;
    ListRowClass rowClass(ListEngine& list, const NewsModel& item, ListRowKind kind) override;
    void willSelectRow(ListEngine& list, std::int64_t row) override;
    void didSelectHeadline(ListEngine& list, const std::shared_ptr<NewsModel>& headline) override;
    void didSelectItem(ListEngine& list, const std::shared_ptr<NewsModel>& item,
                       ListRowKind kind) override;

    std::weak_ptr<ChildrenModel> childModel_;
    std::int64_t tag_ = 0;
};
