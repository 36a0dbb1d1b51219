#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The sample server's paged lists: the news lists and the channel directory, built from the item
// pools in a language's lists.json. A list's category decides how many items it holds and which
// leading rows (headline, types, data tiles) its first page carries; items are numbered along
// the list, so a further page continues after the last id it is given.
class ListPages {
public:
    // The JSON body for path with the query's parameters, or nullopt when the path is not a list
    // or the pools cannot be read.
    static std::optional<std::string> answer(const std::filesystem::path& languageFolder,
                                             std::string_view path,
                                             const std::map<std::string, std::string>& params);

    // Ids of a list's items start here: item i of an article list of type 0 is
    // kFirstArticleId + i.
    static constexpr long long kFirstArticleId = 100000;
    static constexpr long long kFirstChannelId = 200000;

    // Each type's list starts at another item of the pool, and its items have ids of their own:
    // item i of the list of type t is numbered firstId + t × kIdsPerType + i (a type outside
    // 0 to kTypes − 1 counts as 0), so that an item's id alone says which item it is. A further
    // page goes on after the place of the id it is given, whatever type it asks for: the screens
    // ask for their first page with type 0 and for the further ones with the type chosen.
    static constexpr long long kIdsPerType = 1000;
    static constexpr long long kTypes = 100;
    // The id of item place of type's list.
    static long long idOf(long long firstId, long long type, long long place);
    // The place in its list of the item numbered id.
    static long long placeOf(long long firstId, long long id);
    // The entry of a pool of poolSize items that the item numbered id is; nullopt for an id that
    // is not one of the list's (or an empty pool).
    static std::optional<std::size_t> entryOfId(long long firstId, long long id,
                                                std::size_t poolSize);
    // The entry of a pool of poolSize items (not empty) that item place of type's list is.
    static std::size_t entryOf(long long type, long long place, std::size_t poolSize);
};
