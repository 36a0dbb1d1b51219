/*
 * Fills the list hooks of one channel's news screen. Every address and row choice comes from the
 * channel in childrenModel_, which is held weakly and read again on each call, so a channel set
 * late or later gone is seen at once. Pages come from two address templates in the strings table:
 * the first takes channel and type, and further ones also take the last item's id and the page
 * number. Tapping the headline or an item opens the article page, titled with the channel's name.
 */
#include "reading/NewsTableViewController.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ChannelListPolicy.hpp"
#include "reading/ReadingScreens.hpp"

// With the channel gone or never set, the id is 0, so the addresses and the row identifier below
// are still built, for channel 0.
long long NewsTableViewController::channelId() const {
    auto child = childrenModel();
    return child ? child->propId() : 0;
}

ListSettings NewsTableViewController::settings() {
    ListSettings s;
    // The identifier carries the channel id, so channel 12 gives "button_cell_12", and one
    // channel's type button row is kept apart from another's.
    s.typeRowIdentifier = "button_cell_" + std::to_string(channelId());
    return s;
}

std::optional<std::string> NewsTableViewController::firstPageAddress(ListEngine&,
                                                                     std::int64_t type) {
    return net::UrlFormat::format(Util::get("API_LIST_CATID_CITYID"),
                                  {channelId(), static_cast<long long>(type)});
}

std::optional<std::string> NewsTableViewController::furtherPageAddress(ListEngine&,
                                                                       std::int64_t lastId,
                                                                       std::int64_t type,
                                                                       std::int32_t page) {
    return net::UrlFormat::format(Util::get("API_GET_MORE"),
                                  {channelId(), static_cast<long long>(lastId),
                                   static_cast<long long>(type), static_cast<int>(page)});
}

// Video items are taken as plain ones. The channel is passed as a raw pointer, which is null once
// the channel is gone.
NewsKind NewsTableViewController::itemKind(ListEngine&) {
    return newsKindOfChannel(childrenModel().get(), VideoItems::Plain);
}

ListRowClass NewsTableViewController::rowClass(ListEngine&, const NewsModel& item,
                                               ListRowKind kind) {
    return rowClassOfChannel(childrenModel().get(), item, kind);
}

void NewsTableViewController::didSelectHeadline(ListEngine&,
                                                const std::shared_ptr<NewsModel>& headline) {
    reading::openArticle(*this, headline, childrenModel().get());
}

// Every row kind opens its item the same way as the headline, so the kind is not used.
void NewsTableViewController::didSelectItem(ListEngine& list,
                                            const std::shared_ptr<NewsModel>& item, ListRowKind) {
    didSelectHeadline(list, item);
}
