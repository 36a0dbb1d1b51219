#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The sample server's pages of one media account: the first page carries the account's card
// (channel.json's, under the asked user id) and its first articles; further pages, asked by the
// account's row id (a directory row, numbered from ListPages::kFirstChannelId), continue the
// articles. Every account has channel.json's "articleTotal" articles, except the "silentAccounts",
// which have published nothing yet.
class ChannelPages {
public:
    // The JSON body for path, or nullopt when the address is not an account's page (the caller
    // then asks ListPages) or the fixtures cannot be read.
    static std::optional<std::string> answer(const std::filesystem::path& languageFolder,
                                             std::string_view path,
                                             const std::map<std::string, std::string>& params);
};
