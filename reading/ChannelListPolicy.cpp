/*
 * Stateless mapping from an item and a list kind to a row class, and from an answer's type list
 * and the chosen type to a row kind; the channel screens share these so their lists draw rows
 * alike.
 */
#include "reading/ChannelListPolicy.hpp"

#include "frame/Util.hpp"
#include "frame/records/ChildrenModel.hpp"
#include "frame/records/ListModel.hpp"
#include "frame/records/MenuObject.hpp"
#include "frame/records/NewsModel.hpp"

ListRowClass rowClassFor(const NewsModel& item, ListRowKind kind) {
    if (item.isAdver()) return ListRowClass::Advert;
    if (kind == ListRowKind::Channels) return ListRowClass::Channel;
    return ListRowClass::News;
}

ListRowClass rowClassOfChannel(const ChildrenModel* channel, const NewsModel& item,
                               ListRowKind kind) {
    // Adverts and channel rows go through rowClassFor, so every list draws them the same way.
    if (item.isAdver() || kind == ListRowKind::Channels) return rowClassFor(item, kind);
    if (item.isVideo()) return ListRowClass::Video;
    // Unlike the items' kind, which takes an organisation first, the row takes a person first.
    if (channel && channel->isEnrrepreneurs()) return ListRowClass::Person;
    if (channel && channel->isEnterprises()) return ListRowClass::Company;
    return ListRowClass::News;
}

ListRowKind rowKindOfTypes(std::int64_t type, const ListModel& answer) {
    // An answer with no type list, or an empty one, always draws article rows.
    if (!answer.typeList() || answer.typeList()->empty()) return ListRowKind::Articles;
    const core::ValueArray& types = *answer.typeList();
    std::shared_ptr<MenuObject> entry;
    if (type == 0) {
        // An entry that is not a MenuObject gives a null entry and so article rows.
        entry = (Util::userLanguageIsUyghurInApp() ? types.back() : types.front()).as<MenuObject>();
    } else {
        // The loop does not stop at a match, so with duplicate ids the last wins: propIds 3, 5, 5
        // and type 5 pick the third entry.
        for (const core::Value& value : types) {
            auto candidate = value.as<MenuObject>();
            if (candidate && candidate->propId() == type) entry = candidate;
        }
    }
    // A type not found in the list also falls back to article rows.
    return entry && entry->isChannel() ? ListRowKind::Channels : ListRowKind::Articles;
}
