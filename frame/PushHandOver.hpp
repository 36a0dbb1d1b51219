#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/core/NotificationCenter.hpp"
#include "platform/core/Value.hpp"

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
};
