/*
 * Turns a push's payload into a (news id, category id) pair and fetches that article. takeArticle
 * clears the stored "push" setting, drops pushes that arrived while the application was active,
 * and parses "id" through articleId, which splits at the first dash and needs both sides to pass
 * decimal. requestArticle maps the answer's body to a NewsModel.
 */
#include "frame/PushHandOver.hpp"

#include <charconv>
#include <string>
#include <string_view>

#include "frame/ServerRequest.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/Settings.hpp"

namespace {

std::optional<std::int64_t> decimal(std::string_view text) {
    // A leading digit is required because from_chars would accept a minus sign; an empty part also
    // fails here.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow reports an error, and trailing characters leave end short: "12a" names no number,
    // while "0012" gives 12.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> PushHandOver::articleId(
    const core::Value* id) {
    const std::string* text = id ? id->asText() : nullptr;
    if (!text) return std::nullopt;
    const std::string_view whole(*text);
    // The first dash splits: "1234-56" gives (1234, 56), while in "1-2-3" the right part "2-3"
    // fails decimal.
    const std::size_t dash = whole.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto newsId = decimal(whole.substr(0, dash));
    auto catId = decimal(whole.substr(dash + 1));
    if (!newsId || !catId) return std::nullopt;
    return std::pair{*newsId, *catId};
}

std::optional<std::pair<std::int64_t, std::int64_t>> PushHandOver::takeArticle(
    const core::Notification& notification) {
    auto& settings = core::Settings::standard();
    // The removal comes before every check, so even an ignored or malformed push clears the stored
    // hand-over.
    settings.remove("push");
    settings.synchronize();
    const core::Dictionary* info =
        notification.userInfo ? notification.userInfo->asDictionary() : nullptr;
    if (!info) return std::nullopt;
    const core::Value* state = info->find("state");
    // Only the text "active" blocks; a missing or non-text state goes on to the id.
    if (state && state->asText() && *state->asText() == "active") return std::nullopt;
    return articleId(info->find("id"));
}

net::HttpRequestPtr PushHandOver::requestArticle(
    std::int64_t newsId, std::int64_t catId,
    std::function<void(const std::shared_ptr<NewsModel>&)> article) {
    // The address takes the category before the news id, the reverse of the pair's order.
    return ServerRequest(ServerRequest::address(
                             "CONTENT_JSON_WITH_ID",
                             {static_cast<long long>(catId), static_cast<long long>(newsId)}))
        .send([article = std::move(article)](const net::HttpResponse& response) {
            auto record = core::Mapper::recordFromJson<NewsModel>(response.body);
            if (!record) return ServerRequest::showFailure();
            article(record);
        });
}
