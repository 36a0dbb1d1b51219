#pragma once

#include <cstdint>
#include <memory>

#include "reading/ChannelListScreen.hpp"

// The channel directory page of the home tab: media accounts in groups chosen by the type
// buttons; a channel type shows channel rows with follow buttons, any other type article rows.
class ChanelViewController : public ChannelListScreen {
public:
    ChanelViewController() : ChannelListScreen(kListKind) {}

    // The directory's list kind, sent with every list request (the subscriptions send 2).
    static constexpr long long kListKind = 1;

private:
    ListSettings settings() override;
    ListRowKind rowKindOfAnswer(ListEngine& list, std::int64_t type,
                                const ListModel& answer) override;
    std::optional<std::int64_t> currentUserId(ListEngine& list) override;
    void didSelectItem(ListEngine& list, const std::shared_ptr<NewsModel>& item,
                       ListRowKind kind) override;
};
