/*
 * Builds the news lists and the channel directory pages from lists.json's pools. answer lays the
 * category's catalogue over the default one, picks the item pool (channels or articles) from the
 * asked type and kind, and slices it. idOf, placeOf, entryOf and entryOfId are the numbering that
 * turns a list place into an id and back again.
 */
#include "app/newsserver/ListPages.hpp"

#include "app/newsserver/FixtureFiles.hpp"
#include "app/newsserver/RequestFields.hpp"
#include "platform/core/Json.hpp"

namespace fs = std::filesystem;

using FixtureFiles::readJson;
using RequestFields::param;

namespace {

bool flag(const core::Dictionary& catalogue, std::string_view key) {
    const core::Value* value = catalogue.find(key);
    // An absent key, or a value that toBool does not read, counts as off.
    return value && value->toBool().value_or(false);
}

long long typeBand(long long type) {
    // Any type outside 0 to kTypes − 1 shares type 0's band of ids and its pool offset.
    return type >= 0 && type < ListPages::kTypes ? type : 0;
}

// Items from..to of type's list, cycling through the pool.
core::ValueArray slice(const core::ValueArray& pool, long long firstId, long long type,
                       long long from, long long to) {
    core::ValueArray out;
    if (pool.empty()) return out;
    for (long long i = from; i < to; ++i) {
        core::Value item = pool[ListPages::entryOf(type, i, pool.size())];
        if (auto* fields = item.asDictionary()) {
            fields->set("propId", core::Value(ListPages::idOf(firstId, type, i)));
        }
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace

long long ListPages::idOf(long long firstId, long long type, long long place) {
    // For example, firstId 100000, type 3 and place 7 give 103007.
    return firstId + typeBand(type) * kIdsPerType + place;
}

long long ListPages::placeOf(long long firstId, long long id) {
    // The type band drops out: (103007 − 100000) % 1000 is 7, so a further page continues by place
    // whatever type it asks for.
    return (id - firstId) % kIdsPerType;
}

std::optional<std::size_t> ListPages::entryOfId(long long firstId, long long id,
                                                std::size_t poolSize) {
    // An id at firstId + kTypes × kIdsPerType or beyond belongs to no list of this firstId.
    if (poolSize == 0 || id < firstId || id >= firstId + kTypes * kIdsPerType) return std::nullopt;
    return entryOf((id - firstId) / kIdsPerType, placeOf(firstId, id), poolSize);
}

std::size_t ListPages::entryOf(long long type, long long place, std::size_t poolSize) {
    const auto size = static_cast<long long>(poolSize);
    // The type shifts where a list starts in the pool: type 3, place 7 and a pool of 4 give (7 +
    // 3) % 4 = 2. The second modulo keeps a negative place inside the pool.
    return static_cast<std::size_t>(((place + typeBand(type)) % size + size) % size);
}

std::optional<std::string> ListPages::answer(const fs::path& languageFolder, std::string_view path,
                                             const std::map<std::string, std::string>& params) {
    // Every path that starts with /api/channels counts as the directory, its further pages
    // included.
    const bool channelsPath = path.rfind("/api/channels", 0) == 0;
    const bool further = path.ends_with("/more");
    if (!channelsPath && path != "/api/list" && path != "/api/list/more") return std::nullopt;
    auto lists = readJson(languageFolder / "lists.json");
    const core::Dictionary* root = lists ? lists->asDictionary() : nullptr;
    if (!root) return std::nullopt;
    auto arrayOf = [&](std::string_view key) {
        const core::Value* value = root->find(key);
        const core::ValueArray* array = value ? value->asArray() : nullptr;
        return array ? *array : core::ValueArray{};
    };

    const long long catid = param(params, "catid");
    const long long type = param(params, "type");
    const long long pageSize = (*lists)["pageSize"].toInteger().value_or(10);
    core::Dictionary catalogue;
    if (const auto* catalogues = (*lists)["catalogues"].asDictionary()) {
        // The category's own catalogue overwrites the default key by key: a default of {total 50,
        // top true} with an own catalogue of {total 5} gives total 5 with the headline row.
        if (const auto* fallback = catalogues->find("default");
            fallback && fallback->asDictionary())
            catalogue = *fallback->asDictionary();
        if (const auto* own = catalogues->find(std::to_string(catid)); own && own->asDictionary()) {
            for (const auto& entry : *own->asDictionary()) catalogue.set(entry.key, entry.value);
        }
    }
    // Without a total, the list is empty.
    const long long total =
        catalogue.find("total") ? catalogue.find("total")->toInteger().value_or(0) : 0;

    // The own channel (kind 3) lists the user's articles only, so it offers the article types.
    const bool ownChannel = param(params, "kind") == 3;
    // The directory lists channels for a channel type, and for type 0, whose first choice in
    // either language is one.
    core::ValueArray types = arrayOf(channelsPath && !ownChannel ? "channelTypeList" : "typeList");
    // In the directory, type 0 lists channels unless its entry says otherwise. Any other type
    // lists channels only when its entry has isChannel true.
    bool channelRows = channelsPath && type == 0 && !ownChannel;
    for (const core::Value& entry : types) {
        if (channelsPath && !ownChannel && entry["propId"].toInteger() == type)
            channelRows = entry["isChannel"].toBool().value_or(false);
    }
    core::ValueArray pool = arrayOf(channelRows ? "channels" : "articles");
    // The subscriptions (list kind 2) list only channels that the user follows.
    if (channelRows && param(params, "kind") == 2) {
        // pool is a copy, so the isFollow mark stays in this answer only.
        for (core::Value& channel : pool) {
            if (auto* fields = channel.asDictionary()) fields->set("isFollow", core::Value(true));
        }
    }
    const long long firstId = channelRows ? kFirstChannelId : kFirstArticleId;

    if (further) {
        const long long lastId = param(params, "lastid");
        // For example, lastid 103009 with pageSize 10 and total 25 gives items 10 to 19. A lastid
        // below firstId starts at total, which gives an empty page.
        const long long from = lastId >= firstId ? placeOf(firstId, lastId) + 1 : total;
        const long long to = std::min(total, from + pageSize);
        auto items = from < to ? slice(pool, firstId, type, from, to) : core::ValueArray{};
        return core::Json::write(core::Value(std::move(items)));
    }
    core::Dictionary page;
    page.set("propId", core::Value(catid));
    page.set("name", (*lists)["name"]);
    if (flag(catalogue, "top")) page.set("topArticle", core::Value(arrayOf("topArticle")));
    if (flag(catalogue, "types")) page.set("typeList", core::Value(std::move(types)));
    if (flag(catalogue, "data")) page.set("data", core::Value(arrayOf("data")));
    // The first page holds at most pageSize items, with ids from idOf(firstId, type, 0) onward.
    page.set("articleList", core::Value(slice(pool, firstId, type, 0, std::min(total, pageSize))));
    return core::Json::write(core::Value(std::move(page)));
}
