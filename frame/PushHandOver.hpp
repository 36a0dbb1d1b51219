#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/NotificationCenter.hpp"
#include "platform/core/Value.hpp"
#include "platform/net/HttpRequest.hpp"

class NewsModel;

// Reading the push hand-over ("push", "LoadRequestFromAppDel"): the one parser of the article a
// push names, used by the delegate that stores it and by the screens that open it.
class PushHandOver {
public:
    PushHandOver() = delete;

    // (news id, category id) of a push's "id": a text of two decimal numbers joined by "-"
    // ("1234-56"); any other value (no dash, a sign, an empty or overlong part) names none.
    static std::optional<std::pair<std::int64_t, std::int64_t>> articleId(const core::Value* id);

    // A screen takes the announced hand-over: removes "push" from the settings; an article
    // announced while the application was active, or an unusable id, opens nothing; otherwise
    // (news id, category id).
    static std::optional<std::pair<std::int64_t, std::int64_t>> takeArticle(
        const core::Notification& notification);

    // Asks the news server for the article a push names ("CONTENT_JSON_WITH_ID") and hands it to
    // article; no answer, or one that is no article, is a failure (ServerRequest's default
    // response). Bind article with core::bindWeak to a screen that may go first.
    static net::HttpRequestPtr requestArticle(
        std::int64_t newsId, std::int64_t catId,
        std::function<void(const std::shared_ptr<NewsModel>&)> article);
};
