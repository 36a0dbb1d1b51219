#pragma once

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

    // Ids of a list's items start here: item i of an article list is kFirstArticleId + i.
    static constexpr long long kFirstArticleId = 100000;
    static constexpr long long kFirstChannelId = 200000;
};
