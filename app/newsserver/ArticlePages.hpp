#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/core/Value.hpp"

// The sample server's articles: the page it renders for an article, in either language, with the
// page side of the application's script bridge, and the article's JSON form. Articles are found
// by id among the fixtures: numbered list items and channel rows (as ListPages numbers them, in
// every type), the headline, the tabs' items (as TabLists numbers them), the video list and the
// single article of news.json, which also stands in for any other id. The caller may give the
// article itself instead (an item a person published).
class ArticlePages {
public:
    // The HTML page for the query's "id", with its pictures unless "img" is 0 and its text at
    // "font" pixels (20 when absent). uploadBase is the address of the upload folder.
    static std::optional<std::string> page(const std::filesystem::path& languageFolder,
                                           const std::map<std::string, std::string>& params,
                                           const std::string& uploadBase,
                                           std::optional<core::Value> article = std::nullopt);
    // The article's JSON form for the query's "id" and "catid".
    static std::optional<std::string> json(const std::filesystem::path& languageFolder,
                                           const std::map<std::string, std::string>& params,
                                           const std::string& uploadBase,
                                           std::optional<core::Value> article = std::nullopt);
};
