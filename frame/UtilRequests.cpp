// Util's requests to the news server: form bodies, JSON action posts and the stored cookies.

#include <chrono>

#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "platform/core/Archive.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/NotificationCenter.hpp"
#include "platform/core/Settings.hpp"
#include "platform/net/HttpCookie.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/Url.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Window.hpp"
#include "views/ToastView.hpp"
#include "views/ViewsHost.hpp"

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The text between the first two double quotes; the rest after a lone quote.
std::optional<std::string_view> quoted(std::string_view text) {
    std::size_t open = text.find('"');
    if (open == std::string_view::npos) return std::nullopt;
    std::size_t close = text.find('"', open + 1);
    return text.substr(open + 1,
                       close == std::string_view::npos ? std::string_view::npos : close - open - 1);
}

}  // namespace

void Util::setUrlPost(net::HttpRequest& request, const core::Dictionary& body) {
    std::string form;
    for (const auto& entry : body) {
        if (!form.empty()) form += '&';
        form += net::UrlFormat::escapeComponent(entry.key);
        form += '=';
        form += net::UrlFormat::escapeComponent(entry.value.description());
    }
    request.addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request.appendPostData(form);
    request.setMethod("POST");
}

std::optional<net::HttpCookies> Util::archivedCookies() {
    auto bytes = core::Settings::standard().data("cookies");
    if (!bytes) return std::nullopt;
    auto value = core::Archive::decode(*bytes, net::HttpCookie::archiveClasses());
    if (!value || !value->asArray()) return std::nullopt;
    net::HttpCookies cookies;
    for (const core::Value& item : *value->asArray()) {
        if (auto cookie = item.as<net::HttpCookie>()) cookies.push_back(std::move(cookie));
    }
    return cookies;
}

void Util::postJson(const core::Dictionary& parameters, std::string_view url,
                    const std::shared_ptr<core::Object>& poster) {
    std::string data = core::Json::write(core::Value(parameters), /*pretty=*/true);
    // Held weakly: a form that has gone does not wait for its answer, and gets none.
    std::weak_ptr<core::Object> weakPoster = poster;
    const bool hasPoster = poster != nullptr;
    auto senderOf = [weakPoster, hasPoster]() -> std::optional<core::ObjectPtr> {
        if (!hasPoster) return core::ObjectPtr();
        if (auto sender = weakPoster.lock()) return sender;
        return std::nullopt;
    };
    ServerRequest(std::string(url))
        .action()
        .signedIn()
        .keepSessionCookies()
        .form({{"data", std::move(data)}})
        .onFailure([senderOf] {
            showNetworkFailureToast();
            auto sender = senderOf();
            if (!sender) return;
            core::NotificationCenter::defaultCenter().post("HTTP_NOTIFICATION_FAIL", *sender);
        })
        .send([senderOf](const net::HttpResponse& response) {
            auto sender = senderOf();
            if (!sender) return;
            auto& center = core::NotificationCenter::defaultCenter();
            auto answer = core::Json::parse(response.body);
            if (!answer || !answer->asDictionary()) {
                center.post("HTTP_NOTIFICATION_FAIL", *sender);
                return;
            }
            std::int64_t code = (*answer)["code"].toInteger().value_or(0);
            center.post(
                code == kServerSuccessCode ? "HTTP_NOTIFICATION_SUCCESS" : "HTTP_NOTIFICATION_FAIL",
                *sender, std::move(*answer));
        });
}

void Util::showNetworkFailureToast() {
    // Whatever the window was saying is stale once the connection has gone.
    ToastView::showAlone(ViewsHost::applicationWindow(), "网络连接不可用，倾销后再试");
}

bool Util::saveCookies(const net::HttpCookies& cookies) {
    core::ValueArray kept;
    for (const auto& cookie : cookies) {
        if (cookie && cookie->isSessionOnly()) kept.emplace_back(cookie->properties());
    }
    return core::Settings::standard().commit(
        {.set = {{"Cookie", core::Archive::encode(core::Value(std::move(kept)))}}});
}

std::optional<core::ValueArray> Util::getCookies() {
    auto bytes = core::Settings::standard().data("Cookie");
    if (!bytes) return std::nullopt;
    auto value = core::Archive::decode(*bytes);
    if (!value || !value->asArray()) return std::nullopt;
    return *value->asArray();
}

// Takes the text after the first "{" up to the next "}", splits it at "," and each piece at ":";
// the key is the text between the first two quotes before the colon, the value the text after
// it, or what stands between its first two quotes when it has any. Members whose value is blank
// (empty, white space, null) are skipped, and so are pieces without a colon or a quoted key.
// Values holding "," or ":" are cut there.
core::Dictionary Util::stringToDictionary(std::string_view text) {
    core::Dictionary out;
    std::size_t open = text.find('{');
    if (open == std::string_view::npos) return out;
    std::string_view inner = text.substr(open + 1);
    inner = inner.substr(0, inner.find('}'));
    while (!inner.empty()) {
        std::size_t comma = inner.find(',');
        std::string_view piece = inner.substr(0, comma);
        inner = comma == std::string_view::npos ? std::string_view{} : inner.substr(comma + 1);
        std::size_t colon = piece.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view valuePart = piece.substr(colon + 1);
        valuePart = valuePart.substr(0, valuePart.find(':'));
        if (isBlankString(trimmed(valuePart))) continue;
        auto key = quoted(piece.substr(0, colon));
        if (!key) continue;
        auto value = quoted(valuePart);
        out.set(std::string(*key), std::string(value ? *value : trimmed(valuePart)));
    }
    return out;
}
