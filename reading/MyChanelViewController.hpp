#pragma once

#include <cstdint>
#include <memory>

#include "frame/records/ChildrenModel.hpp"
#include "reading/ListScreen.hpp"

// The subscriptions page of the home tab: the signed-in user's followed channels (a channel type,
// each row with a button that cancels the subscription and removes the row) and their articles
// (any other type). Signed out, it shows no list, only a toast asking to sign in.
class MyChanelViewController : public ListScreen {
public:
    // Not owned: the top navigation that the tab shell keeps alive holds it.
    std::shared_ptr<ChildrenModel> childModel() const { return childModel_.lock(); }
    void setChildModel(const std::shared_ptr<ChildrenModel>& child) { childModel_ = child; }
    // The child's index among its top channel's children; kept, not otherwise used.
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

    // The subscriptions' list kind, sent with every list request.
    static constexpr long long kListKind = 2;

private:
    ListSettings settings() override;

    std::weak_ptr<ChildrenModel> childModel_;
    std::int64_t tag_ = 0;
};
