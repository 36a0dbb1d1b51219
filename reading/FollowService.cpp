#include "reading/FollowService.hpp"

#include "frame/Util.hpp"
#include "platform/core/Json.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/UrlFormat.hpp"
#include "reading/RowSupport.hpp"

namespace {

const ui::Color kFollowRed = ui::Color::rgb255(158, 2, 2);

}  // namespace

net::HttpRequestPtr FollowService::send(bool follow, std::int64_t accountId,
                                        Completion completion) {
    auto address = net::UrlFormat::format(Util::get(follow ? "API_FOLLOW" : "API_UNFOLLOW"),
                                          {static_cast<long long>(accountId)});
    if (!address) {
        if (completion) completion(Outcome::Failed, "");
        return nullptr;
    }
    auto request = net::HttpRequest::create(net::UrlFormat::escapeUrl(*address));
    request->setAction(true);
    request->setBodyKind(net::BodyKind::Json);
    if (auto cookies = Util::archivedCookies()) request->setRequestCookies(*cookies);
    net::HttpClient::shared().clearSessionCookies();
    request->setCompletion([completion](const net::HttpResponse& response) {
        if (!completion) return;
        auto answer = core::Json::parse(response.body);
        if (!answer || !answer->asDictionary()) return completion(Outcome::Failed, "");
        if ((*answer)["code"].toInteger() == kSuccessCode) return completion(Outcome::Done, "");
        const std::string* message = (*answer)["msg"].asText();
        completion(Outcome::Refused, message ? *message : "");
    });
    request->setFailure([completion](const net::HttpError&) {
        if (completion) completion(Outcome::Failed, "");
    });
    request->startAsynchronous();
    return request;
}

std::shared_ptr<IMButton> FollowService::makeButton(ui::Rect frame) {
    const std::string title = Util::get("BUTTON_TITLE_FOLLOW");
    return IMButton::initWithFrame(frame, title, kFollowRed, title, ui::Color::gray(),
                                   rows::font(12), nullptr, nullptr, nullptr, nullptr,
                                   ui::Color::clear(), 0.5, ui::Color::rgb255(200, 200, 200), 5);
}

void FollowService::showState(ui::Button& button, bool followed, const char* followedTitleKey) {
    if (followed) {
        button.setTitle(Util::get(followedTitleKey), ui::Control::Normal);
        button.setTitleColor(ui::Color::gray(), ui::Control::Normal);
    } else {
        button.setTitle(Util::get("BUTTON_TITLE_FOLLOW"), ui::Control::Normal);
        button.setTitleColor(kFollowRed, ui::Control::Normal);
    }
}
