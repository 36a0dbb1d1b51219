#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame/records/ChildrenModel.hpp"
#include "reading/ListScreen.hpp"

// The base of the screens that list one channel's articles by kind (1 a channel under the
// directory, 2 the subscriptions, 3 the own channel): the pages by the channel's id and the kind,
// the items' kind by the channel's flags, both asked of the channel of the moment.
class ChannelListScreen : public ListScreen {
public:
    // Not owned: the top navigation that the tab shell keeps alive holds it.
    std::shared_ptr<ChildrenModel> childModel() const { return childModel_.lock(); }
    void setChildModel(const std::shared_ptr<ChildrenModel>& child) { childModel_ = child; }
    // The child's index among its top channel's children; kept, not otherwise used.
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

protected:
    // listKind: sent with every list request.
    explicit ChannelListScreen(long long listKind) : listKind_(listKind) {}

    std::optional<std::string> firstPageAddress(ListEngine& list, std::int64_t type) override;
    std::optional<std::string> furtherPageAddress(ListEngine& list, std::int64_t lastId,
                                                  std::int64_t type, std::int32_t page) override;
    NewsKind itemKind(ListEngine& list) override;

private:
    // The channel's id; 0 while there is none.
    long long channelId() const;

    long long listKind_;
    std::weak_ptr<ChildrenModel> childModel_;
    std::int64_t tag_ = 0;
};
