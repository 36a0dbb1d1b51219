/*
 * Answers a media account's pages from the language folder's channel.json and lists.json. The
 * first page (/api/channel) is channel.json's dictionary with the user id stamped into its card
 * and the first articles added. A further page is a bare array that continues after lastid. Both
 * number articles from ListPages::kFirstArticleId along the list, so the last id a page carried
 * gives the next page's start.
 */
#include "app/newsserver/ChannelPages.hpp"

#include <algorithm>

#include "app/newsserver/FixtureFiles.hpp"
#include "app/newsserver/ListPages.hpp"
#include "app/newsserver/RequestFields.hpp"
#include "platform/core/Json.hpp"

namespace fs = std::filesystem;

using FixtureFiles::readJson;
using RequestFields::param;

namespace {

// Articles from..to of an account, cycling through the article pool, numbered along the list.
core::ValueArray articles(const core::ValueArray& pool, long long from, long long to) {
    core::ValueArray out;
    if (pool.empty()) return out;
    // The pool repeats as often as needed: with 3 pool entries, items 0 to 5 are entries 0, 1, 2,
    // 0, 1, 2, with propIds 100000 to 100005.
    for (long long i = from; i < to; ++i) {
        core::Value item = pool[static_cast<std::size_t>(i) % pool.size()];
        if (auto* fields = item.asDictionary()) {
            fields->set("propId", core::Value(ListPages::kFirstArticleId + i));
        }
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace

std::optional<std::string> ChannelPages::answer(const fs::path& languageFolder,
                                                std::string_view path,
                                                const std::map<std::string, std::string>& params) {
    const bool first = path == "/api/channel";
    // A catid below kFirstChannelId is not an account row id, so this request is left unanswered
    // here.
    const bool further =
        path == "/api/channels/more" && param(params, "catid") >= ListPages::kFirstChannelId;
    if (!first && !further) return std::nullopt;
    auto channel = readJson(languageFolder / "channel.json");
    auto lists = readJson(languageFolder / "lists.json");
    if (!channel || !channel->asDictionary() || !lists || !lists->asDictionary()) {
        return std::nullopt;
    }
    const core::ValueArray* pool = (*lists)["articles"].asArray();
    const core::ValueArray none;
    const long long pageSize = (*lists)["pageSize"].toInteger().value_or(10);
    long long total = (*channel)["articleTotal"].toInteger().value_or(0);

    if (further) {
        const long long lastId = param(params, "lastid");
        // For example, lastid 100009 gives from 10 and, with pageSize 10 and total 25, to 20; a
        // lastid below kFirstArticleId starts at 0.
        const long long from = std::max(0LL, lastId - ListPages::kFirstArticleId + 1);
        const long long to = std::min(total, from + pageSize);
        return core::Json::write(
            core::Value(from < to ? articles(pool ? *pool : none, from, to) : core::ValueArray{}));
    }

    const long long userId = param(params, "userid");
    // Only the first page checks this list: an account listed here gets an empty articleList.
    if (const auto* silent = (*channel)["silentAccounts"].asArray()) {
        for (const core::Value& id : *silent) {
            if (id.toInteger() == userId) total = 0;
        }
    }
    core::Dictionary page = *channel->asDictionary();
    page.remove("articleTotal");
    page.remove("silentAccounts");
    if (auto* card = page.find("mediaCard"); card && card->asDictionary()) {
        card->asDictionary()->set("userId", core::Value(userId));
    }
    page.set("articleList",
             core::Value(articles(pool ? *pool : none, 0, std::min(total, pageSize))));
    return core::Json::write(core::Value(std::move(page)));
}
