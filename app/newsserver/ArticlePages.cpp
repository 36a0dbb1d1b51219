/*
 * Finds an article by id across several fixture files of one language folder and renders it either
 * as an HTML page with the shared article.js inlined, or as its JSON text. articleOf searches the
 * list fixtures first, then the tabs and the video list, and ends at news.json, so a lookup fails
 * only when that file too cannot be read. Both public functions also accept an article from the
 * caller and then skip the search. The page escapes each text it inserts, while in the JSON form
 * every ${UPLOAD} placeholder is replaced by the upload address.
 */
#include "app/newsserver/ArticlePages.hpp"

#include "app/newsserver/FixtureFiles.hpp"
#include "app/newsserver/ListPages.hpp"
#include "app/newsserver/RequestFields.hpp"
#include "platform/core/Json.hpp"

namespace fs = std::filesystem;

using FixtureFiles::readFile;
using FixtureFiles::readJson;
using RequestFields::param;

namespace {

// Gives null when root is not a dictionary or the key does not hold an array, so the result can go
// straight to numbered or withId.
const core::ValueArray* arrayIn(const core::Value& root, std::string_view key) {
    return root.asDictionary() ? root[key].asArray() : nullptr;
}

// Scans linearly and returns a copy of the first item whose propId reads as the integer id.
std::optional<core::Value> withId(const core::ValueArray* list, long long id) {
    if (!list) return std::nullopt;
    for (const core::Value& item : *list) {
        if (item["propId"].toInteger() == id) return item;
    }
    return std::nullopt;
}

// The entry of pool that the item numbered id of a list numbered from first is, as ListPages
// numbers its lists' items.
std::optional<core::Value> numbered(const core::ValueArray* pool, long long first, long long id) {
    // Which pool entry an id names is decided by ListPages::entryOfId from the first id and the
    // pool's size; no entry means no match.
    auto entry = pool ? ListPages::entryOfId(first, id, pool->size()) : std::nullopt;
    if (!entry) return std::nullopt;
    return (*pool)[*entry];
}

// The article numbered id, as the lists and the tabs hand it out under any of their types;
// news.json for an id no fixture knows.
std::optional<core::Value> articleOf(const fs::path& folder, long long id) {
    // The search order decides which record wins when an id could match in several places:
    // numbered articles, then channel rows, then the headline list by propId. A file that is
    // absent or unreadable is skipped.
    if (auto lists = readJson(folder / "lists.json")) {
        if (auto found = numbered(arrayIn(*lists, "articles"), ListPages::kFirstArticleId, id)) {
            return found;
        }
        // A channel row: the subscriptions open a channel's record as an article.
        if (auto found = numbered(arrayIn(*lists, "channels"), ListPages::kFirstChannelId, id)) {
            return found;
        }
        if (auto found = withId(arrayIn(*lists, "topArticle"), id)) return found;
    }
    // The radio, picture and video tabs' items, numbered from their list's firstId.
    if (auto tabs = readJson(folder / "tabs.json"); tabs && tabs->asDictionary()) {
        for (const char* name : {"radio", "picture", "video"}) {
            const core::Value& list = (*tabs)[name];
            // A tab list without firstId is numbered from 0.
            const long long first = list["firstId"].toInteger().value_or(0);
            if (auto found = numbered(arrayIn(list, "pool"), first, id)) return found;
        }
    }
    if (auto videos = readJson(folder / "video_list.json")) {
        if (auto found = withId(arrayIn(*videos, "articleList"), id)) return found;
    }
    // Reached only when no fixture matched, and its result, possibly nullopt, is the answer.
    return readJson(folder / "news.json");
}

// Replaces &, <, > and the double quote with entities; page places every value either in element
// text or in double-quoted attributes.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A missing key or a non-text value gives the empty string, which page treats as absent.
std::string textOf(const core::Value& article, std::string_view key) {
    const std::string* text = article[key].asText();
    return text ? *text : std::string();
}

// Leading slashes are dropped so exactly one slash joins the parts: base "U" with "/a/b.jpg" gives
// "U/a/b.jpg".
std::string uploadAddress(const std::string& uploadBase, std::string path) {
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    return uploadBase + "/" + path;
}

}  // namespace

