#pragma once

#include <cstdint>
#include <memory>

#include "frame/records/ChildrenModel.hpp"
#include "reading/ListScreen.hpp"

// A channel's news list, one page of the home tab: the channel's articles in pages, with the
// headline, the data tiles and the type buttons above them; a tap opens the article page.
class NewsTableViewController : public ListScreen {
public:
    // Not owned: the top navigation that the tab shell keeps alive holds it.
    std::shared_ptr<ChildrenModel> childrenModel() const { return childrenModel_.lock(); }
    void setChildrenModel(const std::shared_ptr<ChildrenModel>& child) { childrenModel_ = child; }
    // The child's index among its top channel's children; kept, not otherwise used.
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

private:
    ListSettings settings() override;
    std::optional<std::string> firstPageAddress(ListEngine& list, std::int64_t type) override;
    std::optional<std::string> furtherPageAddress(ListEngine& list, std::int64_t lastId,
                                                  std::int64_t type, std::int32_t page) override;
    NewsKind itemKind(ListEngine& list) override;
    ListRowClass rowClass(ListEngine& list, const NewsModel& item, ListRowKind kind) override;
    void didSelectHeadline(ListEngine& list, const std::shared_ptr<NewsModel>& headline) override;
    void didSelectItem(ListEngine& list, const std::shared_ptr<NewsModel>& item,
                       ListRowKind kind) override;
    long long channelId() const;

    std::weak_ptr<ChildrenModel> childrenModel_;
    std::int64_t tag_ = 0;
};
