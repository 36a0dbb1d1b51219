/*
 * Answers the radio, picture and video list paths from one tabs.json per language. The file's
 * upload placeholder is replaced in its text before parsing. The named list's pool is then read
 * place by place to build either a first page or a further page. Places and ids come from
 * ListPages, so paging after an id finds its place the way the news lists do.
 */
#include "app/newsserver/TabLists.hpp"

#include "app/newsserver/FixtureFiles.hpp"
#include "app/newsserver/ListPages.hpp"
#include "app/newsserver/RequestFields.hpp"
#include "platform/core/Json.hpp"

namespace fs = std::filesystem;

using FixtureFiles::readFile;
using RequestFields::param;

namespace {

std::string_view listOf(std::string_view path) {
    if (path == "/api/radio/list") return "radio";
    if (path == "/api/picture/list") return "picture";
    if (path == "/api/video/list") return "video";
    return {};
}

}  // namespace

std::optional<std::string> TabLists::answer(const fs::path& languageFolder, std::string_view path,
                                            const std::map<std::string, std::string>& params,
                                            const std::string& uploadBase) {
    const std::string_view name = listOf(path);
    if (name.empty()) return std::nullopt;
    auto text = readFile(languageFolder / "tabs.json");
    if (!text) return std::nullopt;
    static constexpr std::string_view kPlaceholder = "${UPLOAD}";
    for (std::size_t at = text->find(kPlaceholder); at != std::string::npos;
         at = text->find(kPlaceholder, at)) {
        // Replacing in the raw text rather than in parsed values reaches the placeholder in any
        // string of the file.
        text->replace(at, kPlaceholder.size(), uploadBase);
    }
    auto tabs = core::Json::parse(*text);
    if (!tabs || !(*tabs)[name].asDictionary()) return std::nullopt;
    const core::Value& list = (*tabs)[name];
    const core::ValueArray* pool = list["pool"].asArray();
    if (!pool || pool->empty()) return std::nullopt;

    const long long pageSize = (*tabs)["pageSize"].toInteger().value_or(10);
    const long long total = list["total"].toInteger().value_or(0);
    const long long firstId = list["firstId"].toInteger().value_or(1);
    const long long type = param(params, "type");
    const long long lastId = param(params, "lastid");
    // Items from..to, numbered as the news lists number theirs.
    auto items = [&](long long from, long long to) {
        core::ValueArray out;
        for (long long i = from; i < to; ++i) {
            // total may exceed the pool's size: ListPages::entryOf picks which pool row stands at
            // place i. Each copy then gets its own propId from ListPages::idOf.
            core::Value item = (*pool)[ListPages::entryOf(type, i, pool->size())];
            if (auto* fields = item.asDictionary()) {
                fields->set("propId", core::Value(ListPages::idOf(firstId, type, i)));
            }
            out.push_back(std::move(item));
        }
        return out;
    };

    if (lastId != 0) {
        // An id below firstId starts at total, giving an empty array. Otherwise the page starts at
        // the place after lastId, and min keeps it from running past total.
        const long long from = lastId >= firstId ? ListPages::placeOf(firstId, lastId) + 1 : total;
        return core::Json::write(core::Value(items(from, std::min(total, from + pageSize))));
    }
    core::Dictionary page;
    // The first page has propId 0 and copies topArticle, typeList and data only when the list has
    // them.
    page.set("propId", core::Value(0));
    page.set("name", (*tabs)["name"]);
    for (const char* key : {"topArticle", "typeList", "data"}) {
        if (const core::Value* value = list.asDictionary()->find(key)) page.set(key, *value);
    }
    page.set("articleList", core::Value(items(0, std::min(total, pageSize))));
    return core::Json::write(core::Value(std::move(page)));
}
