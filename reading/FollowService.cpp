/*
 * Sends follow and unfollow requests and maps each reply to an Outcome. It also builds the follow
 * button and restyles it. send wraps the completion so that a null completion is ignored at every
 * exit. A failed request and a body that is not a JSON dictionary both become Failed,
 * kServerSuccessCode becomes Done, and any other code becomes Refused with the server's "msg".
 * makeButton and showState share the dark red, so a freshly made button and an unfollowed one look
 * the same.
 */
#include "reading/FollowService.hpp"

#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "platform/core/Json.hpp"
#include "reading/RowSupport.hpp"

namespace {

// Title colour of the unfollowed state, used for both the new button and the reset one.
const ui::Color kFollowRed = ui::Color::rgb255(158, 2, 2);

}  // namespace

net::HttpRequestPtr FollowService::send(bool follow, std::int64_t accountId,
                                        Completion completion) {
    auto complete = [completion](Outcome outcome, const std::string& message) {
        if (completion) completion(outcome, message);
    };
    // The account id is widened to long long to build the address.
    return ServerRequest(ServerRequest::address(follow ? "API_FOLLOW" : "API_UNFOLLOW",
                                                {static_cast<long long>(accountId)}))
        .action()
        .signedIn()
        .onFailure([complete] { complete(Outcome::Failed, ""); })
        .send([complete](const net::HttpResponse& response) {
            auto answer = core::Json::parse(response.body);
            // Unparseable JSON or a non-dictionary answer counts as Failed.
            if (!answer || !answer->asDictionary()) return complete(Outcome::Failed, "");
            if ((*answer)["code"].toInteger() == kServerSuccessCode) {
                return complete(Outcome::Done, "");
            }
            // A missing or non-text "msg" gives an empty message.
            const std::string* message = (*answer)["msg"].asText();
            complete(Outcome::Refused, message ? *message : "");
        });
}

std::shared_ptr<IMButton> FollowService::makeButton(ui::Rect frame) {
    const std::string title = Util::get("BUTTON_TITLE_FOLLOW");
    return IMButton::initWithFrame(frame, title, kFollowRed, title, ui::Color::gray(),
                                   rows::font(12), nullptr, nullptr, nullptr, nullptr,
                                   ui::Color::clear(), 0.5, ui::Color::rgb255(200, 200, 200), 5);
}

// The caller's key lets a screen choose its own text for the followed title.
void FollowService::showState(ui::Button& button, bool followed, const char* followedTitleKey) {
    if (followed) {
        button.setTitle(Util::get(followedTitleKey), ui::Control::Normal);
        button.setTitleColor(ui::Color::gray(), ui::Control::Normal);
    } else {
        button.setTitle(Util::get("BUTTON_TITLE_FOLLOW"), ui::Control::Normal);
        button.setTitleColor(kFollowRed, ui::Control::Normal);
    }
}
