/*
 * Builds the page addresses of a channel's list from two URL templates, filling them with the
 * channel's id, the type, paging values and the kind given at construction. The channel is asked
 * for anew on every call, so a channel that has gone is read as id 0.
 */
#include "reading/ChannelListScreen.hpp"

#include "frame/Util.hpp"
#include "platform/net/UrlFormat.hpp"

long long ChannelListScreen::channelId() const {
    auto channel = childModel();
    // With the channel gone, addresses are still built, with 0 in the channel's place.
    return channel ? channel->propId() : 0;
}

std::optional<std::string> ChannelListScreen::firstPageAddress(ListEngine&, std::int64_t type) {
    // Arguments in template order: channel 42, type 7 and kind 1 give {42, 7, 1}.
    return net::UrlFormat::format(Util::get("API_LIST_CHANEL_CATID_CITYID"),
                                  {channelId(), static_cast<long long>(type), listKind_});
}

std::optional<std::string> ChannelListScreen::furtherPageAddress(ListEngine&, std::int64_t lastId,
                                                                 std::int64_t type,
                                                                 std::int32_t page) {
    // Order: channel, last item id, type, page number, list kind.
    return net::UrlFormat::format(
        Util::get("API_GET_MORE_FOR_CHANEL"),
        {channelId(), static_cast<long long>(lastId), static_cast<long long>(type),
         static_cast<long long>(page), listKind_});
}

NewsKind ChannelListScreen::itemKind(ListEngine&) {
    return newsKindOfChannel(childModel().get());
}
