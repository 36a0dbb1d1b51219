#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The sample server's radio, picture and video lists, paged from the pools in a language's
// tabs.json. One address serves both kinds of page: with a last id of 0 it answers the first page
// (headline, types, items), with the id of a listed item the items after it as an array.
class TabLists {
public:
    // The JSON body for path with the query's parameters; nullopt when the path is no tab list or
    // the pools cannot be read. uploadBase replaces the pools' "${UPLOAD}".
    static std::optional<std::string> answer(const std::filesystem::path& languageFolder,
                                             std::string_view path,
                                             const std::map<std::string, std::string>& params,
                                             const std::string& uploadBase);
};
