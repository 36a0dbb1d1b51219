#pragma once

#include <cstdint>
#include <memory>

#include "reading/ChannelListScreen.hpp"

// The subscriptions page of the home tab: the signed-in user's followed channels (a channel type,
// each row with a button that cancels the subscription and removes the row) and their articles
// (any other type). Signed out, it shows no list, only a toast asking to sign in.
class MyChanelViewController : public ChannelListScreen {
public:
    MyChanelViewController() : ChannelListScreen(kListKind) {}

    // The subscriptions' list kind, sent with every list request.
    static constexpr long long kListKind = 2;

private:
    ListSettings settings() override;
    ListRowKind rowKindOfAnswer(ListEngine& list, std::int64_t type,
                                const ListModel& answer) override;
    std::optional<std::int64_t> currentUserId(ListEngine& list) override;
    void didSelectHeadline(ListEngine& list, const std::shared_ptr<NewsModel>& headline) override;
    void didSelectItem(ListEngine& list, const std::shared_ptr<NewsModel>& item,
                       ListRowKind kind) override;
};
