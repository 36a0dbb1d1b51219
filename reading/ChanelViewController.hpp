#pragma once

#include <cstdint>
#include <memory>

#include "frame/records/ChildrenModel.hpp"
#include "reading/ListScreen.hpp"

// The channel directory page of the home tab: media accounts in groups chosen by the type
// buttons; a channel type shows channel rows with follow buttons, any other type article rows.
class ChanelViewController : public ListScreen {
public:
    // Not owned: the top navigation that the tab shell keeps alive holds it.
    std::shared_ptr<ChildrenModel> childModel() const { return childModel_.lock(); }
    void setChildModel(const std::shared_ptr<ChildrenModel>& child) { childModel_ = child; }
    // The child's index among its top channel's children; kept, not otherwise used.
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

    // The directory's list kind, sent with every list request (the subscriptions send 2).
    static constexpr long long kListKind = 1;

private:
    ListSettings settings() override;

    std::weak_ptr<ChildrenModel> childModel_;
    std::int64_t tag_ = 0;
};