std::optional<std::string> ArticlePages::page(const fs::path& languageFolder,
                                              const std::map<std::string, std::string>& params,
                                              const std::string& uploadBase,
                                              std::optional<core::Value> article) {
    // The id is read from the query even when the caller supplies the article, and it lands in the
    // data-article attribute.
    const long long id = param(params, "id", 0);
    if (!article) article = articleOf(languageFolder, id);
    auto script = readFile(languageFolder.parent_path() / "article.js");
    // Without article.js in the parent folder no page is produced at all, whatever the article.
    if (!article || !article->asDictionary() || !script) return std::nullopt;
    // Only a folder named zh gives a Chinese, left-to-right page; any other folder is rendered as
    // Uyghur, right to left.
    const bool zh = languageFolder.filename() == "zh";
    const bool pictures = param(params, "img", 1) != 0;
    const long long font = param(params, "font", 20);
    const std::string title = escaped(textOf(*article, "title"));
    const std::string sound = textOf(*article, "sound");
    const bool video = (*article)["isVideo"].toBool().value_or(false);
    // thumbnailBig is preferred, and thumbnail is used only when thumbnailBig is empty.
    const std::string picture = textOf(*article, "thumbnailBig").empty()
                                    ? textOf(*article, "thumbnail")
                                    : textOf(*article, "thumbnailBig");

    std::string html = "<!DOCTYPE html>\n<html lang=\"";
    html += zh ? "zh\" dir=\"ltr\">" : "ug\" dir=\"rtl\">";
    html += "<head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">";
    html += "<title>" + title + "</title><style>";
    html +=
        "body{margin:0;padding:12px 14px;font-family:'UKIJ CJK',sans-serif;color:#222;"
        "line-height:1.6}h1{font-size:1.25em;line-height:1.4;margin:0 0 6px}"
        ".meta{color:#888;font-size:0.7em;margin:0 0 10px}img,video{width:100%;height:120px;"
        "object-fit:cover;border-radius:4px}button{font:inherit;font-size:0.8em;padding:4px 14px;"
        "border:1px solid #c33;color:#c33;background:#fff;border-radius:14px}"
        // The application floats its share and radio buttons over the page's edges, at heights
        // that depend on the screen: the page's own buttons stand in the middle, clear of them.
        ".actions{text-align:center}";
    html += "</style></head><body style=\"font-size:" + std::to_string(font) + "px\"";
    // data-article and data-playing are for the inlined script to read.
    html += " data-article=\"" + std::to_string(id) + "\" data-playing=\"none\">";
    html += "<h1 id=\"title\">" + title + "</h1>";
    // A date reads left to right in either language, as the rows show it.
    html += "<p class=\"meta\">" + escaped(textOf(*article, "source")) + " <bdi dir=\"ltr\">" +
            escaped(textOf(*article, "date")) + "</bdi></p>";
    html += "<p id=\"text\">" + escaped(textOf(*article, "subText")) + "</p>";
    // A video article gets a poster and a play button instead of a picture, and it never gets a
    // sound block, since that block below requires !video.
    if (video) {
        html += "<video id=\"video\" preload=\"none\"";
        if (pictures && !picture.empty()) {
            html += " poster=\"" + escaped(uploadAddress(uploadBase, picture)) + "\"";
        }
        html += "></video><p class=\"actions\"><button id=\"play-video\" onclick=\"playVideo()\">";
        html += zh ? "播放视频" : "سىن قويۇش";
        html += "</button></p>";
    } else if (pictures && !picture.empty()) {
        html += "<img id=\"picture\" src=\"" + escaped(uploadAddress(uploadBase, picture)) + "\">";
    }
    if (!sound.empty() && !video) {
        html += "<audio id=\"sound\" preload=\"none\" src=\"" +
                escaped(uploadAddress(uploadBase, sound)) + "\"></audio>";
        html += "<p class=\"actions\"><button id=\"play-sound\" onclick=\"playSound()\">";
        html += zh ? "收听" : "ئاڭلاش";
        html += "</button></p>";
    }
    html += "<script>" + *script + "</script></body></html>\n";
    return html;
}

std::optional<std::string> ArticlePages::json(const fs::path& languageFolder,
                                              const std::map<std::string, std::string>& params,
                                              const std::string& uploadBase,
                                              std::optional<core::Value> article) {
    if (!article) article = articleOf(languageFolder, param(params, "id", 0));
    core::Dictionary* fields = article ? article->asDictionary() : nullptr;
    if (!fields) return std::nullopt;
    // Asked for by id, the record carries that id, as the list that numbered it did.
    if (params.count("id")) fields->set("propId", core::Value(param(params, "id", 0)));
    if (params.count("catid")) fields->set("catid", core::Value(param(params, "catid", 0)));
    std::string body = core::Json::write(*article);
    static constexpr std::string_view kPlaceholder = "${UPLOAD}";
    // Every occurrence is replaced, and each new search resumes at the position of the last
    // replacement.
    for (std::size_t at = body.find(kPlaceholder); at != std::string::npos;
         at = body.find(kPlaceholder, at)) {
        body.replace(at, kPlaceholder.size(), uploadBase);
    }
    return body;
}
